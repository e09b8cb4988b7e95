#pragma once
// Hiding the connection file's secrets (password, security context, root URI, login
// ticket) in the lines a run writes or copies. A secret is looked for in the whole line
// as it was given and shows as eight asterisks; a line that is cut into pieces is hidden
// before it is cut, so that no piece holds a part of a secret.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// What a hidden text shows as.
inline constexpr std::string_view hidden_mark = "********";

/// `line` with every occurrence of every non-empty text of `secrets` shown as eight
/// asterisks. All occurrences are found in `line` as given. Occurrences that share
/// characters (a ticket that holds the root URI, a secret inside a longer one, two
/// secrets that overlap, a secret that overlaps itself) show as one mark, so that no
/// character of any occurrence shows; occurrences that merely touch show one mark each.
/// The result does not depend on the order of `secrets`.
std::string hide_secrets(std::string_view line, std::span<const std::string> secrets);

/// A line that arrives in parts, hidden as `hide_secrets` hides the whole line and cut
/// into pieces as `hidden_pieces` cuts it, with memory bounded by the longest secret and
/// the piece length whatever the line's length: a secret that straddles two parts is
/// hidden all the same.
class hidden_piece_stream {
 public:
  /// `piece_chars` above 0; the secrets must outlive the stream.
  hidden_piece_stream(std::span<const std::string> secrets, std::size_t piece_chars);

  /// Takes the next part of the line; every complete piece goes to `out`.
  template <class Out>
  void take(std::string_view part, Out&& out) {
    raw_.append(part);
    settle(raw_.size() - std::min(raw_.size(), held_chars_));
    emit_full(out);
  }

  /// Ends the line: the last pieces go to `out` (one empty piece for an empty line), and
  /// the stream is ready for the next line.
  template <class Out>
  void finish(Out&& out) {
    settle(raw_.size());
    emit_full(out);
    if (!shown_.empty() || !emitted_) out(std::string(shown_));
    raw_.clear();
    shown_.clear();
    raw_start_ = hidden_until_ = 0;
    emitted_ = false;
  }

 private:
  /// Shows the raw characters before `safe` (an index in `raw_`): no secret can begin
  /// there and end beyond the text held.
  void settle(std::size_t safe);

  template <class Out>
  void emit_full(Out& out) {
    std::size_t at = 0;
    for (; shown_.size() - at >= piece_chars_; at += piece_chars_) {
      out(shown_.substr(at, piece_chars_));
      emitted_ = true;
    }
    shown_.erase(0, at);
  }

  std::span<const std::string> secrets_;
  std::size_t piece_chars_;
  std::size_t held_chars_ = 0;   ///< the longest secret less one: what may begin one
  std::string raw_;              ///< raw characters not yet shown, from `raw_start_`
  std::uint64_t raw_start_ = 0;  ///< line offset of raw_[0]
  std::uint64_t hidden_until_ = 0;  ///< line offset up to which the last mark hides
  std::string shown_;            ///< shown characters not yet in a piece
  bool emitted_ = false;
};

/// `line` hidden whole, then cut into pieces of at most `piece_chars` characters (above
/// 0); an empty line gives one empty piece.
std::vector<std::string> hidden_pieces(std::string_view line, std::span<const std::string> secrets,
                                       std::size_t piece_chars);
