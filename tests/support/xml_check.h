#pragma once
// A check of XML documents as a conforming, namespace-aware parser makes it, for the
// progress files the programs write: no tool outside the tests is needed.
#include <optional>
#include <string>

namespace testing_support {

/// The first well-formedness fault of an XML progress file, or an empty text. The file
/// begins with its XML declaration; the text is UTF-8 without overlong forms, surrogates
/// or characters that XML does not allow; there is one root element, and comments,
/// processing instructions and white space around it only; tags are balanced; names are
/// XML names with at most one prefix, and every prefix is declared (xml is, and may be
/// bound to nothing else; xmlns may not be declared); no attribute stands twice, by its
/// name or by its namespace and local name; attribute values are quoted and hold no '<';
/// every '&' starts a predefined entity or a reference to an allowed character; texts
/// hold no "]]>" outside CDATA sections.
std::string xml_problem(const std::string& text);

/// What an independent parser says of `text`: `xmllint --noout` (Debian's libxml2-utils,
/// which scripts/setup installs) on a file holding it; an empty text when it parses the
/// document without a word, namespace warnings included. Nothing where the tests run as
/// Windows programs, which cannot start it.
std::optional<std::string> xmllint_problem(const std::string& text);

}  // namespace testing_support
