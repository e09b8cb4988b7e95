#pragma once
// Hiding the connection file's secrets (password, security context, root URI, login
// ticket) in the lines a run writes or copies. A secret is looked for in the whole line
// as it was given and shows as eight asterisks; a line that is cut into pieces is cut
// where its own text puts the edges and hidden as the whole line, so that no piece holds
// a part of a secret and hiding never moves an edge.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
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

/// `hide_secrets(line, secrets)` appended to `out`, which keeps its room from line to line.
void append_hidden(std::string& out, std::string_view line, std::span<const std::string> secrets);

/// A line that arrives in parts, cut into pieces of `piece_chars` characters of the line
/// as it was read. Each piece goes out twice: as read, for whatever looks at the line's
/// own text (section markers, error tags), and as shown, with the secrets hidden as
/// `hide_secrets` hides them in the whole line: its mark stands in the piece where the
/// hidden text begins, and a later piece shows nothing of the rest, so that the pieces as
/// shown, joined, are the whole line hidden. Hiding thus never changes where a piece ends
/// or what it holds for the markers, and no piece shows a part of a secret. Memory is
/// bounded by the piece and the longest secret, whatever the line's length.
class hidden_piece_stream {
 public:
  /// `piece_chars` above 0; the secrets must outlive the stream.
  hidden_piece_stream(std::span<const std::string> secrets, std::size_t piece_chars);

  /// Takes the next part of the line; every complete piece goes to `out(read, shown)`,
  /// two strings of the stream's own that last until its next piece.
  template <class Out>
  void take(std::string_view part, Out&& out) {
    // Characters more than a secret's length before the next piece no longer matter.
    if (next_ > held_chars_) {
      raw_.erase(0, next_ - held_chars_);
      next_ = held_chars_;
    }
    raw_.append(part);
    while (raw_.size() - next_ >= piece_chars_ + held_chars_) emit(piece_chars_, out);
  }

  /// Ends the line: the last pieces go to `out(read, shown)` (one empty piece for an
  /// empty line), and the stream is ready for the next line.
  template <class Out>
  void finish(Out&& out) {
    while (raw_.size() > next_) emit(std::min(piece_chars_, raw_.size() - next_), out);
    if (!emitted_) out(std::string(), std::string());
    raw_.clear();
    next_ = 0;
    emitted_ = false;
  }

 private:
  template <class Out>
  void emit(std::size_t n, Out& out) {
    read_.assign(raw_, next_, n);
    show_piece(next_, next_ + n);
    next_ += n;
    emitted_ = true;
    out(read_, shown_);
  }

  /// Sets `shown_` to raw_[begin, end) as shown; raw_ holds the `held_chars_` characters
  /// before `begin` (or the line from its start) and those after `end` (or the line to
  /// its end).
  void show_piece(std::size_t begin, std::size_t end);

  std::span<const std::string> secrets_;
  std::size_t piece_chars_;
  std::size_t held_chars_ = 0;  ///< the longest secret less one: what may begin before a piece and reach into it
  std::string raw_;             ///< the line as read, from up to `held_chars_` before the pieces of the
                                ///< latest part
  std::size_t next_ = 0;        ///< where the next piece begins in `raw_`
  bool emitted_ = false;
  // The latest piece as read and as shown, and the occurrences found for it: kept from
  // piece to piece, so that a long line costs no allocation per piece.
  std::string read_, shown_;
  std::vector<std::pair<std::size_t, std::size_t>> spans_;
};

/// Reads `file` to its end and hands every piece of every line to `out(read, shown)`, as
/// `hidden_piece_stream` cuts and hides it; a line of any length is read in parts, a CR
/// before a line end is dropped (as `text_reader` drops it), and a last line without a
/// line end is a line all the same.
void for_each_hidden_piece(std::FILE* file, std::span<const std::string> secrets, std::size_t piece_chars,
                           const std::function<void(const std::string& read, const std::string& shown)>& out);

/// The shown pieces of `line` as `hidden_piece_stream` gives them: cut into pieces of at
/// most `piece_chars` characters (above 0) of the line as given, each hidden as in the
/// whole line; an empty line gives one empty piece.
std::vector<std::string> hidden_pieces(std::string_view line, std::span<const std::string> secrets,
                                       std::size_t piece_chars);
