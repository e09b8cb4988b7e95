#pragma once
// The files a plmexport run must keep whatever its children write: the connection file,
// the progress file and the JT templates, which stand in for a product without a
// translation.
#include <optional>
#include <string>
#include <vector>

#include "runtime/earlier_output.h"

/// The JT template of a read-leg outcome: QL_JT_TEMPLATE_FILE_HIDDEN for a product
/// without visible data, QL_JT_TEMPLATE_FILE_EMPTY for one without data,
/// QL_JT_TEMPLATE_FILE otherwise; each else its file under QL_INST's "data\jt" folder
/// (template_hidden.jt, template_empty.jt, template.jt). Nothing when neither is set.
std::optional<std::string> jt_template_path(int outcome);

/// The connection file, the progress file and the three JT templates.
std::vector<kept_file> export_kept_files();
