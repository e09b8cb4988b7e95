#include "caabatch/caaimport/caaimport_main.h"

#include <cstdio>
#include <string>
#include <vector>

#include "caabatch/caa_paths.h"
#include "caabatch/caa_program.h"
#include "caabatch/caa_words.h"
#include "caabatch/caaimport/import_settings.h"
#include "caabatch/log_error.h"
#include "caabatch/postprocess.h"
#include "caabatch/run_header.h"
#include "platform/caa/CATIExchangeDocuments.h"
#include "platform/caa/CATSysServices.h"
#include "platform/caa_sim/CATZEMAToV5DocFactory.h"
#include "port/console.h"
#include "port/env.h"
#include "port/files.h"
#include "port/path.h"
#include "runtime/temp_dir.h"
#include "runtime/text_number.h"

namespace {

// With QLX_DEBUG (else QL_DEBUG) above 3 the environment is dumped: the file
// "<program>.log" in QLX_TEMP_DIR or else TEMP, its trailing blanks removed; nothing
// without such a folder (a value of blanks names none, never the current folder).
std::optional<std::string> environment_dump_path(const std::string& program) {
  std::optional<std::string> debug = port::get_env("QLX_DEBUG");
  if (!debug) debug = port::get_env("QL_DEBUG");
  if (!debug || text_integer(*debug) <= 3) return std::nullopt;
  std::optional<std::string> folder = temp_variable("QLX_TEMP_DIR");
  if (!folder) folder = temp_variable("TEMP");
  if (!folder) return std::nullopt;
  std::string dir = *folder;
  while (!dir.empty() && dir.back() == ' ') dir.pop_back();
  if (dir.empty()) return std::nullopt;
  return port::join_path(dir, port::base_name(program) + ".log");
}

// The environment, on standard output and into the dump file `name` (unless that is
// another file of the run, which refuses the run).
void dump_environment(const std::string& name, const char* const* envp) {
  port::unique_file file(other_run_file(name, caa_role::environment_dump) ? nullptr : port::open_file(name, "w+"));
  for (const char* const* entry = envp; entry && *entry; ++entry) {
    port::console_printf(stdout, "%s\n", *entry);
    if (file) std::fprintf(file.get(), "%s\n", *entry);
  }
  std::fflush(stdout);
}

void put_progress_env(const import_settings& s) {
  if (!s.progress.empty()) CATPutEnv(("QLX_PROG_FILE=" + s.progress.text()).c_str());
}

// The reading side's log: the input document's description. A failed query hides that
// log and its errors, so it is an error of the run itself.
CATUnicodeString read_leg_log_of(const CATIExchangeInputDocument_var& input) {
  CATUnicodeString description;
  if (!input) return CATUnicodeString();
  if (input->GetDescription(description) < 0) {
    put_log_message(&run_log, 3, "Could not GetDescription() on input document");
    return CATUnicodeString();
  }
  return description;
}

// The conversion from the created documents on; the run status.
int convert(const import_settings& s, const std::vector<std::string>& words, CATIExchangeInputDocument_var& input,
            CATIExchangeOutputDocument_var& output, CATUnicodeString& read_leg_log) {
  input = create_input_document("ZEMA_JT_HALVANE_InputDocument");
  if (!input) return status_no_input_document;
  input->SetOption("QL_V6_EXECUTABLE_MODE", "True");

  if (CreateCATZEMAToV5Document("TessaryProductStructure", output) < 0 || !output) {
    output.reset();
    return status_no_output_document_made;
  }

  if (input->SetLogError(run_log) < 0) put_log_message(&run_log, 3, "Could not SetLogError() on input document");
  if (input->Open(s.input) < 0) return status_input_not_opened;

  if (output->SetLogError(run_log) < 0) put_log_message(&run_log, 3, "Could not SetLogError() on output document");
  if (output->Initialize() < 0) return status_output_not_initialised;

  CATListValCATUnicodeString names, values;
  build_conversion_options(s, words, CATGetTempDirectory(), names, values, put_progress_env);
  if (output->SetConversionOptions(names, values) < 0) {
    put_log_message(&run_log, 3, "Error: Failed setting conversion options on the output document");
    if (names.Size() != values.Size()) put_log_message(&run_log, 3, "Error: options names vs values counts not equal");
    for (int k = 1; k <= names.Size(); ++k)
      put_log_message(&run_log, 1, "Option[%d] %s = %s", k, names[k].c_str(),
                      k <= values.Size() ? values[k].c_str() : "");
  }

  if (output->Import(input) < 0) {
    read_leg_log = read_leg_log_of(input);
    return status_import_failed;
  }
  // Only a regular file that holds something is a 3DXML file; what a failed save left at
  // the output path (the earlier run's went before the conversion) is no document.
  const std::string& saved = s.output.text();
  if (output->Save(s.output) < 0 || port::regular_file_size(saved).value_or(0) == 0) {
    remove_failed_output(saved);
    read_leg_log = read_leg_log_of(input);
    return status_save_failed;
  }
  read_leg_log = read_leg_log_of(input);
  output->CloseProgressFile();
  output.reset();
  input->Close();
  input.reset();
  return status_completed;
}

}  // namespace

int caaimport_main(int argc, const char* const* argv, const char* const* envp) {
  std::vector<std::string> words;
  for (int i = 0; i < argc; ++i) words.emplace_back(argv[i] ? argv[i] : "");
  const std::string program = words.empty() ? std::string("caaimport") : words[0];

  import_settings s;
  scan_import_words(words, s);

  const std::optional<std::string> dump = environment_dump_path(program);
  run_files files = files_of_run(s.input.text(), s.output.text(), s.progress.text(), s.confirm);
  // The JT document's log, in the CAA temporary folder.
  if (!s.input.empty())
    files.reader_log = port::join_path(CATGetTempDirectory().text(), port::base_name(s.input.text()) + "_jt_read.log");
  files.property_map = s.property_map.text();
  files.environment_dump = dump.value_or(std::string());
  enter_run_files(files);
  // Held before anything is written, for the whole run: a file another live run holds is
  // refused below and never written.
  hold_run_files(files);
  if (dump) dump_environment(*dump, envp);

  if (init_error_log(s.input, &run_log) < 0)
    put_log_message(&run_log, 3, "Error initializing Error log for input file: %s\n", s.input.c_str());
  write_run_header(&run_log, "JT", "3DXML", caa_version_text, 0, nullptr, nullptr, nullptr);

  announce_report_folder();

  settle_debug_level(s.debug_word != 0, words);

  // Validation: the first failing test of the input, then the output.
  bool input_valid = true;
  if (s.input.empty()) {
    port::console_printf(stdout, "Usage: %s -i <filename> was not defined\n", program.c_str());
    put_log_message(&run_log, 3, "Usage: %s -i <filename> was not defined", program.c_str());
    input_valid = false;
  } else if (file_exists(s.input.text()) == 0) {
    port::console_printf(stdout, "<E>  Non existent Input File  : %s\n", s.input.c_str());
    put_log_message(&run_log, 3, "  Non existent Input File  : %s", s.input.c_str());
    input_valid = false;
  } else {
    if (s.input.size() >= max_input_path) {
      std::printf("<E>  Input File path name is too long (greater than %d)\n", static_cast<int>(max_input_path));
      put_log_message(&run_log, 3, "<E>  Input File path name is too long (greater than %d)",
                      static_cast<int>(max_input_path));
      input_valid = false;
    }
    put_log_message(&run_log, 0, "  Input File  : %s", s.input.c_str());
  }
  std::fflush(stdout);

  int run_status = status_completed;
  CATUnicodeString read_leg_log;
  CATIExchangeInputDocument_var input;
  CATIExchangeOutputDocument_var output;
  if (s.output.empty()) {
    port::console_printf(stdout, "<E> Usage: %s -o3dxml <outputFileName> was not defined\n", program.c_str());
    std::fflush(stdout);
    put_log_message(&run_log, 3, "Usage: %s -o3dxml <outputFileName> was not defined", program.c_str());
    run_status = status_bad_arguments;
  } else if (refuse_run_files(files, "<E>", s.progress)) {
    run_status = status_bad_arguments;
  } else if (!input_valid) {
    run_status = status_bad_arguments;
  }
  remove_stale_confirm(s.confirm);
  if (run_status == status_completed) {
    put_log_message(&run_log, 0, "  Output File : %s", s.output.c_str());
    if (!s.progress.empty())
      put_log_message(&run_log, 0, "  Progress File : %s (Copy of CATReport file)", s.progress.c_str());
    // A document an earlier run left at the output path never passes for this run's.
    remove_earlier_output(s.output.text());
    run_status = convert(s, words, input, output, read_leg_log);
  }

  CATUnicodeString source("JT"), target("3DXML"), progress = s.progress, output_name = s.output;
  CATUnicodeString input_path = s.input;
  postprocess_logs(&run_log, &run_status, input_path, read_leg_log, progress, source, target, s.confirm, output_name,
                   1);
  output.reset();
  input.reset();
  return run_status;
}
