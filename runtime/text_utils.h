#pragma once
// Small text tools used to read connection files, build child command lines and make
// file names. All work on 8-bit texts and write no messages.
#include <string>
#include <string_view>

/// 'A' to 'Z' become 'a' to 'z'; every other byte stays.
void to_lower_ascii(std::string& text);

/// Removes every byte below 32 and every byte of 128 or more, keeping the others' order.
void strip_control_chars(std::string& text);

/// Cuts `path` at its last '.' (wherever it stands) and appends "." and `extension`.
/// Returns 1, or 0 (nothing done) when either text is empty.
int replace_extension(std::string& path, std::string_view extension);

/// 1 when the texts are equal once 'A' to 'Z' are lowered in both, else 0.
int equal_nocase(std::string_view a, std::string_view b);

/// 1 when `pattern` occurs in `text`; an empty text contains nothing, an empty pattern
/// occurs in every other text.
int contains_text(std::string_view text, std::string_view pattern);
