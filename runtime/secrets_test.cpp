#include "runtime/secrets.h"

#include <gtest/gtest.h>

#include "port/files.h"
#include "tests/support/test_support.h"

namespace {

TEST(HideSecrets, NoPartOfAnySecretShows) {
  const std::string uri = "https://plm.example.com/3dspace";
  const struct {
    const char* name;
    std::string line;
    std::vector<std::string> secrets;
    std::string shown;
  } cases[] = {
      {"nothing to hide", "Connected to server", {"pw"}, "Connected to server"},
      {"no secrets", "pw", {}, "pw"},
      {"an empty secret hides nothing", "a line", {""}, "a line"},
      {"every occurrence", "pw and pw again", {"pw"}, "******** and ******** again"},
      {"the whole line", "s3cret", {"s3cret"}, "********"},
      {"each secret", "user pw in ctx", {"pw", "ctx"}, "user ******** in ********"},
      {"a ticket holding the root URI hides whole", "ticket TKT_" + uri + "_SECRETPART and " + uri,
       {uri, "TKT_" + uri + "_SECRETPART"}, "ticket ******** and ********"},
      {"the same, the longer secret named first", "ticket TKT_" + uri + "_SECRETPART",
       {"TKT_" + uri + "_SECRETPART", uri}, "ticket ********"},
      {"two secrets that overlap hide as one", "x abcdefghi y", {"abcdef", "defghi"}, "x ******** y"},
      {"a chain of overlaps", "abcdefghijk", {"abcd", "cdefg", "fghij"}, "********k"},
      {"a secret that overlaps itself", "aaaaa b", {"aaa"}, "******** b"},
      {"secrets that touch show one mark each", "pwctx", {"pw", "ctx"}, "****************"},
      {"a secret twice in a row", "T1T1", {"T1"}, "****************"},
      {"the same secret named twice", "x pw y", {"pw", "pw"}, "x ******** y"},
      {"bytes of every value", "caf\xe9 &<\"", {"\xe9 &<"}, "caf********\""},
      {"case counts", "PW pw", {"pw"}, "PW ********"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hide_secrets(c.line, c.secrets), c.shown) << c.name;
  }
}

TEST(HideSecrets, ALineIsCutAsReadAndHiddenAsTheWholeLine) {
  const std::string secret = "S" + std::string(20, 's') + "S";
  const std::vector<std::string> secrets = {secret, "FILE", "ab"};
  const struct {
    const char* name;
    std::string line;
    std::size_t piece_chars;
    std::vector<std::string> pieces;
  } cases[] = {
      {"a secret across the cut shows where it begins", "0123456789" + secret + "tail\n", 16,
       {"0123456789********", "", "tail\n"}},
      {"a secret longer than a piece", secret + "\n", 10, {"********", "", "\n"}},
      {"a line without secrets keeps its pieces", std::string(25, 'x') + "\n", 10,
       {std::string(10, 'x'), std::string(10, 'x'), "xxxxx\n"}},
      {"a line of exactly one piece", "123456789\n", 10, {"123456789\n"}},
      {"the line end in a piece of its own", "1234567890\n", 10, {"1234567890", "\n"}},
      {"an empty line", "", 10, {""}},
      // A mark longer than what it hides never pushes text into the next piece, and a
      // shorter one never pulls text in.
      {"hidden text keeps the edges of the line as read", "abxxxxxxxxEND\n", 10, {"********xxxxxxxx", "END\n"}},
      {"a long secret keeps them too", secret + "#END\n", 24, {"********#E", "ND\n"}},
      {"a secret that is part of a marker", "#ERR_LOG_FILE_START\n", 255, {"#ERR_LOG_********_START\n"}},
      {"secrets that touch at the cut", "xxxxxxxxab" "abxx\n", 10, {"xxxxxxxx********", "********xx\n"}},
      {"a secret that ends just after the cut", "xxxxxxxxxaba\n", 10, {"xxxxxxxxx********", "a\n"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hidden_pieces(c.line, secrets, c.piece_chars), c.pieces) << c.name;
  }
}

// A line that arrives in parts of any size is cut and hidden as the whole line is: the
// secrets straddle the parts and the pieces, overlap, hold one another or touch. The
// pieces as read are the line's own text, no piece as shown holds a secret, and the
// pieces as shown are the whole line hidden.
TEST(HiddenPieceStream, PartsOfAnySizeGiveThePiecesOfTheWholeLine) {
  const std::vector<std::string> secrets = {"pass123", "123abc", "tok", "pass", ""};
  const std::vector<std::string> lines = {
      "login pass123abc and tok then passpass123 and tokpass end\n",
      std::string(300, 'x') + "pass123" + std::string(250, 'y') + "tok\n",
      "tok",
      "",
      "pas" "s12" "3ab" "c\n",
      "passpass" + std::string(600, 'z'),
      std::string(14, 'x') + "pass123abc" + std::string(13, 'y') + "toktok\n",
  };
  using piece_pair = std::pair<std::string, std::string>;
  for (const std::string& line : lines) {
    std::vector<piece_pair> whole;
    {
      hidden_piece_stream stream(secrets, 16);
      const auto keep = [&whole](const std::string& read, const std::string& shown) { whole.emplace_back(read, shown); };
      stream.take(line, keep);
      stream.finish(keep);
    }
    std::string read_again;
    for (const auto& [read, shown] : whole) {
      EXPECT_LE(read.size(), 16u);
      read_again += read;
      EXPECT_EQ(shown, hide_secrets(shown, secrets)) << shown;
      for (const std::string& secret : secrets) {
        if (secret.empty()) continue;
        EXPECT_EQ(shown.find(secret), std::string::npos) << shown;
      }
    }
    EXPECT_EQ(read_again, line);
    std::string shown_again;
    for (const auto& [read, shown] : whole) shown_again += shown;
    EXPECT_EQ(shown_again, hide_secrets(line, secrets));
    if (line.find("pass") == std::string::npos && line.find("tok") == std::string::npos) {
      for (const auto& [read, shown] : whole) EXPECT_EQ(shown, read);
    }

    for (std::size_t part : {std::size_t{1}, std::size_t{2}, std::size_t{5}, std::size_t{64}}) {
      hidden_piece_stream stream(secrets, 16);
      std::vector<piece_pair> pieces;
      const auto keep = [&pieces](const std::string& read, const std::string& shown) { pieces.emplace_back(read, shown); };
      for (std::size_t from = 0; from < line.size(); from += part) stream.take(std::string_view(line).substr(from, part), keep);
      stream.finish(keep);
      EXPECT_EQ(pieces, whole) << line.substr(0, 40) << " in parts of " << part;
    }
  }
}

// A file is read in parts of its own, whatever its lines: every line is cut and hidden as
// the whole line, the secrets across the edge of a piece or of a part read, a secret that
// begins another, a CR before a line end dropped (a CR elsewhere kept) and a last line
// without a line end a line all the same.
TEST(HiddenPieceStream, AFileIsReadAsItsLinesWhateverThePartsItIsReadIn) {
  constexpr std::size_t part = 65536, piece = 255;
  const std::vector<std::string> secrets = {"pass123", "pass", "s3cr3t"};
  const std::string across_part = std::string(part - 3, 'x') + "s3cr3t and pass1234\n";
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"a secret across a piece's edge", std::string(piece - 2, 'x') + "s3cr3t " + std::string(piece, 'y') + "\n"},
      {"a secret across a part read", across_part},
      {"a secret across a part read, in a long line", std::string(3 * part, 'z') + across_part},
      {"a secret that begins another", "a pass123 b pass c passpass123\npass\n"},
      {"a line without a line end", "one\nlast s3cr3t line"},
      {"a long last line without a line end", std::string(2 * part + 7, 'q') + "pass"},
      {"CR LF line ends", "one pass\r\ntwo\r\n\r\n"},
      {"a CR LF across a part read", std::string(part - 1, 'c') + "\r\nnext\r\n"},
      {"a CR at a part's end before text", std::string(part - 1, 'c') + "\rtext\n"},
      {"a CR alone and at the end", "a\rb\nend\r"},
      {"empty lines", "\n\n\n"},
      {"nothing", ""},
  };
  using piece_pair = std::pair<std::string, std::string>;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The lines as a text reader gives them, each cut and hidden whole.
    std::vector<piece_pair> expected;
    {
      hidden_piece_stream stream(secrets, piece);
      const auto keep = [&expected](const std::string& read, const std::string& shown) {
        expected.emplace_back(read, shown);
      };
      std::string_view rest = c.bytes;
      while (!rest.empty()) {
        const std::size_t lf = rest.find('\n');
        std::string line(rest.substr(0, lf == std::string_view::npos ? rest.size() : lf + 1));
        rest.remove_prefix(line.size());
        if (line.ends_with("\r\n")) line.erase(line.size() - 2, 1);
        stream.take(line, keep);
        stream.finish(keep);
      }
    }
    testing_support::scratch_dir dir;
    testing_support::write_file(dir.file("log"), c.bytes);
    port::unique_file file(port::open_file(dir.file("log"), "r"));
    ASSERT_TRUE(file);
    std::vector<piece_pair> pieces;
    for_each_hidden_piece(file.get(), secrets, piece, [&pieces](const std::string& read, const std::string& shown) {
      pieces.emplace_back(read, shown);
    });
    EXPECT_EQ(pieces, expected);
  }
}

}  // namespace
