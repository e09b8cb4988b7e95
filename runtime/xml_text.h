#pragma once
// What an XML file may hold as text: the characters XML allows, the references it
// knows, and the one writer of a text into an XML file (element texts, attribute values,
// copied log lines), so that every file the programs write as XML holds XML characters
// only, whatever the texts they copy hold.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

/// True for a character XML allows in a document (its Char production): TAB, LF, CR,
/// U+0020 to U+D7FF, U+E000 to U+FFFD and U+10000 to U+10FFFF. No control character
/// but those three, no surrogate, neither U+FFFE nor U+FFFF.
bool is_xml_char(std::uint32_t c);

/// The length of the reference that starts at text[at] ('&'), when it is one that a
/// document without a document type may hold: "&amp;", "&lt;", "&gt;", "&apos;",
/// "&quot;", or "&#N;" / "&#xN;" naming a character that XML allows (at most eight
/// digits); 0 for anything else.
std::size_t xml_reference_length(std::string_view text, std::size_t at);

/// How `xml_text` writes a text.
struct xml_text_rules {
  bool quotes = false;      ///< the apostrophe and the double quote as "&apos;" and "&quot;" too
  bool line_ends = false;   ///< LF and CR stay (else each is written as a blank)
  bool references = false;  ///< an '&' that starts a reference (`xml_reference_length`) stays
  bool markup = false;      ///< the text is markup already: '&', '<', '>' and the quotes stay as they are
};

/// The UTF-8 text `utf8` as XML text: '&', '<' and '>' as "&amp;", "&lt;" and "&gt;"
/// (or as `rules` say), and every character that XML does not allow written as one
/// blank: a control character other than TAB (LF and CR as `rules` say), U+FFFE, U+FFFF,
/// and each byte that begins no well-formed UTF-8 sequence (a surrogate, an overlong form,
/// a stray byte). `report`, when given, is called with each such character's code (the
/// byte's value for a byte of no sequence), in order.
std::string xml_text(std::string_view utf8, xml_text_rules rules,
                     const std::function<void(std::uint32_t)>& report = {});

/// `xml_text` appended to `out`, which keeps its room from text to text.
void append_xml_text(std::string& out, std::string_view utf8, xml_text_rules rules,
                     const std::function<void(std::uint32_t)>& report = {});
