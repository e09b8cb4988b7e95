#pragma once
// The run header of a CAA program, written right after its run log is opened: a box of
// stars with the owner line and the translator's title, the CAA runtime level of the
// installation and the start time. In the box form every line goes to the run log at
// level 0 (so also to the console); in the XML form the box goes to the console only and
// the run log gets a "<ql_header Translator" block instead, by which the
// post-processing chooses the XML form of the progress file.
#include "platform/caa/CATIExchangeLogError.h"

/// The version text of both CAA programs.
inline constexpr const char* caa_version_text = "27.0.002";

/// Writes the run header (see above). `xml_header` 0 is the box form; the three paths are
/// read only in the XML form (null reads as empty).
void write_run_header(CATIExchangeLogError** log, const char* source, const char* target, const char* version,
                      int xml_header, const char* source_path, const char* target_path,
                      const char* progress_path);

/// Writes the CAA runtime line ("  CATIA Runtime Version is <level> [SP<n> ][FP<n> ]") at
/// level 0, or the level-2 line "  Problem encountered getting CATIA GA level" when the
/// installation gives no level text.
void log_catia_level(CATIExchangeLogError** log);
