#pragma once
// The judgement of an XML progress file that earlier runs left, by XML's own rules: read
// byte by byte in any pieces, with memory bounded whatever the file holds, it tells
// whether every byte is a part of one well-formed progress document and what stands open
// where the bytes end, so that the document can be closed there.
//
// A progress document begins at its first byte with the XML declaration ("<?xml", the
// version 1.0, the encoding UTF-8 in any case and the standalone flag "yes" or "no" where
// they are given, "?>", which no '>' inside a quoted value ends) and has one root element,
// ql_progress, with blanks, comments and processing instructions around it. Its text is
// UTF-8 of characters XML allows (`is_xml_char`); an '&' starts a reference that a
// document without a document type may hold (`xml_reference_length`); a text holds no
// "]]>"; names are XML names without a colon, so no namespace is ever needed; every
// attribute has a quoted value without '<', and none stands twice in a tag; end tags
// close what is open; comments hold no "--", processing instructions have a target other
// than "xml", CDATA sections stand in the root. A document type declaration, a name with
// a colon, an xmlns attribute, or more than the bounds below make the bytes no progress
// document that can be judged.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// Where the bytes of a progress document end.
enum class progress_end {
  empty,     ///< no byte at all
  prolog,    ///< after the declaration (and blanks, comments, processing instructions): no root yet
  open,      ///< inside the root: in the text of an element, or in a start tag between attributes
  finished,  ///< after the root's end, between the markup that may follow it
  cut,       ///< inside a name, a value, a reference, a character, a comment or other markup
};

/// What the bytes of a progress document hold, as far as `progress_scan` read them.
struct progress_scan_result {
  bool document = false;  ///< every byte follows the rules above
  progress_end end = progress_end::empty;
  std::uint64_t size = 0;          ///< the bytes read
  bool ends_with_line_end = false;
  /// `open`: the elements open, the root first; the last one's start tag is still open
  /// when `in_start_tag` (its attributes are complete).
  std::vector<std::string> open;
  bool in_start_tag = false;
  /// `finished`: the bytes that end the root, [`root_end_begin`, `root_end_end`): its end
  /// tag, or the '/' of an empty root element ("<ql_progress/>").
  std::uint64_t root_end_begin = 0, root_end_end = 0;
  bool empty_root = false;
  /// `finished`: where the line holding the end tag begins, and whether only blanks stand
  /// between there and the tag.
  std::uint64_t root_end_line = 0;
  bool blanks_before_root_end = false;
  bool blanks_after_root_end = false;  ///< nothing but blanks after the root's end
};

/// Reads a progress document byte by byte.
class progress_scan {
 public:
  /// The deepest nesting, the longest name (in bytes), the most attributes of a tag, the
  /// longest declaration and reference that a progress document may hold.
  static constexpr std::size_t max_depth = 64, max_name = 256, max_attributes = 64, max_declaration = 256,
                               max_reference = 16;
  /// The pieces in which a file is read to be judged.
  static constexpr std::size_t read_piece = 65536;

  /// Takes the next bytes; false once the bytes are no progress document (the rest need
  /// not be read).
  bool take(std::string_view bytes);
  /// What the bytes taken hold.
  progress_scan_result result() const;

  /// The states in which a run of plain bytes is taken at once (one bit each).
  enum class byte_kind : std::uint8_t { text = 1, value = 2, name = 4 };

 private:
  enum class at {
    declaration, misc, text, lt, bang, comment_open, comment, comment_dash, comment_dashes, cdata_open, cdata,
    cdata_bracket, cdata_brackets, pi_target, pi_body, pi_question, start_name, tag, after_value, attribute_name,
    before_equals, after_equals, value, slash, end_name, after_end_name, reference
  };

  /// Takes the plain bytes that `bytes` begins with, in the state now: how many.
  std::size_t plain_run(std::string_view bytes);
  /// Takes the run of bytes of `kind` that `bytes` begins with: how many.
  std::size_t run_of(byte_kind kind, std::string_view bytes);
  /// In a text: takes a line end (what a run of one LF does): 1.
  std::size_t line_end();
  /// In a text: takes the tag that `bytes` begins with when it is a start tag without
  /// attributes or the end tag of an element in the root, of a name of ASCII letters:
  /// how many bytes (0: the general path reads them).
  std::size_t plain_tag(std::string_view bytes);
  bool character(std::uint32_t c);
  bool misc_or_text(std::uint32_t c);
  bool after_lt(std::uint32_t c);
  bool markup(std::uint32_t c);
  bool in_tag(std::uint32_t c);
  bool name_piece(std::uint32_t c, std::string& name, bool first);
  bool start_tag_named();
  bool attribute_named();
  bool element_ended(bool empty_element);
  bool declaration_char(std::uint32_t c);
  bool reference_char(std::uint32_t c);
  bool fail() { return document_ = false; }
  void back_to_content() { state_ = open_.empty() ? at::misc : at::text; }

  bool document_ = true;
  at state_ = at::declaration;
  at after_reference_ = at::text;
  std::uint64_t size_ = 0;
  std::uint64_t char_begin_ = 0;  ///< where the character being read began
  std::string pending_;           ///< the bytes of the character of several bytes being
                                  ///< read, complete once `pending_length_` is 0
  std::size_t pending_length_ = 0;
  std::string buffer_;  ///< the declaration, a reference, a name being read
  char quote_ = 0;
  int brackets_ = 0;    ///< ']' just before, in a text
  std::size_t cdata_matched_ = 0;
  std::vector<std::string> open_;
  std::vector<std::string> attributes_;  ///< of the start tag being read
  bool in_start_tag_ = false;
  bool root_done_ = false;
  // Lines, and the root's end.
  std::uint64_t line_begin_ = 0;
  bool line_blank_ = true;
  std::uint64_t lt_at_ = 0, lt_line_ = 0, slash_at_ = 0;
  bool lt_line_blank_ = false;
  std::uint64_t root_end_begin_ = 0, root_end_end_ = 0, root_end_line_ = 0;
  bool root_end_blank_before_ = false, empty_root_ = false, blank_after_root_ = true;
  char last_byte_ = 0;
};
