#pragma once
// The end of every CAA run: closes the run log, merges the read-leg log, the run log
// (its error-log section) and, on request, the batch report file into a new progress
// file (text, or XML when the logs are XML), writes the summary file and the confirm
// file, decides the final run status and shows the final box.
//
// Files of one call (the separator is the platform's):
//   error log      the input itself when it ends in ".err", else the run log: CATReport,
//                  the input's base name and ".err" (or, when that does not exist, the
//                  base name cut at its last '.'); an input that is the error log has
//                  the run log of this run besides it, read and classified as well
//   report file    the error log's name with its final ".err" as ".rpt"
//   progress file  the path given, or the run log's name with its final ".err" as ".log"
//   summary file   the progress file's name and ".summary"
//   confirm file   TEMP (or the system's fallback folder) and "ql_confirm<N>", for N >= 0
// The logs are streamed (memory grows neither with a log nor with its longest line) and
// every log is classified whether or not an output could be written. A line is copied
// whole, as the line it was, although the rules see it in pieces of 999 characters; the
// XML form stays well-formed whatever the logs hold (progress_xml_copy.h). An output
// that is the same file as the input, the output, a log or another file of the run's
// register (caa_run_files.h) is never created; an output that cannot be created or
// written is said on standard error, naming it, and a run that would end with 0 ends with
// status 4 instead.
//
// The status is settled before a text states it: the progress and summary files are
// flushed and checked before the summary's STAT line, the final box, the confirm file
// and the console box are written, and these state the status the run ends with. Only a
// failure while a file's own last lines are written comes later: standard error names
// it, and the status (and so the confirm file and the console box, written last) is the
// failure's. The confirm file appears whole: its line is written to a file of its own in
// the same folder, which then takes the confirm file's name; a run that is killed leaves
// none.
#include "platform/caa/CATIExchangeLogError.h"
#include "platform/caa/CATUnicodeString.h"

#include <string>

/// The post-processing (see above). `log` is closed, released and set to null; `status`
/// is the run status in and the final status out; an empty `progress_path` is given its
/// default. `read_leg_log` empty (or unreadable) means none; a `confirm_number` below 0
/// writes no confirm file; `report` not 0 merges the report file. Returns 0 once a
/// read-leg log was merged, else E_FAIL. Without CATReport it writes nothing and returns
/// E_FAIL at once, but the lines that the run log could not keep still decide the status.
/// Lines that the run log lost count as if it had kept them.
int postprocess_logs(CATIExchangeLogError** log, int* status, const CATUnicodeString& input,
                     const CATUnicodeString& read_leg_log, CATUnicodeString& progress_path,
                     const CATUnicodeString& source, const CATUnicodeString& target, int confirm_number,
                     const CATUnicodeString& output_name, int report);

/// The progress file that the post-processing uses for `input` when none is given (see
/// above); empty when CATReport is not set.
std::string default_progress_path(const std::string& input);

/// The confirm file of `confirm_number`: TEMP (or the system's fallback folder) and
/// "ql_confirm<N>".
std::string confirm_file_path(int confirm_number);
