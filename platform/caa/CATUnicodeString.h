#pragma once
// Texts of the CAA programs and lists of them. A `CATUnicodeString` keeps its text in the
// native character form (the bytes that the file services write); lists are 1-based.
#include <string>
#include <string_view>
#include <vector>

class CATUnicodeString {
 public:
  CATUnicodeString() = default;
  CATUnicodeString(const char* text) : text_(text ? text : "") {}  // NOLINT: texts convert
  CATUnicodeString(std::string text) : text_(std::move(text)) {}  // NOLINT
  CATUnicodeString(std::string_view text) : text_(text) {}         // NOLINT

  /// The native character form.
  const char* c_str() const { return text_.c_str(); }
  const std::string& text() const { return text_; }
  std::size_t size() const { return text_.size(); }
  bool empty() const { return text_.empty(); }

  CATUnicodeString& Append(const CATUnicodeString& more) {
    text_ += more.text_;
    return *this;
  }
  CATUnicodeString& operator+=(const CATUnicodeString& more) { return Append(more); }
  /// Replaces the text by the decimal form of `number`.
  void BuildFromNum(int number) { text_ = std::to_string(number); }

  friend CATUnicodeString operator+(CATUnicodeString a, const CATUnicodeString& b) { return a.Append(b); }
  friend bool operator==(const CATUnicodeString& a, const CATUnicodeString& b) { return a.text_ == b.text_; }

 private:
  std::string text_;
};

/// A list of texts, indexed from 1.
class CATListValCATUnicodeString {
 public:
  void Append(const CATUnicodeString& item) { items_.push_back(item); }
  int Size() const { return static_cast<int>(items_.size()); }
  /// Item `index` (1 to Size()); an index outside the list throws std::out_of_range.
  const CATUnicodeString& operator[](int index) const { return items_.at(position(index)); }
  CATUnicodeString& operator[](int index) { return items_.at(position(index)); }
  /// The index of the first item from `from` on that equals `item`; 0 when there is none.
  int Locate(const CATUnicodeString& item, int from = 1) const;
  /// Removes item `index`; an index outside the list removes nothing.
  void RemovePosition(int index);
  void RemoveAll() { items_.clear(); }

 private:
  // Indexes below 1 map past the end, so that `at` refuses them.
  std::size_t position(int index) const {
    return index < 1 ? items_.size() : static_cast<std::size_t>(index - 1);
  }
  std::vector<CATUnicodeString> items_;
};
