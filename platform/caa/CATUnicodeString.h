#pragma once
// Texts of the CAA programs and lists of them. A `CATUnicodeString` keeps its text in the
// native character form (the bytes that the file services write) behind one pointer-sized
// handle; lists are 1-based.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CATUnicodeString {
 public:
  CATUnicodeString() = default;
  CATUnicodeString(const char* text) : CATUnicodeString(std::string_view(text ? text : "")) {}  // NOLINT: texts convert
  CATUnicodeString(std::string text) : text_(text.empty() ? nullptr : new std::string(std::move(text))) {}  // NOLINT
  CATUnicodeString(std::string_view text) : text_(text.empty() ? nullptr : new std::string(text)) {}        // NOLINT
  CATUnicodeString(const CATUnicodeString& other) : CATUnicodeString(std::string_view(other.text())) {}
  CATUnicodeString(CATUnicodeString&& other) noexcept : text_(other.text_) { other.text_ = nullptr; }
  CATUnicodeString& operator=(const CATUnicodeString& other) {
    if (this != &other) *this = CATUnicodeString(other);
    return *this;
  }
  CATUnicodeString& operator=(CATUnicodeString&& other) noexcept {
    std::swap(text_, other.text_);
    return *this;
  }
  ~CATUnicodeString() { delete text_; }

  /// The native character form.
  const char* c_str() const { return text().c_str(); }
  const std::string& text() const { return text_ ? *text_ : empty_text(); }
  std::size_t size() const { return text().size(); }
  bool empty() const { return text().empty(); }

  CATUnicodeString& Append(const CATUnicodeString& more) {
    if (more.empty()) return *this;
    if (!text_) text_ = new std::string;
    *text_ += more.text();
    return *this;
  }
  CATUnicodeString& operator+=(const CATUnicodeString& more) { return Append(more); }
  /// Replaces the text by the decimal form of `number`.
  void BuildFromNum(int number) { *this = CATUnicodeString(std::to_string(number)); }

  friend CATUnicodeString operator+(CATUnicodeString a, const CATUnicodeString& b) { return a.Append(b); }
  friend bool operator==(const CATUnicodeString& a, const CATUnicodeString& b) { return a.text() == b.text(); }

 private:
  static const std::string& empty_text() {
    static const std::string empty;
    return empty;
  }

  // One handle, as in the frameworks: records that carry a text keep their size and
  // layout. Null for the empty text.
  std::string* text_ = nullptr;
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
