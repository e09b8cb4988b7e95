#pragma once
// Steps that caaexport and caaimport take alike: the debug level and its echo of the
// words, the note of the report folder, creating an input document by its component
// name, and keeping the files of earlier runs and the run's own files apart.
#include <string>
#include <vector>

#include "caabatch/caa_run_files.h"
#include "platform/caa/CATIExchangeDocuments.h"

/// The run statuses that the main sequences set (the post-processing may change them).
enum run_status_code : int {
  status_completed = 0,
  status_bad_arguments = 1,
  status_no_input_document = 2,
  status_no_output_document_made = 3,  ///< the factory gave no output document
  status_input_not_opened = 5,
  status_output_not_initialised = 6,
  status_import_failed = 8,
  status_save_failed = 9,
  status_no_output_document = 11,  ///< the output document could not be allocated
  status_completed_with_errors = 12,
};

/// Input paths of this length or longer are refused.
inline constexpr std::size_t max_input_path = 260;

/// The debug level: 1 after the word "debug", replaced by the first of QL_DEBUG,
/// QLX_DEBUG and QLD_DEBUG that is set (a variable set to nothing keeps the level and
/// ends the search). Each decision is written to the run log at level 0. A level above 0
/// is put into the environment as QL_DEBUG, and the words are echoed to the run log.
int settle_debug_level(bool debug_word, const std::vector<std::string>& words);

/// Writes to the run log where the log file will be created: the CATReport folder (level
/// 0), or an error line (level 3) when CATReport is not set.
void announce_report_folder();

/// The input document of the component `name`, or a null handle when it cannot be made.
CATIExchangeInputDocument_var create_input_document(const char* name);

/// Removes the confirm file of `confirm_number` (none below 0) that an earlier run left, so
/// that a run that ends early never leaves a confirm line of another run. A confirm file
/// that is another file of the run's register stays.
void remove_stale_confirm(int confirm_number);

/// Removes the file at `path` (a file of `role`) that an earlier run left: true when
/// nothing is there afterwards; otherwise, or when it is another file of the run's
/// register, an error line (level 3) names the file and the result is false.
bool remove_earlier_file(const std::string& path, std::string_view role);

/// Removes the document that an earlier run left at the output path `path` (a regular
/// file; a folder stays; a link stays and the file it reaches goes) before this run converts, so that no road of the run
/// leaves it there as this run's: the removal is noted in the run log, "Delete <path>"
/// (level 0); one that fails is said as `remove_earlier_file` says it (false).
bool remove_earlier_output(const std::string& path);

/// Removes what a conversion that failed left at the output path `path`, in the same way:
/// the file the name reaches (a link the caller made stays), unless it is another file of
/// the run's register or no regular file; nothing is said.
void remove_failed_output(const std::string& path);

/// True when two of `files` are one file (`run_file_collision`), or one of them is a file
/// that another live run writes (`hold_run_files`): the refusing line goes to standard
/// output (after `console_tag`) and to the run log at level 3. The register
/// then holds only what the refused run still writes (its output, ".lxf" file and the
/// reading side's log leave it), and a progress file given that is another file of the
/// run is dropped from `progress`, so that the default one is written.
bool refuse_run_files(const run_files& files, const char* console_tag, CATUnicodeString& progress);
