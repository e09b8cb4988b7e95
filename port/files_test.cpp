/*
 * Exercises the port file services, each test in a scratch folder of its own: copying, binary
 * reads, sizes, identity under different spellings, removal of regular files and links only,
 * making and renaming that never go through what stands at a name, comparing names and places, and
 * replacement that keeps what the original granted. Checks that need hard links, symbolic links,
 * devices, extended attributes or privilege skip themselves where these cannot be set up.
 * Expectations that differ on Windows follow port::path_sep or port::platform_name_rules, so each
 * table serves every platform.
 */
#include "port/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "port/path.h"
#include "port/device_nodes.h"
#include "port/file_access.h"

#include "tests/support/test_support.h"

namespace {

using testing_support::read_file;
using testing_support::scratch_dir;
using testing_support::write_file;

// Both names hold blanks and punctuation, and the target starts longer than the template, so a
// copy that did not empty it first would leave its tail behind and fail the comparison.
TEST(FilesTest, CopyReplacesTheTargetByteForByteWhateverTheNames) {
  scratch_dir dir;
  // The length 8 keeps the NUL and what follows it in the string: a, CR, LF, b, NUL, c, 0xFF, LF.
  std::string bytes("a\r\nb\0c\xff\n", 8);
  const std::string from = dir.file("tem plate & 100%.jt");
  const std::string to = dir.file("out put;&.jt");
  write_file(from, bytes);
  write_file(to, "old content that is longer than the template");
  ASSERT_TRUE(port::copy_file(from, to));
  EXPECT_EQ(read_file(to), bytes);
}

// The target must not exist afterwards, whether it was never made or made and removed again.
TEST(FilesTest, CopyOfAMissingFileFailsAndLeavesNoTarget) {
  scratch_dir dir;
  EXPECT_FALSE(port::copy_file(dir.file("missing"), dir.file("target")));
  EXPECT_FALSE(port::path_exists(dir.file("target")));
}

TEST(FilesTest, ACopyOntoItselfFailsAndLeavesTheFileAsItWas) {
  scratch_dir dir;
  const std::string bytes = "template bytes";
  const std::string from = dir.file("template.jt");
  write_file(from, bytes);
  // The hard link is one more name of the same file, so by identity it counts as the source too.
  std::filesystem::create_hard_link(from, dir.file("link.jt"));
  const std::string sep(1, port::path_sep);
  std::vector<std::string> spellings = {
      from,                                                // the same path
      dir.path() + sep + "." + sep + "template.jt",        // through "."
      dir.path() + sep + sep + "template.jt",              // a doubled separator
      dir.file("sub") + sep + ".." + sep + "template.jt",  // through ".."
      dir.file("link.jt"),                                 // a hard link
  };
  // Only where the separator is the backslash are a forward slash and an upper-case name further
  // spellings of the same file.
  if (port::path_sep == '\\') {
    spellings.push_back(dir.path() + "/template.jt");  // the other separator
    spellings.push_back(dir.file("TEMPLATE.JT"));      // names compare without case
  }
  // The '..' spelling goes through sub, so the folder must exist before the loop or that path
  // would not resolve to the file at all.
  ASSERT_TRUE(port::make_directory(dir.file("sub")));
  // Each spelling must be found to be the same file, and the copy must refuse before the target is
  // opened for writing: both names still read the original bytes, so nothing emptied the file.
  for (const std::string& to : spellings) {
    EXPECT_TRUE(port::same_file(from, to)) << to;
    EXPECT_FALSE(port::copy_file(from, to)) << to;
    EXPECT_EQ(read_file(from), bytes) << to;
    EXPECT_EQ(read_file(to), bytes) << to;
  }
  // A different file with equal bytes is not the same file, nor is a missing one; copying onto the
  // other file succeeds.
  write_file(dir.file("other.jt"), bytes);
  EXPECT_FALSE(port::same_file(from, dir.file("other.jt")));
  EXPECT_FALSE(port::same_file(from, dir.file("missing.jt")));
  EXPECT_TRUE(port::copy_file(from, dir.file("other.jt")));
}

TEST(FilesTest, AFileOpenedForReadingIsReadWhole) {
  scratch_dir dir;
  // A byte 0x1A is where a text-mode read on Windows would end; CR LF stays two bytes.
  const std::string bytes("head\r\n\x1a\r\n#ERR_LOG_FILE_START\r\n<E> 1\r\n\x1a", 38);
  const std::string path = dir.file("batch.log");
  write_file(path, bytes);
  // open_file adds a 'b' to every read mode that lacks one, "r+" becoming "r+b", so every mode
  // must return all 38 bytes, the final 0x1A included.
  for (const char* mode : {"r", "rb", "r+"}) {
    SCOPED_TRACE(mode);
    port::unique_file f(port::open_file(path, mode));
    ASSERT_TRUE(f);
    std::string got;
    // Reading byte by byte until EOF makes an early stop show as a short string rather than as an
    // error.
    for (int c; (c = std::fgetc(f.get())) != EOF;) got += static_cast<char>(c);
    EXPECT_EQ(got, bytes);
  }
}

// Names with the code-page letters 0x80 to 0x9F (the euro sign, curly quotes, S with caron, OE)
// and with other bytes of 128 or more name files like any other name.
TEST(FilesTest, IdentityAndSizeHoldForNamesWithEightBitLetters) {
  scratch_dir dir;
  const std::string sep(1, port::path_sep);
  for (const std::string name : {"plain.jt", "price \x80 10.jt", "\x93quoted\x94 \x8a\x8c\x9f.jt", "caf\xe9.jt"}) {
    SCOPED_TRACE(name);
    const std::string path = dir.file(name);
    const std::string bytes = "bytes of " + name;
    {
      // The stream is closed at the end of this block, so its bytes are in the file before
      // existence, readability and size are asked.
      port::unique_file out(port::open_file(path, "wb"));
      ASSERT_TRUE(out);
      ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), out.get()), bytes.size());
    }
    EXPECT_TRUE(port::path_exists(path));
    EXPECT_TRUE(port::is_readable_file(path));
    {
      port::unique_file in(port::open_file(path, "r"));
      ASSERT_TRUE(in);
      // The size comes from the open stream itself, not from the name's bytes.
      EXPECT_EQ(port::open_file_size(in.get()), bytes.size());
    }
    // The same spellings as above but without '..': each must be the same file, and a copy onto it
    // must leave the bytes as they were.
    std::vector<std::string> spellings = {dir.path() + sep + "." + sep + name, dir.path() + sep + sep + name};
    if (port::path_sep == '\\') spellings.push_back(dir.path() + "/" + name);
    for (const std::string& other : spellings) {
      EXPECT_TRUE(port::same_file(path, other)) << other;
      EXPECT_FALSE(port::copy_file(path, other)) << other;
      EXPECT_EQ(read_file(path), bytes) << other;
    }
    // This name is never written, so it does not exist and cannot be the same file.
    EXPECT_FALSE(port::same_file(path, dir.file("plain.jt.other")));
    // The copy gets its own name, with the same high bytes, is found again through '.', and yet is
    // another file than its source.
    ASSERT_TRUE(port::copy_file(path, path + ".copy"));
    EXPECT_EQ(read_file(path + ".copy"), bytes);
    EXPECT_TRUE(port::same_file(path + ".copy", dir.path() + sep + "." + sep + name + ".copy"));
    EXPECT_FALSE(port::same_file(path, path + ".copy"));
  }
}

TEST(FilesTest, TheSizeOfAnOpenFileIsAskedOfTheFile) {
  scratch_dir dir;
  const std::string path = dir.file("g.gco");
  // 70000 bytes is more than 65535, so a size held in 16 bits would not match.
  write_file(path, std::string(70000, 'x'));
  port::unique_file in(port::open_file(path, "rb"));
  ASSERT_TRUE(in);
  EXPECT_EQ(port::open_file_size(in.get()), 70000u);
  // No stream gives no size instead of a failure.
  EXPECT_EQ(port::open_file_size(nullptr), std::nullopt);
  // A directory opens for reading on some systems; it has no size to read.
  if (port::unique_file d{port::open_file(dir.path(), "r")}) {
    // On POSIX fstat reports a directory, which is no regular file, so open_file_size gives
    // nothing.
    EXPECT_EQ(port::open_file_size(d.get()), std::nullopt);
  }
}

// A folder exists but is no regular file, and a missing name fails the stat, so only f counts as
// readable.
TEST(FilesTest, OnlyARegularFileIsReadable) {
  scratch_dir dir;
  write_file(dir.file("f"), "x");
  EXPECT_TRUE(port::is_readable_file(dir.file("f")));
  EXPECT_FALSE(port::is_readable_file(dir.path()));
  EXPECT_FALSE(port::is_readable_file(dir.file("missing")));
  EXPECT_TRUE(port::is_directory(dir.path()));
  EXPECT_FALSE(port::is_directory(dir.file("f")));
}

// rename_file replaces b: b ends with a's bytes and a is gone.
TEST(FilesTest, RenameReplacesAnExistingFile) {
  scratch_dir dir;
  write_file(dir.file("a"), "new");
  write_file(dir.file("b"), "old");
  ASSERT_TRUE(port::rename_file(dir.file("a"), dir.file("b")));
  EXPECT_EQ(read_file(dir.file("b")), "new");
  EXPECT_FALSE(port::path_exists(dir.file("a")));
}

// Offset 4 is the first byte after "<a>\n"; the four blanks cover "</a>" byte for byte, so the
// text stays 20 bytes long and every byte around them is kept.
TEST(FilesTest, OverwritingBytesKeepsEveryOtherByte) {
  scratch_dir dir;
  write_file(dir.file("f"), "<a>\n</a>\n<!-- c -->\n");
  ASSERT_TRUE(port::overwrite_file_bytes(dir.file("f"), 4, "    "));
  EXPECT_EQ(read_file(dir.file("f")), "<a>\n    \n<!-- c -->\n");
  // The file is opened without O_CREAT on POSIX, so a missing name fails and nothing is made.
  EXPECT_FALSE(port::overwrite_file_bytes(dir.file("missing"), 0, "x"));
  EXPECT_FALSE(port::path_exists(dir.file("missing")));
}

// What a run removes or makes anew: only regular files and links go, and a new file is
// never written through a link that stood at its name.
class FileRemovalTest : public ::testing::Test {
 protected:
  // Each test of this fixture gets a scratch folder of its own through this member.
  scratch_dir dir;
  // A symbolic link at `link` to `target`; false where links cannot be made here.
  static bool symlink(const std::string& target, const std::string& link) {
    std::error_code ec;
    std::filesystem::create_symlink(target, link, ec);
    // Success is confirmed with port::is_symbolic_link too; callers leave out their link checks
    // when this is false.
    return !ec && port::is_symbolic_link(link);
  }
};

TEST_F(FileRemovalTest, OnlyRegularFilesAndLinksAreRemoved) {
  write_file(dir.file("f"), "x");
  EXPECT_TRUE(port::is_removable(dir.file("f")));
  EXPECT_TRUE(port::remove_file(dir.file("f")));
  EXPECT_FALSE(port::path_exists(dir.file("f")));
  // A second removal fails, since nothing stands there to delete.
  EXPECT_FALSE(port::remove_file(dir.file("f")));

  ASSERT_TRUE(port::make_directory(dir.file("folder")));
  EXPECT_FALSE(port::is_removable(dir.file("folder")));
  // A folder is neither removed nor changed.
  EXPECT_FALSE(port::remove_file(dir.file("folder")));
  EXPECT_TRUE(port::is_directory(dir.file("folder")));

  write_file(dir.file("target"), "kept");
  // Removing the link deletes the link alone; the target keeps its bytes.
  if (symlink(dir.file("target"), dir.file("link"))) {
    EXPECT_TRUE(port::remove_file(dir.file("link")));
    EXPECT_FALSE(port::is_symbolic_link(dir.file("link")));
    EXPECT_EQ(read_file(dir.file("target")), "kept");
  }
}

TEST_F(FileRemovalTest, DevicesAndPipesStayWhereTheyAre) {
  std::vector<std::string> devices;
  // Only what can be placed here is collected; a pipe or device node that cannot be made is left
  // out.
  if (port::make_pipe(dir.file("pipe"))) devices.push_back(dir.file("pipe"));
  if (port::make_device_node(dir.file("null.jt"), port::test_device::null_device)) devices.push_back(dir.file("null.jt"));
  // Under Windows name rules the reserved names are devices in any folder, with an extension, in
  // any letter case, and with a blank before the dot.
  if (port::platform_name_rules == port::name_rules::windows)
    for (const char* name : {"NUL", "nul.jt", "AUX", "com1.txt", "lpt9 .jt"}) devices.push_back(dir.file(name));
  if (devices.empty()) GTEST_SKIP() << "no device can be placed here";
  for (const std::string& device : devices) {
    SCOPED_TRACE(device);
    EXPECT_TRUE(port::is_device(device));
    EXPECT_FALSE(port::is_removable(device));
    EXPECT_FALSE(port::remove_file(device));
    // A device is not removable, so create_file_anew cannot clear the name and returns NULL
    // instead of making a file there.
    EXPECT_EQ(port::create_file_anew(device), nullptr);
    // Nor is a device ever read as a file.
    EXPECT_FALSE(port::is_readable_file(device));
    EXPECT_FALSE(port::regular_file_size(device));
    // The reserved Windows names in the list were never created in the folder, so existence is
    // checked only under exact name rules.
    if (port::platform_name_rules == port::name_rules::exact) {
      EXPECT_TRUE(port::path_exists(device));
    }
  }
  write_file(dir.file("plain"), "x");
  // A regular file and a missing name are no device.
  EXPECT_FALSE(port::is_device(dir.file("plain")));
  EXPECT_FALSE(port::is_device(dir.file("missing")));
}

TEST_F(FileRemovalTest, AFileMadeAnewIsNeverWrittenThroughALinkAtItsName) {
  // Each case puts something at the name first: nothing, a plain file, a hard link to other, or a
  // symbolic link to other.
  struct placed {
    const char* what;
    std::function<bool(const std::string& name, const std::string& other)> make;
  };
  const placed cases[] = {
      {"nothing", [](const std::string&, const std::string&) { return true; }},
      {"an earlier file", [](const std::string& name, const std::string&) { write_file(name, "earlier"); return true; }},
      {"a hard link", [](const std::string& name, const std::string& other) {
         std::error_code ec;
         std::filesystem::create_hard_link(other, name, ec);
         return !ec;
       }},
      {"a symbolic link", [](const std::string& name, const std::string& other) { return symlink(other, name); }},
  };
  for (const placed& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = dir.file(std::string("made ") + c.what);
    const std::string other = dir.file(std::string("other ") + c.what);
    write_file(other, "the other file");
    // A case whose link cannot be made here is skipped, not failed.
    if (!c.make(name, other)) continue;
    {
      // For either link, writing through the name would change other; create_file_anew removes the
      // name first and creates the file exclusively, so other keeps its text.
      port::unique_file f(port::create_file_anew(name, "wb"));
      ASSERT_TRUE(f);
      ASSERT_GE(std::fputs("new", f.get()), 0);
    }
    // The name now holds the new bytes as a file of its own, not a link, and other still holds its
    // text.
    EXPECT_EQ(read_file(name), "new");
    EXPECT_FALSE(port::is_symbolic_link(name));
    EXPECT_EQ(read_file(other), "the other file");
  }
  ASSERT_TRUE(port::make_directory(dir.file("folder")));
  // A folder at the name is not removable, so no file is made and the folder stays.
  EXPECT_EQ(port::create_file_anew(dir.file("folder")), nullptr);
  EXPECT_TRUE(port::is_directory(dir.file("folder")));
}

// A rename made anew never goes over what stands at the new name, a link that leads
// nowhere included.
TEST_F(FileRemovalTest, ARenameAnewGoesOverNothing) {
  write_file(dir.file("a"), "moved");
  write_file(dir.file("taken"), "kept");
  // A file at the new name blocks the rename and keeps its bytes.
  EXPECT_FALSE(port::rename_file_anew(dir.file("a"), dir.file("taken")));
  EXPECT_EQ(read_file(dir.file("taken")), "kept");
  ASSERT_TRUE(port::make_directory(dir.file("folder")));
  // A folder at the new name blocks it as well.
  EXPECT_FALSE(port::rename_file_anew(dir.file("a"), dir.file("folder")));
  EXPECT_TRUE(port::is_directory(dir.file("folder")));
  // A dangling link counts as something standing there: the rename fails, the link stays and
  // nothing is made where it points.
  if (symlink(dir.file("nowhere"), dir.file("dangling"))) {
    EXPECT_FALSE(port::rename_file_anew(dir.file("a"), dir.file("dangling")));
    EXPECT_TRUE(port::is_symbolic_link(dir.file("dangling")));
    EXPECT_FALSE(port::path_exists(dir.file("nowhere")));
  }
  // After every refused rename the source still holds its bytes.
  EXPECT_EQ(read_file(dir.file("a")), "moved");
  // Only a free name takes the rename, and the source name is gone afterwards.
  ASSERT_TRUE(port::rename_file_anew(dir.file("a"), dir.file("free")));
  EXPECT_EQ(read_file(dir.file("free")), "moved");
  EXPECT_FALSE(port::path_exists(dir.file("a")));
}

TEST_F(FileRemovalTest, NamesStillToBeWrittenCompareByTheFileSystemsRules) {
  const std::string sep(1, port::path_sep);
  write_file(dir.file("in.jt"), "input");
  ASSERT_TRUE(port::make_directory(dir.file("sub")));
  // The cases marked with this flag expect a match only under Windows name rules and no match
  // elsewhere.
  const bool windows = port::platform_name_rules == port::name_rules::windows;
  // in.jt exists and compares by identity; out.jt and the r.jt names are never written, so they
  // compare by their resolved names alone.
  const struct {
    std::string a, b;
    bool same;
  } cases[] = {
      {dir.file("in.jt"), dir.path() + sep + "." + sep + "in.jt", true},      // existing: identity
      {dir.file("in.jt"), dir.file("sub") + sep + ".." + sep + "in.jt", true},
      {dir.file("out.jt"), dir.file("out.jt"), true},                          // new: the same text
      {dir.file("out.jt"), dir.path() + sep + "." + sep + "out.jt", true},    // new: the same folder
      {dir.file("out.jt"), dir.file("sub") + sep + ".." + sep + "out.jt", true},
      {dir.file("out.jt"), dir.file("sub") + sep + "out.jt", false},
      {dir.file("out.jt"), dir.file("out.jt.log"), false},
      {dir.file("in.jt"), dir.file("out.jt"), false},
      {dir.file("r.jt"), dir.file("R.JT"), windows},                          // Windows: no letter case
      {dir.file("r.jt"), dir.file("r.jt."), windows},                         // nor trailing dots and blanks
      {dir.file("r.jt"), dir.file("r.jt ") , windows},
      {dir.file("IN.JT"), dir.file("in.jt"), windows},
      {dir.file("nul.jt"), dir.file("sub") + sep + "NUL", windows},           // one device in every folder
      {dir.file("nul.jt"), dir.file("aux.jt"), false},
      {"", dir.file("in.jt"), false},
      // Under the "\\?\" prefix every byte of a name counts, and elsewhere only the last
      // name loses its trailing dots and blanks: a folder "out " is no folder "out".
      {dir.file("in.jt"), "\\\\?\\" + dir.file("in.jt"), windows},
      {"\\\\?\\" + dir.file("r.jt"), dir.file("r.jt "), windows},
      {"\\\\?\\" + dir.file("r.jt."), dir.file("r.jt"), false},
      {"\\\\?\\" + dir.file("r.jt "), dir.file("r.jt"), false},
      {"\\\\?\\" + dir.file("r.jt."), dir.file("r.jt."), false},
      {dir.file("out ") + sep + "p.log", dir.file("out") + sep + "p.log", false},
      {dir.file("sub ") + sep + "in.jt", dir.file("sub") + sep + "in.jt", false},
  };
  // Each pair is also asked the other way round, so the comparison must give the same answer in
  // both orders.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a + " | " + c.b);
    EXPECT_EQ(port::same_file_name(c.a, c.b), c.same);
    EXPECT_EQ(port::same_file_name(c.b, c.a), c.same);
  }
}

TEST_F(FileRemovalTest, APlaceIsItsNameAndFolderWhateverStandsThere) {
  const std::string sep(1, port::path_sep);
  write_file(dir.file("in.jt"), "input");
  ASSERT_TRUE(port::make_directory(dir.file("sub")));
  std::error_code error;
  // Hard links may be unavailable here; then the link checks are left out.
  std::filesystem::create_hard_link(dir.file("in.jt"), dir.file("linked"), error);
  if (!error) {
    // A link at a name: one file with its target, yet another place.
    EXPECT_TRUE(port::same_file_name(dir.file("linked"), dir.file("in.jt")));
    EXPECT_FALSE(port::same_place(dir.file("linked"), dir.file("in.jt")));
  }
  // A place is compared through its resolved folder, so a spelling through sub and '..' is the
  // same place, whether the file exists (in.jt) or not (new.jt).
  EXPECT_TRUE(port::same_place(dir.file("in.jt"), dir.file("sub") + sep + ".." + sep + "in.jt"));
  EXPECT_TRUE(port::same_place(dir.file("new.jt"), dir.path() + sep + "." + sep + "new.jt"));
  EXPECT_FALSE(port::same_place(dir.file("new.jt"), dir.file("sub") + sep + "new.jt"));
  // "R.JT. " with a trailing dot and blank is the same place as r.jt only under Windows name
  // rules.
  EXPECT_EQ(port::same_place(dir.file("r.jt"), dir.file("R.JT. ")),
            port::platform_name_rules == port::name_rules::windows);
  // An empty name is no place, so the pair never matches.
  EXPECT_FALSE(port::same_place("", dir.file("in.jt")));
}

// A file made anew and renamed onto another takes what the other granted, as far as the
// process may give it; a file with other names is told apart, since those keep the old
// bytes after such a rename.
TEST(FileReplacementTest, TheFileTakingAnothersPlaceGrantsWhatItGranted) {
  scratch_dir dir;
  const std::string original = dir.file("out.jt");
  write_file(original, "earlier bytes");
  // Another group than the process's own, which only the superuser may give.
  if (!port::set_access(original, 0640, 4242)) GTEST_SKIP() << "no owner and group here, or not the superuser";
  // The access set on the original, which the copy must show both before and after it replaces the
  // original.
  const std::optional<port::file_access> before = port::access_of(original);
  std::error_code ec;
  // A symbolic link to the original is the second source; take_access_of follows it, so the copy
  // must get the same access through it.
  std::filesystem::create_symlink(original, dir.file("link.jt"), ec);
  for (const std::string& name : {original, dir.file("link.jt")}) {
    // Where the link could not be made, only the original itself is used.
    if (name != original && ec) continue;
    SCOPED_TRACE(name);
    const std::string copy = original + "_tmp";
    port::unique_file out(port::create_file_anew(copy, "wb"));
    ASSERT_TRUE(out);
    port::take_access_of(out.get(), name);
    EXPECT_EQ(port::access_of(copy), before) << "the bytes are written only once the copy grants no more";
    ASSERT_TRUE(port::close_file(std::move(out)));
    // replace_file renames the copy onto the original, which must then grant what it granted
    // before.
    ASSERT_TRUE(port::replace_file(copy, original));
    EXPECT_EQ(port::access_of(original), before);
  }
  // No file to take from: the new file keeps what it was made with.
  port::unique_file fresh(port::create_file_anew(dir.file("fresh.jt"), "wb"));
  const std::optional<port::file_access> made = port::access_of(dir.file("fresh.jt"));
  // missing.jt is no regular file, so take_access_of returns before it touches the new file.
  port::take_access_of(fresh.get(), dir.file("missing.jt"));
  EXPECT_EQ(port::access_of(dir.file("fresh.jt")), made);
}

// The access control list "user::rw- user:1234:rw- group::--- mask::rw- other::---": its
// mask shows as the group bits, which the group itself does not have.
const std::vector<port::access_entry> shared_with_one_user = {
    {port::access_entry::owner, -1, 6},        {port::access_entry::user, 1234, 6},
    {port::access_entry::owning_group, -1, 0}, {port::access_entry::mask, -1, 6},
    {port::access_entry::other, -1, 0},
};

TEST(FileReplacementTest, TheFileTakingAnothersPlaceKeepsItsAccessListAndAttributes) {
  scratch_dir dir;
  const std::string original = dir.file("p.log");
  write_file(original, "earlier bytes");
  const std::string list = port::access_list_value(shared_with_one_user);
  // Where either attribute cannot be set, the test is skipped instead of failed.
  if (!port::set_extended_attribute(original, port::access_list_attribute, list) ||
      !port::set_extended_attribute(original, "user.origin", "the caller's"))
    GTEST_SKIP() << "no access control lists or extended attributes here";
  const std::optional<port::file_access> before = port::access_of(original);
  const std::string copy = original + "_tmp";
  {
    port::unique_file out(port::create_file_anew(copy, "wb"));
    ASSERT_TRUE(out);
    port::take_access_of(out.get(), original);
    // The list is on the copy right after take_access_of, before any bytes are written.
    EXPECT_EQ(port::extended_attribute(copy, port::access_list_attribute), list)
        << "the bytes are written only once the copy grants no more";
    std::fputs("copied bytes", out.get());
    ASSERT_TRUE(port::close_file(std::move(out)));
  }
  // The copy carries the same list, so the replacement goes ahead: new bytes, with the original's
  // access, list and user attribute.
  ASSERT_TRUE(port::replace_file(copy, original));
  EXPECT_EQ(read_file(original), "copied bytes");
  EXPECT_EQ(port::access_of(original), before);
  EXPECT_EQ(port::extended_attribute(original, port::access_list_attribute), list);
  EXPECT_EQ(port::extended_attribute(original, "user.origin"), "the caller's");

  // A file without the list never takes the place of one with it: it would grant the
  // group the mask's rights.
  write_file(copy, "new bytes");
  // The copy was renamed away, so write_file makes a new file whose list differs from the
  // original's; replace_file refuses with EPERM before renaming, leaving the original's bytes and
  // list.
  EXPECT_FALSE(port::replace_file(copy, original));
  EXPECT_EQ(read_file(original), "copied bytes");
  EXPECT_EQ(port::extended_attribute(original, port::access_list_attribute), list);
}

TEST(FileReplacementTest, AFileWithOtherNamesIsToldApart) {
  scratch_dir dir;
  write_file(dir.file("one.log"), "x");
  write_file(dir.file("two.log"), "x");
  std::filesystem::create_hard_link(dir.file("two.log"), dir.file("also two.log"));
  // Only a regular file with more than one link counts: a missing name and the folder never have
  // other names.
  EXPECT_FALSE(port::has_other_names(dir.file("one.log")));
  EXPECT_TRUE(port::has_other_names(dir.file("two.log")));
  EXPECT_TRUE(port::has_other_names(dir.file("also two.log")));
  EXPECT_FALSE(port::has_other_names(dir.file("missing.log")));
  EXPECT_FALSE(port::has_other_names(dir.path()));
  // A file renamed onto one of the names leaves the other with the old bytes.
  write_file(dir.file("new.log"), "y");
  // The rename gives the name two.log to the new file, while also two.log still reaches the old
  // one.
  ASSERT_TRUE(port::replace_file(dir.file("new.log"), dir.file("two.log")));
  EXPECT_EQ(read_file(dir.file("two.log")), "y");
  EXPECT_EQ(read_file(dir.file("also two.log")), "x");
  // After the rename two.log is the new file with a single name.
  EXPECT_FALSE(port::has_other_names(dir.file("two.log")));
}

}  // namespace
