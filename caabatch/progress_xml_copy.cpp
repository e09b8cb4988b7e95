/*
 * Turns the lines of logs into lines of the XML progress file, taking each line whole or in parts.
 * xml_frame gives the declaration and the root start tag at most once; read_leg_xml_copy holds it
 * by reference, and the caller ends the document with close. read_leg_xml_copy drops repeated
 * structural lines, keeps some lines as markup and escapes the rest. element_lines_copy passes the
 * header block's tags only as pairs. Whether an open header tag passes is decided by reading ahead
 * through read_on, and finish closes what each copy opened.
 */
#include "caabatch/progress_xml_copy.h"

namespace {

bool contains(std::string_view text, std::string_view pattern) { return text.find(pattern) != std::string_view::npos; }

std::string_view without_line_feeds(std::string_view line) {
  while (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  return line;
}

// True when the next line that `read_on` finds for `stop` is one that `closes`.
template <class Stop, class Closes>
bool next_closes(const read_on_in_log& read_on, Stop&& stop, Closes&& closes) {
  // With no function there are no later lines, so an open header tag never passes.
  if (!read_on) return false;
  const std::optional<std::string> next = read_on(stop);
  return next && closes(std::string_view(*next));
}

}  // namespace

std::string xml_frame::declare() {
  // Once written, this returns empty, so repeated open calls add the declaration a single time.
  if (declared) return std::string();
  declared = true;
  return "<?xml version=\"1.0\" ?>\n";
}

std::string xml_frame::open() {
  std::string out = declare();
  if (!rooted) out += "<ql_progress>\n";
  rooted = true;
  return out;
}

std::string xml_frame::close() const { return rooted ? "</ql_progress>\n" : std::string(); }

std::string read_leg_xml_copy::part(std::string_view text, bool first, bool last) {
  std::string out;
  if (first) {
    // The first part of a line decides dropping, and later parts keep that choice, so a long line
    // is dropped or kept as a whole.
    dropping_ = false;
    auto repeated = [this, &text](const char* tag, int& seen) {
      // The counts are of lines holding the tag, so the first such line passes: the second "<?xml"
      // line raises the count to 2 and is dropped.
      if (contains(text, tag) && ++seen >= 2) dropping_ = true;
    };
    repeated("<?xml", declarations_);
    repeated("<ql_header", headers_);
    repeated("</ql_header>", header_ends_);
    repeated("<ql_progress>", progress_);
    repeated("<ql_read_leg", read_legs_);
    for (const char* tag : {"</ql_progress>", "</ql_read_leg>", "<ql_write_leg", "</ql_write_leg>"})
      if (contains(text, tag)) dropping_ = true;
  }
  if (!dropping_) {
    if (first && last) {
      // The line is converted to UTF-8 once, with its line feeds stripped, and whole_line appends
      // a single "\n".
      out = whole_line(port::to_utf8(without_line_feeds(text), from_));
    } else {
      // A line too long to be held whole is text.
      if (first) out = content();
      out += long_line_.more(last ? without_line_feeds(text) : text);
      if (last) out += long_line_.end() + "\n";
    }
  }
  // lines_ counts only completed lines, so whole_line sees 0 only while handling the log's first
  // line.
  if (last) ++lines_;
  return out;
}

std::string read_leg_xml_copy::finish() {
  std::string out = content();
  if (header_open_) out += "</ql_header>\n";
  header_open_ = false;
  out += "<ql_info> *** READ LEG END *** </ql_info>\n";
  if (read_leg_open_) out += "</ql_read_leg>\n";
  read_leg_open_ = false;
  return out;
}

std::string read_leg_xml_copy::content() {
  std::string out = frame_.open();
  // The start marker follows whatever the frame still lacks and comes before the first line of
  // content.
  if (!started_) out += "<ql_info> *** READ LEG START *** </ql_info>\n";
  started_ = true;
  return out;
}

// `line` is UTF-8 already.
std::string read_leg_xml_copy::whole_line(std::string_view line) {
  constexpr port::text_encoding utf8 = port::text_encoding::utf8;
  // A declaration passes only as the log's first line and while the frame has none, and marking it
  // declared keeps open from writing a second one.
  if (lines_ == 0 && !frame_.declared && xml_declaration_line(line)) {
    frame_.declared = true;
    return std::string(line) + "\n";
  }
  if (const std::optional<lone_xml_tag> tag = lone_xml_tag_of(line, utf8)) {
    if (!tag->end && tag->name == "ql_progress" && !frame_.rooted && !started_) {
      const std::string declaration = frame_.declare();
      frame_.rooted = true;
      return declaration + tag->text + "\n";
    }
    // Outside the header block only, so the read-leg element cannot cross that block.
    if (!tag->end && tag->name == "ql_read_leg" && !read_leg_open_ && !header_open_) {
      read_leg_open_ = true;
      return content() + tag->text + "\n";
    }
    if (!tag->end && tag->name == "ql_header" && !header_open_ && header_closes_later()) {
      header_open_ = true;
      return content() + tag->text + "\n";
    }
    if (tag->end && tag->name == "ql_header" && header_open_) {
      header_open_ = false;
      return content() + tag->text + "\n";
    }
  } else if (const std::optional<std::string> markup = xml_markup_line(line, utf8)) {
    return content() + *markup + "\n";
  }
  // Lone tags that meet none of the conditions above end up here and are escaped as text.
  return content() + xml_character_data(line, utf8) + "\n";
}

// The header block's start passes when the one end tag that the section keeps, the first
// line holding "</ql_header>", is still to come and is the end tag alone.
bool read_leg_xml_copy::header_closes_later() {
  // Once a line with "</ql_header>" has been seen, later ones are dropped, so no later open tag
  // could be closed.
  if (header_ends_ > 0) return false;
  return next_closes(
      read_on_, [](std::string_view l) { return contains(l, "</ql_header>"); },
      [this](std::string_view l) {
        const std::optional<lone_xml_tag> tag = lone_xml_tag_of(l, from_);
        return tag && tag->end && tag->name == "ql_header";
      });
}

std::string element_lines_copy::part(std::string_view text, bool first, bool last) {
  if (first && last) {
    const header_tag_row row = header_tag_of(text, from_);
    // For the lines open, open, close, the first open finds the second open as its next header tag
    // and is escaped.
    if (row.tag == header_tag::open && !header_open_ &&
        next_closes(
            read_on_, [this](std::string_view l) { return header_tag_of(l, from_).tag != header_tag::none; },
            [this](std::string_view l) { return header_tag_of(l, from_).tag == header_tag::close; })) {
      header_open_ = true;
      return row.text + "\n";
    }
    if (row.tag == header_tag::close && header_open_) {
      header_open_ = false;
      return row.text + "\n";
    }
    return to_progress_xml_line(text, from_);
  }
  // Header tags are not sought in a line that comes in parts.
  if (first) return long_line_.begin(text);
  if (last) return long_line_.end(text);
  return long_line_.more(text);
}

std::string element_lines_copy::finish() {
  // Pairs close themselves, so this adds an end tag only for a block left open.
  if (!header_open_) return std::string();
  header_open_ = false;
  return "</ql_header>\n";
}
