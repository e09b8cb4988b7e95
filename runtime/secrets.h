#pragma once
// Hiding the connection file's secrets (password, security context, root URI, login
// ticket) in the lines a run writes or copies. A secret is looked for in the whole line
// as it was given and shows as eight asterisks; a line that is cut into pieces is hidden
// before it is cut, so that no piece holds a part of a secret.
#include <cstddef>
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

/// `line` hidden whole, then cut into pieces of at most `piece_chars` characters (above
/// 0); an empty line gives one empty piece.
std::vector<std::string> hidden_pieces(std::string_view line, std::span<const std::string> secrets,
                                       std::size_t piece_chars);
