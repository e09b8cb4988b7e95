#pragma once
// The copies of whole logs into the XML form of the CAA progress file, which stays
// well-formed whatever the logs hold.
//
// The document: an XML declaration and the root element ql_progress, which the read-leg
// log may bring in its first lines and the run writes itself otherwise, closed by the run
// at the end. A copied line keeps its markup only where the markup is well-formed on its
// own line (log_rules.h); anything else is escaped as text. The tags of the header block,
// which stand alone on their lines, pass only as pairs within one log: "<ql_header ...>"
// when the next such tag of the log is its "</ql_header>", and that "</ql_header>".
// Deciding that reads on in the log (`read_on_in_log`), so memory never grows with a log.
// Each copy is told the encoding of its log and converts every line to UTF-8 once.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "caabatch/log_rules.h"

/// Reads on in the log being copied from the line after the current one: the first whole
/// line for which `stop` holds, or nothing at the log's end. An empty function reads
/// nothing (the lines then have no later lines).
using read_on_in_log = std::function<std::optional<std::string>(const std::function<bool(std::string_view)>& stop)>;

/// The frame of the XML progress file: its declaration and its root element.
struct xml_frame {
  bool declared = false;  ///< the declaration is written
  bool rooted = false;    ///< the root's start tag is written
  /// The declaration line while it is not yet written.
  std::string declare();
  /// What is still missing before the first line of content: "<?xml version=\"1.0\" ?>"
  /// and "<ql_progress>", each on its own line.
  std::string open();
  /// The root's end tag line once its start is written; empty otherwise.
  std::string close() const;
};

/// The read-leg section of the XML form. Lines of the log are dropped as before: the
/// second and later lines holding "<?xml", "<ql_header", "</ql_header>", "<ql_progress>"
/// or "<ql_read_leg", and every line holding "</ql_progress>", "</ql_read_leg>",
/// "<ql_write_leg" or "</ql_write_leg>". Of the others, the first line passes when it is
/// an XML declaration, a "<ql_progress>" line as the root while no content came before,
/// a "<ql_read_leg ...>" line outside the header block (the section closes it), a tag of
/// the header block as one of a pair, and every line well-formed on its own; any other
/// line, and every line too long to be held whole, is escaped as text. The marker
/// "<ql_info> *** READ LEG START *** </ql_info>" stands before the first line of content.
class read_leg_xml_copy {
 public:
  read_leg_xml_copy(xml_frame& frame, read_on_in_log read_on, port::text_encoding from = port::text_encoding::narrow)
      : frame_(frame), read_on_(std::move(read_on)), from_(from), long_line_(from) {}

  /// What one part of a line of the log gives: a whole line (`first` and `last`), or a
  /// part of a line too long to be held, judged by its first part.
  std::string part(std::string_view text, bool first, bool last);
  /// The end of the section: the end marker, and the ends of what the section opened.
  std::string finish();

 private:
  std::string content();
  std::string whole_line(std::string_view line);
  bool header_closes_later();

  xml_frame& frame_;
  read_on_in_log read_on_;
  port::text_encoding from_;
  int declarations_ = 0, headers_ = 0, header_ends_ = 0, progress_ = 0, read_legs_ = 0;
  std::size_t lines_ = 0;  ///< lines handled before the current one
  bool dropping_ = false;
  bool started_ = false;   ///< the start marker is written
  bool header_open_ = false;
  bool read_leg_open_ = false;
  xml_character_parts long_line_;
};

/// The element lines of a log (the run log, the report file, the summary): each line as
/// `to_progress_xml_line` gives it, but the tags of the header block as pairs.
class element_lines_copy {
 public:
  explicit element_lines_copy(read_on_in_log read_on = {}, port::text_encoding from = port::text_encoding::narrow)
      : read_on_(std::move(read_on)), from_(from), long_line_(from) {}

  /// What one part of a line gives (as in `read_leg_xml_copy::part`).
  std::string part(std::string_view text, bool first, bool last);
  /// The end tag of a header block left open (which the pairs never leave).
  std::string finish();

 private:
  read_on_in_log read_on_;
  port::text_encoding from_;
  bool header_open_ = false;
  long_progress_xml_line long_line_;
};
