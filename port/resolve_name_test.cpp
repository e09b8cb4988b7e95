#include "port/resolve_name.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "port/device_nodes.h"
#include "port/files.h"
#include "port/path.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own, made the current folder while the test runs.
struct resolve_fixture : ::testing::Test {
  testing_support::scratch_dir dir;
  std::string before = port::current_directory();
  std::string cwd;
  void SetUp() override {
    fs::current_path(dir.path());
    cwd = port::current_directory();
  }
  void TearDown() override { fs::current_path(before); }
  std::string at(const std::string& name) const { return port::join_path(cwd, name); }
  static void touch(const std::string& path) { port::close_file(port::unique_file(port::open_file(path, "w"))); }
};

using ResolveNameTest = resolve_fixture;

TEST_F(ResolveNameTest, SpellingsOfOneFileResolveToOneName) {
  fs::create_directory(at("out"));
  touch(at("out") + port::path_sep + "there.jt");
  struct spelling {
    const char* name;
    const char* means;  // below the test's folder
  };
#ifdef _WIN32
  const std::string drive = cwd.substr(0, 2);  // "Z:": the drive of the current folder
  const spelling cases[] = {
      {"out\\r.jt", "out\\r.jt"},
      {"out/r.jt", "out\\r.jt"},
      {"out\\.\\sub\\..\\r.jt", "out\\r.jt"},
      {"out\\r.jt. . ", "out\\r.jt"},          // the last name drops its trailing dots and blanks
      {"out\\there.jt..", "out\\there.jt"},
      {"OUT\\THERE.JT", "out\\there.jt"},      // an existing file: the name as the disk holds it
      {"out.\\r.jt", "out\\r.jt"},              // a folder's single trailing dot goes too
  };
  for (const spelling& c : cases) {
    SCOPED_TRACE(c.name);
    const port::resolved_file r = port::resolve_name(c.name);
    EXPECT_TRUE(port::same_full_name(r.path, at(c.means))) << r.path;
    EXPECT_FALSE(r.device);
    // The drive-relative and the full spellings mean the same file.
    EXPECT_TRUE(port::same_full_name(port::resolve_name(drive + c.name).path, r.path));
    EXPECT_TRUE(port::same_full_name(port::resolve_name(at(c.name)).path, r.path));
  }
  // Under "\\?\" every byte counts; the resolution keeps the prefix where a name needs it.
  const std::string literal = "\\\\?\\" + at("out\\r.jt");
  EXPECT_TRUE(port::same_full_name(port::resolve_name(literal).path, at("out\\r.jt")));
  // A folder's trailing blank stays: the name keeps it under the prefix.
  EXPECT_EQ(port::resolve_name("out \\r.jt").path, "\\\\?\\" + at("out \\r.jt"));
  EXPECT_EQ(port::resolve_name(literal + ".").path, literal + ".");
  EXPECT_EQ(port::resolve_name(literal + " ").path, literal + " ");
  EXPECT_FALSE(port::same_full_name(port::resolve_name(literal + ".").path, port::resolve_name("out\\r.jt.").path));
  EXPECT_EQ(port::resolve_name("\\\\?\\" + at("out\\nul.jt")).path, "\\\\?\\" + at("out\\nul.jt"));
  EXPECT_FALSE(port::resolve_name("\\\\?\\" + at("out\\nul.jt")).device);
  EXPECT_TRUE(port::same_full_name(port::resolve_name("\\\\.\\" + at("out\\r.jt")).path, at("out\\r.jt")));
#else
  fs::create_symlink("out", at("via_link"));
  const spelling cases[] = {
      {"out/r.jt", "out/r.jt"},
      {"out//r.jt", "out/r.jt"},
      {"./out/./r.jt", "out/r.jt"},
      {"out/sub/../r.jt", "out/r.jt"},
      {"via_link/r.jt", "out/r.jt"},            // a link to a folder on the way
      {"via_link/../out/there.jt", "out/there.jt"},  // ".." of a link's folder is the target's parent
      {"out/r.jt.", "out/r.jt."},               // every byte counts
      {"out/r.jt ", "out/r.jt "},
      {"OUT/r.jt", "OUT/r.jt"},
  };
  for (const spelling& c : cases) {
    SCOPED_TRACE(c.name);
    const port::resolved_file r = port::resolve_name(c.name);
    EXPECT_EQ(r.path, at(c.means));
    EXPECT_FALSE(r.device);
    EXPECT_EQ(port::resolve_name(at(c.name)).path, r.path);
  }
#endif
}

TEST_F(ResolveNameTest, LinksAreFollowedToTheirFinalTargetThereOrNot) {
  struct chain {
    const char* what;
    std::vector<const char*> links;  // each a link to the next; the last to the target
    const char* target;
    bool target_there;
  };
  const chain cases[] = {
      {"one link to a file not there yet", {"l1"}, "target1", false},
      {"one link to a file", {"l2"}, "target2", true},
      {"a chain of two to a file not there yet", {"l3a", "l3b"}, "target3", false},
      {"a chain of three, relative, to a file", {"l4a", "l4b", "l4c"}, "target4", true},
  };
  int made = 0;
  for (const chain& c : cases) {
    SCOPED_TRACE(c.what);
    bool links_made = true;
    for (std::size_t i = 0; i < c.links.size(); ++i) {
      std::error_code ec;
      fs::create_symlink(i + 1 < c.links.size() ? c.links[i + 1] : c.target, at(c.links[i]), ec);
      links_made = links_made && !ec;
    }
    if (!links_made) continue;  // no symbolic links here (Wine)
    ++made;
    if (c.target_there) touch(at(c.target));
    const port::resolved_file r = port::resolve_name(c.links.front());
    EXPECT_TRUE(port::same_full_name(r.path, at(c.target))) << r.path;
    EXPECT_TRUE(port::same_file_name(c.links.front(), c.target));
    EXPECT_FALSE(port::same_place(c.links.front(), c.target));  // the link's own place is its name
  }
  if (made == 0) GTEST_SKIP() << "no symbolic links can be made here";
  // A loop means no file; a chain past the bound neither.
  fs::create_symlink("loop_b", at("loop_a"));
  fs::create_symlink("loop_a", at("loop_b"));
  EXPECT_EQ(port::resolve_name("loop_a").path, "");
  EXPECT_FALSE(port::same_file_name("loop_a", "loop_b"));
  std::string next = "end";
  for (int i = 0; i <= port::link_chain_bound; ++i) {
    const std::string name = "long" + std::to_string(i);
    fs::create_symlink(next, at(name));
    next = name;
  }
  EXPECT_EQ(port::resolve_name(next).path, "");
  EXPECT_NE(port::resolve_name("long1").path, "");
  // A chain of exactly the bound is followed to its end, there or not.
  ASSERT_TRUE(testing_support::make_link_chain("bounded", "bound_end", port::link_chain_bound));
  EXPECT_EQ(port::resolve_name("bounded").path, at("bound_end"));
  touch(at("bound_end"));
  EXPECT_EQ(port::resolve_name("bounded").path, at("bound_end"));
  // A link's target is read whole, however long: absolute, relative, to a file not there
  // yet and through a chain.
  const struct {
    const char* link;
    std::string target;
  } long_targets[] = {
      {"far_abs", testing_support::spelt_with_dot_folders(cwd, "far1.jt", 200)},
      {"far_rel", testing_support::spelt_with_dot_folders(".", "far2.jt", 300)},
      {"far_hop", testing_support::spelt_with_dot_folders(cwd, "far_abs", 2000)},
  };
  for (const auto& t : long_targets) {
    SCOPED_TRACE(t.link);
    ASSERT_GE(t.target.size(), 256u);
    fs::create_symlink(t.target, at(t.link));
  }
  EXPECT_EQ(port::resolve_name("far_abs").path, at("far1.jt"));
  EXPECT_EQ(port::resolve_name("far_rel").path, at("far2.jt"));
  EXPECT_EQ(port::resolve_name("far_hop").path, at("far1.jt"));
  EXPECT_TRUE(port::same_file_name("far_hop", "far1.jt"));
}

TEST_F(ResolveNameTest, DevicesAreToldAfterResolution) {
#ifdef _WIN32
  for (const char* name : {"nul", "NUL.jt", "out\\aux.3dxml", "out\\..\\con", "com1.txt", "lpt9", "nul. ", "\\\\.\\nul",
                           "\\\\.\\pipe\\ql"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(port::resolve_name(name).device);
  }
  const std::string drive = cwd.substr(0, 2);
  EXPECT_TRUE(port::resolve_name(drive + "nul").device);
  EXPECT_TRUE(port::same_file_name(drive + "nul", "out\\NUL.log"));
  for (const char* name : {"out\\nul\\x.jt", "nully.jt", "out\\con sole"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(port::resolve_name(name).device);
  }
#else
  EXPECT_TRUE(port::resolve_name("/dev/null").device);
  EXPECT_TRUE(port::resolve_name("/dev/../dev/./null").device);
  fs::create_symlink("/dev/null", at("to_null"));
  EXPECT_TRUE(port::resolve_name("to_null").device);
  EXPECT_EQ(port::resolve_name("to_null").path, "/dev/null");
  EXPECT_FALSE(port::resolve_place("to_null").device);  // made anew, the link is replaced
  ASSERT_TRUE(port::make_pipe(at("fifo")));
  EXPECT_TRUE(port::resolve_name("fifo").device);
  EXPECT_TRUE(port::resolve_place("fifo").device);
  for (const char* name : {"nul", "out/nul.jt", "con"}) EXPECT_FALSE(port::resolve_name(name).device) << name;
#endif
}

TEST_F(ResolveNameTest, DifferentFilesAreNeverOne) {
  fs::create_directory(at("out"));
  struct pair {
    const char* a;
    const char* b;
  };
#ifdef _WIN32
  const std::string lit = "\\\\?\\" + cwd + "\\";
  // A folder "out " is not "out", nor "r.jt." under the prefix "r.jt", while neither is there.
  EXPECT_FALSE(port::same_file_name("out\\r.jt", "out \\r.jt"));
  const pair cases[] = {
      {"out\\r.jt", "out\\r.jtx"},
      {"out\\r.jt", "out\\ r.jt"},
  };
  for (const std::string& suffix : {std::string("."), std::string(" "), std::string(". ")}) {
    SCOPED_TRACE(suffix);
    EXPECT_FALSE(port::same_file_name(lit + "out\\r.jt" + suffix, "out\\r.jt"));
    EXPECT_FALSE(port::same_place(lit + "out\\r.jt" + suffix, "out\\r.jt"));
    EXPECT_TRUE(port::same_file_name(lit + "out\\r.jt" + suffix, lit + "OUT\\R.JT" + suffix));
  }
  // So are they where the files are there: "r.jt." beside "r.jt", a folder "out " beside
  // "out".
  ASSERT_TRUE(testing_support::make_long_named_folder(cwd + "\\out "));
  touch(lit + "out\\r.jt.");
  touch(lit + "out \\r.jt");
  EXPECT_FALSE(port::same_file_name(lit + "out\\r.jt.", "out\\r.jt"));
  EXPECT_FALSE(port::same_file_name(lit + "out \\r.jt", "out\\r.jt"));
  EXPECT_FALSE(port::same_file_name("out \\r.jt", "out\\r.jt"));
  EXPECT_TRUE(port::same_file_name(lit + "out\\r.jt.", lit + "OUT\\R.JT."));
  for (const char* name : {"out\\r.jt.", "out \\r.jt", "out "}) testing_support::remove_long_named(cwd + "\\" + name);
  EXPECT_FALSE(port::same_file_name(lit + "out\\nul.jt", "nul"));
  EXPECT_FALSE(port::same_file_name(lit + "out\\nul.jt", lit + "out\\nul.log"));
#else
  const pair cases[] = {
      {"out/r.jt", "out/R.jt"},
      {"out/r.jt", "out/r.jt."},
      {"out/r.jt", "out /r.jt"},
      {"out/nul.jt", "/dev/null"},
  };
#endif
  for (const pair& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " | " + c.b);
    EXPECT_FALSE(port::same_file_name(c.a, c.b));
    EXPECT_FALSE(port::same_place(c.a, c.b));
  }
}

}  // namespace
