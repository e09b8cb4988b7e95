/*
 * Converts one 3DXML file to JT. The command words, or a configuration file's words, are scanned
 * into export_settings, and the input and output fall back to the second and third words. Next the
 * run's files are registered and held, the error log and its header are written, and the input and
 * output are validated. Only a valid run whose input ends in ".3dxml" or ".3DXML" creates the
 * input document; the JT output document then imports it, saves it and reports the path it saved.
 * postprocess_logs runs last on every path, and its run status is the exit code.
 */
#include "caabatch/caaexport/caaexport_main.h"

#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "caabatch/caa_cfile.h"
#include "caabatch/caa_paths.h"
#include "caabatch/caa_program.h"
#include "caabatch/caa_words.h"
#include "caabatch/caaexport/QLXJtOutputDoc.h"
#include "caabatch/log_error.h"
#include "caabatch/postprocess.h"
#include "caabatch/run_header.h"
#include "platform/caa/CATSysServices.h"
#include "port/console.h"
#include "runtime/text_number.h"

namespace {

// Filled by the keyword scan and then by the positional fallback. The *_given flags record that a
// keyword supplied the path, so the positional word is not used for it. confirm stays -1 when no
// confirm word appears.
struct export_settings {
  CATUnicodeString input, output, progress;
  bool input_given = false, output_given = false;
  bool debug_word = false;
  int confirm = -1;
};

// Built once, on first use, as a function-local static and shared by every scan. Each entry gives
// the accepted spellings and says whether a value word must follow.
const keyword_chain<export_settings>& export_words() {
  using fx = effects<export_settings>;
  constexpr spelling listed = spelling::listed;
  constexpr value_kind required = value_kind::required;
  static const keyword_chain<export_settings> chain{
      {.forms = {"-i"}, .spell = listed, .value = required,
       .act = fx::takes([](export_settings& s, std::string_view v) {
         s.input = std::string(v);
         s.input_given = true;
       })},
      {.forms = {"-o"}, .spell = listed, .value = required,
       .act = fx::takes([](export_settings& s, std::string_view v) {
         s.output = std::string(v);
         s.output_given = true;
       })},
      {.forms = {"progress_file"}, .spell = listed, .value = required,
       .act = fx::takes([](export_settings& s, std::string_view v) { s.progress = std::string(v); })},
      {.forms = {"debug"}, .spell = listed, .act = fx::sets([](export_settings& s) { s.debug_word = true; })},
      {.forms = {"confirm"}, .spell = listed, .value = required,
       .act = fx::takes([](export_settings& s, std::string_view v) { s.confirm = text_integer(v); })},
  };
  return chain;
}

// A usage or validation message: on standard output and at level 3.
void report_both(const char* format, const char* value) {
  port::console_printf(stdout, format, value);
  std::fflush(stdout);
  put_log_message(&run_log, 3, format, value);
}

}  // namespace

int caaexport_main(int argc, const char* const* argv) {
  std::vector<std::string> words;
  // A null argv entry becomes an empty word, so each index still matches its argv position.
  for (int i = 0; i < argc; ++i) words.emplace_back(argv[i] ? argv[i] : "");
  // With no words at all, usage messages name the program "caaexport".
  const std::string program = words.empty() ? std::string("caaexport") : words[0];

  // "ql_cfile" as the first word: the configuration file's words replace the list.
  std::optional<std::string> cfile;
  if (words.size() >= 2 && words[1] == "ql_cfile") {
    // When "ql_cfile" is the last word, cfile stays empty and the reader is still called with it.
    if (words.size() >= 3) cfile = words[2];
    caa_read_cfile_args(cfile, caaexport_cfile_code, words);
  }

  export_settings s;
  // Marks each index where the scan matched a keyword itself, through the callback, so keywords
  // can be told apart from their values.
  std::vector<bool> keywords(words.size(), false);
  const std::vector<bool> taken =
      scan_caa_words(export_words(), s, words, [&keywords](std::size_t i) { keywords[i] = true; }, nullptr);
  // The words taken as a path or as a keyword's value, which the output document never
  // reads as keywords.
  std::vector<bool> values(words.size(), false);
  // A taken word counts as a value only when it is not a keyword. For "caaexport -i a.3dxml
  // debug", index 2 is a value, while indices 1 and 3 are keywords.
  for (std::size_t i = 0; i < words.size(); ++i) values[i] = taken[i] && !keywords[i];
  // Fills a path from a fixed position only when no keyword gave it, the word exists and the scan
  // took nothing there. For "caaexport a.3dxml b.jt", indices 1 and 2 are untaken, so they become
  // the input and output and are marked as values.
  auto by_position = [&](bool given, std::size_t at, CATUnicodeString& path) {
    if (given || at >= words.size() || taken[at]) return;
    path = words[at];
    values[at] = true;
  };
  by_position(s.input_given, 1, s.input);
  by_position(s.output_given, 2, s.output);

  // The reader's log, in the reader's temporary folder.
  CATUnicodeString reader_log;
  QLXCATExServices::getTempDir(reader_log);
  reader_log.Append("viewer_not_required.log");

  run_files files = files_of_run(s.input.text(), s.output.text(), s.progress.text(), s.confirm);
  files.configuration = cfile.value_or(std::string());
  files.reader_log = reader_log.text();
  files.output_drops_prefix = true;
  // The .lxf file exists only when an output is named; for a written output "x" it is "x.lxf".
  if (!s.output.empty()) files.lxf = written_output(files) + ".lxf";
  // The files are entered before they are held, so the hold covers the complete set, including
  // configuration and reader log.
  enter_run_files(files);
  // Held before anything is written, for the whole run: a file another live run holds is
  // refused below and never written.
  hold_run_files(files);

  // A failed log initialisation is only reported; the run goes on.
  if (init_error_log(s.input, &run_log) < 0)
    put_log_message(&run_log, 3, "Error initializing Error log for input file: %s\n", s.input.c_str());
  write_run_header(&run_log, "3DXML", "JT", caa_version_text, 0, nullptr, nullptr, nullptr);

  // The report folder is announced only when no progress file was named.
  if (s.progress.empty()) announce_report_folder();

  // The level settled here is handed to the output document before it is initialised.
  const int level = settle_debug_level(s.debug_word, words);
  // Set before any document is created below.
  CATPutEnv("ZEMA_3DXML_ANNOTATION_NEW_BEHAVIOR=1");

  // Validation: the first failing test of the input, then the output.
  bool valid = true;
  // The input tests form one chain, so only the first failure is reported. The output tests are
  // separate, so a run can report one input problem and one output problem.
  if (s.input.empty()) {
    report_both("Usage: %s <input_filename> was not defined\n", program.c_str());
    valid = false;
  } else if (file_exists(s.input.text()) == 0) {
    report_both("  Non existent Input  : %s\n", s.input.c_str());
    valid = false;
  } else if (s.input.size() >= max_input_path) {
    std::printf("<E>  Input File path name is too long (greater than %d)\n", static_cast<int>(max_input_path));
    std::fflush(stdout);
    put_log_message(&run_log, 3, "<E>  Input File path name is too long (greater than %d)",
                    static_cast<int>(max_input_path));
    valid = false;
  }
  if (s.output.empty()) {
    report_both("Usage: %s <output_filename> was not defined\n", program.c_str());
    valid = false;
  } else if (refuse_run_files(files, "", s.progress)) {
    valid = false;
  }
  // Runs whether or not the arguments were valid.
  remove_stale_confirm(s.confirm);

  int run_status = status_completed;
  // Stays 1 unless the conversion gets past Initialize, where it becomes 0 whatever the outcome of
  // the import.
  int report_switch = 1;
  CATUnicodeString read_leg_log;
  // The output the run names in its reports: the file the conversion wrote, which the
  // reader library may have named after the part.
  CATUnicodeString written = s.output;
  CATIExchangeInputDocument_var input;
  if (!valid) {
    run_status = status_bad_arguments;
  } else {
    const std::string& path = s.input.text();
    const std::size_t dot = path.rfind('.');
    // A dot at index 0, as in ".3dxml", yields no extension. "a/b.3dxml" yields "3dxml", while
    // "a/b.3Dxml" matches neither test and ends as status_no_input_document.
    const std::string extension = dot == std::string::npos || dot == 0 ? std::string() : path.substr(dot + 1);
    if (extension == "3dxml" || extension == "3DXML") input = create_input_document("Input_3dxml");
    if (!input) run_status = status_no_input_document;
  }

  // The reader's log of an earlier run is never taken for this run's.
  const bool reader_log_usable = !input || remove_earlier_file(reader_log.text(), caa_role::reader_log);
  // Nor is the document an earlier run left at the output path, on any road of this run.
  if (valid) remove_earlier_output(written_output(files));

  if (input) {
    input->SetLogError(run_log);
    if (input->Open(s.input) < 0) run_status = status_input_not_opened;
  }

  if (input && run_status == status_completed) {
    // The nothrow form returns null on allocation failure instead of throwing, and that null ends
    // the run as status_no_output_document after the input is closed.
    auto* output = new (std::nothrow) QLXJtOutputDoc;
    if (!output) {
      input->Close();
      run_status = status_no_output_document;
    } else {
      std::vector<const char*> argument_list;
      // The pointers point into words, which stays unchanged for the rest of the function.
      for (const std::string& w : words) argument_list.push_back(w.c_str());
      output->SetLogError(run_log);
      output->SetDebugLevel(level);
      // values lets the output document skip paths and keyword values when it reads the words as
      // its own keywords.
      output->SetArguments(static_cast<int>(argument_list.size()), argument_list.data(), values);
      output->SetProgressFile(s.progress);
      // If initialisation fails, both the input and the progress file are closed before the status
      // is set.
      if (output->Initialize() != 0) {
        input->Close();
        output->CloseProgressFile();
        run_status = status_output_not_initialised;
      } else {
        HRESULT converted = output->Import(input);
        // Save runs only when Import returned 0. Any nonzero result from either call gives
        // status_completed_with_errors, and written stays s.output.
        if (converted == 0) converted = output->Save(s.output);
        if (converted != 0) {
          put_log_message(&run_log, 2, "Warning: Save of Output Document %s completed with errors", s.output.c_str());
          run_status = status_completed_with_errors;
        } else {
          written = output->SavedPath();
          put_log_message(&run_log, 0, "Save of Output Document %s completed", written.c_str());
          run_status = status_completed;
        }
        input->Close();
        output->CloseProgressFile();
        // The reader's log goes to post-processing only after a conversion attempt, and only if
        // any earlier copy of it was removed.
        if (reader_log_usable) read_leg_log = reader_log;
        report_switch = 0;
      }
      // Reached on every path where the output document was created, whether Initialize failed or
      // not.
      output->Release();
    }
  }

  CATUnicodeString source("3DXML"), target("JT");
  postprocess_logs(&run_log, &run_status, s.input, read_leg_log, s.progress, source, target, s.confirm, written,
                   report_switch);
  // The input document is released only after post-processing.
  input.reset();
  return run_status;
}
