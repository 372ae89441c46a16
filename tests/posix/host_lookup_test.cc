// Symbolic links met by the exists test, the taken-name test and the
// creation of new files: a link to an ordinary file is one, a link to a
// folder leads into it, and nothing is ever created at a link's target.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "common/files.h"
#include "tests/support/test_services.h"

namespace {

using LinkLookupTest = ServicesTest;

TEST_F(LinkLookupTest, ExistsFollowsLinksToOrdinaryFilesOnly) {
  dir_.Write("notes.txt", "n");
  dir_.MakeFolders("Sub");
  dir_.Write("Sub/inner.doc", "i");
  ASSERT_EQ(symlink("notes.txt", dir_.Join("link.txt").c_str()), 0);
  ASSERT_EQ(symlink("Sub", dir_.Join("dirlink").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", dir_.Join("dangling").c_str()), 0);
  struct Case {
    const char* name;
    bool exists;
  } cases[] = {
      {"LINK.TXT", true},
      {"DIRLINK", false},
      {"DIRLINK\\INNER.DOC", true},
      {"DANGLING", false},
  };
  for (const auto& c : cases) EXPECT_EQ(common::FileExists(c.name), c.exists) << c.name;
}

// A link takes a name for a new file, dangling or not; one to an ordinary
// file also exists for reading.
TEST_F(LinkLookupTest, NameTakenByALink) {
  dir_.Write("notes.txt", "n");
  dir_.MakeFolders("NOTES.001");
  ASSERT_EQ(symlink("nowhere", dir_.Join("notes.002").c_str()), 0);
  ASSERT_EQ(symlink("notes.txt", dir_.Join("NOTES.003").c_str()), 0);
  struct Case {
    const char* name;
    bool exists;
    bool taken;
  } cases[] = {
      {"NOTES.002", false, true},
      {"NOTES.003", true, true},
      {"*.00?", true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(common::FileExists(c.name), c.exists) << c.name;
    EXPECT_EQ(common::FileNameTaken(c.name), c.taken) << c.name;
  }
}

// A new output never writes through a link at its name; nothing comes into
// being at a link's target.
TEST_F(LinkLookupTest, NewOutputIsNeverCreatedThroughALink) {
  dir_.Write("KEEP.TXT", "keep");
  ASSERT_EQ(symlink("target.txt", dir_.Join("LINK.TXT").c_str()), 0);
  ASSERT_EQ(symlink("KEEP.TXT", dir_.Join("LIVE.TXT").c_str()), 0);
  for (const char* name : {"LINK.TXT", "LIVE.TXT"}) {
    EXPECT_EQ(FatalNumber([name] { common::OpenFile(name, 2, common::FileMode::kNewOutput); }), 58)
        << name;
    EXPECT_NE(out_.find("at address 0010:0002"), std::string::npos) << out_;
  }
  EXPECT_EQ(dir_.Read("KEEP.TXT"), "keep");
  EXPECT_FALSE(dir_.Has("target.txt"));
  // Output and block mode do not create through a dangling link either.
  EXPECT_EQ(FatalNumber([] { common::OpenFile("LINK.TXT", 2, common::FileMode::kOutput); }), 58);
  EXPECT_EQ(FatalNumber([] { common::OpenFile("LINK.TXT", 1, common::FileMode::kBlock); }), 58);
  EXPECT_FALSE(dir_.Has("target.txt"));
}

}  // namespace
