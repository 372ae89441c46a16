// Which host entry a typed name reaches, among long names, siblings of the
// same 8 + 3 shape and names in UTF-8; which entries take the 8 + 3 name of
// a file to be made; what the exists test matches and refuses; drives,
// device names and a working directory of any name.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/name_lookup.h"
#include "platform/testing.h"
#include "tests/support/test_services.h"

#ifndef _WIN32
#include <unistd.h>

#include "common/files.h"
#endif

namespace {

class HostLookupTest : public ServicesTest {
 protected:
  // Makes the entries in a fresh folder (a name ending in "/" is a
  // directory), each file holding its own name as a line, and goes there.
  void MakeEntries(const std::vector<std::string>& entries) {
    in_folder_.reset();  // back out of the last one before it goes
    folder_ = std::make_unique<ScratchDir>();
    in_folder_ = std::make_unique<InDirectory>(folder_->path());
    for (const std::string& entry : entries) {
      const size_t slash = entry.rfind('/');
      if (slash != std::string::npos) folder_->MakeFolders(entry.substr(0, slash));
      if (entry.back() != '/') folder_->Write(entry, entry + "\r\n");
    }
  }

  // The line of the file that the typed name reaches, or "not found" when
  // the exists test passes it by.
  std::string Reached(const std::string& typed) {
    if (!common::FileExists(typed)) return "not found";
    common::OpenFile(typed, 1, common::FileMode::kLineInput);
    std::string line;
    common::ReadLine(1, line);
    common::CloseFiles({1});
    return line;
  }

  void TearDown() override {
    in_folder_.reset();
    ServicesTest::TearDown();
  }

  std::unique_ptr<ScratchDir> folder_;
  std::unique_ptr<InDirectory> in_folder_;
};

TEST_F(HostLookupTest, ATypedNameReachesItsOwnEntryElseTheOneEqualIgnoringCase) {
  struct Case {
    std::vector<std::string> entries;
    const char* typed;
    const char* reached;
  } cases[] = {
      // Siblings of the same 8 + 3 shape are never read in each other's place.
      {{"report-may.doc", "report-march.doc"}, "report-may.doc", "report-may.doc"},
      {{"report-march.doc"}, "REPORT-MAY.DOC", "not found"},
      {{"invoice-2024-02.txt", "invoice-2024-01.txt"},
       "invoice-2024-02.txt",
       "invoice-2024-02.txt"},
      {{"data.jsonl", "data.json"}, "data.jsonl", "data.jsonl"},
      {{"data.jsonl", "data.json"}, "data.json", "data.json"},
      // No shape reaches an entry of another name.
      {{"server.log~"}, "server.log", "not found"},
      {{"report.docx"}, "report.doc", "not found"},
      {{"MyLongFile.txt"}, "MYLONGFI.TXT", "not found"},
      {{"LongFolderName/notes.txt"}, "LONGFOLD/NOTES.TXT", "not found"},
#ifndef _WIN32
      // The case typed wins; two equal ignoring case and neither typed: none.
      // Only a POSIX file system holds both.
      {{"report.doc", "REPORT.DOC"}, "report.doc", "report.doc"},
      {{"report.doc", "REPORT.DOC"}, "REPORT.DOC", "REPORT.DOC"},
      {{"report.doc", "REPORT.DOC"}, "Report.Doc", "not found"},
#endif
      {{"Notes.txt"}, "NOTES.TXT", "Notes.txt"},
      {{"MyLongFile.txt"}, "mylongfile.TXT", "MyLongFile.txt"},
      {{"LongFolderName/Inner.Doc"}, "longfoldername/inner.doc", "LongFolderName/Inner.Doc"},
      // Code page 437 names against bytes a DOS program wrote, and against
      // the UTF-8 entries of a POSIX host; letter case is that of a to z only.
      {{"caf\x82.txt"}, "caf\x82.txt", "caf\x82.txt"},
#ifndef _WIN32
      {{"caf\xC3\xA9.txt"}, "CAF\x82.TXT", "caf\xC3\xA9.txt"},
      {{"CAF\xC3\x89.TXT"}, "caf\x82.txt", "not found"},
      {{"\xE6\x97\xA5.txt"}, "*.TXT", "not found"},  // no code page 437 name: never reached
#endif
  };
  for (const Case& c : cases) {
    MakeEntries(c.entries);
    EXPECT_EQ(Reached(c.typed), c.reached) << c.typed << " among " << c.entries[0];
  }
}

// A made file is called by its 8 + 3 upper-case name (UTF-8 on POSIX) and
// is refused, with nothing written, where an entry equal to that name
// ignoring case holds it; entries of other names take nothing. The same in
// the folder held for a run.
TEST_F(HostLookupTest, AMadeNameIsTakenByAnyEntryEqualToItIgnoringCase) {
  struct Case {
    std::vector<std::string> entries;
    const char* made;
    const char* hostName;  // the file made; nullptr when the name is taken
  } cases[] = {
      {{"orderfor.txt"}, "ORDERFOR.TXT", nullptr},
      {{"Notes.001/"}, "NOTES.001", nullptr},
      {{"caf\x82.001"}, "CAF\x82.001", nullptr},
      {{"ORDERFORM1.TXT"}, "ORDERFOR.TXT", "ORDERFOR.TXT"},
      {{"data.0010"}, "DATA.001", "DATA.001"},
#ifdef _WIN32
      {{}, "CAF\x82.001", "CAF\x82.001"},  // which Windows turns into UTF-16
#else
      {{}, "CAF\x82.001", "CAF\xC3\xA9.001"},
      // Entries only a POSIX host has: two equal ignoring case, and UTF-8.
      {{"a.txt", "A.TXT"}, "a.txt", nullptr},
      {{"caf\xC3\xA9.001"}, "CAF\x82.001", nullptr},
#endif
      {{"LongFolderName/"}, "longfoldername/reportfile2025.001", "LongFolderName/REPORTFI.001"},
  };
  // Alike by path, and in the folder held for a run, where one listing
  // answers, or in a large one a look-up of each spelling of the name.
  enum class Lookup { kByPath, kHeld, kHeldLarge };
  for (const Case& c : cases) {
    for (Lookup lookup : {Lookup::kByPath, Lookup::kHeld, Lookup::kHeldLarge}) {
      const int held = static_cast<int>(lookup);
      MakeEntries(c.entries);
      FaultyHostFiles host;
      if (lookup == Lookup::kHeldLarge) {
        host.ReportFoldersLarge();
        platform::UseHostFiles(&host);
      }
      const std::string made(c.made);
      if (held) common::HoldFolderOf(made.substr(0, made.rfind('/') + 1) + "in.txt");
      const int listsBefore = host.CountOf(HostCall::kList);  // those that found the folder
      const std::vector<std::string> before = folder_->List();
      EXPECT_EQ(common::FileNameTaken(c.made), c.hostName == nullptr) << c.made << held;
      int exitCode = -1;
      try {
        common::OpenFile(c.made, 2, common::FileMode::kNewOutput);
        common::WriteLine(2, "new");
        common::CloseFiles({2});
      } catch (const ProgramExited& exited) {
        exitCode = exited.code;
      }
      if (c.hostName == nullptr) {
        EXPECT_EQ(exitCode, 255) << c.made;
        EXPECT_NE(out_.find("Error 58 occurred"), std::string::npos) << out_;
        EXPECT_EQ(folder_->List(), before) << c.made;
      } else {
        EXPECT_EQ(exitCode, -1) << c.made << ": " << out_;
        EXPECT_EQ(folder_->Read(c.hostName), "new\r\n") << c.made;
      }
      out_.clear();
      common::CloseAllFiles();
      EXPECT_EQ(host.CountOf(HostCall::kList), listsBefore) << c.made;
      platform::UseHostFiles(nullptr);
    }
  }
}

TEST_F(HostLookupTest, ExistsMatchesOrdinaryFilesOnly) {
  dir_.Write("notes.txt", "n");
  dir_.MakeFolders("Sub");
  dir_.Write("Sub/inner.doc", "i");
  dir_.MakeFolders("hid/deeper");
  dir_.Write("hid/.cache", "h");
  dir_.Write("hid/v1.2.3", "h");
  struct Case {
    const char* name;
    bool exists;
  } cases[] = {
      {"NOTES.TXT", true},
      {"notes.txt", true},
      {"NOTES.TX?", true},
      {"*.TXT", true},
      {"*.DOC", false},
      {"SUB\\*.DOC", true},
      {"sub\\inner.doc", true},
      {"SUB", false},
      {"SUB\\", true},
      {"HID\\", false},
      {"HID\\*.*", false},
      {"HID\\CACHE", false},
      {"HID\\V1.2", false},
      {"NOSUCH\\NOTES.TXT", false},
      {"MISSING.TXT", false},
      {"*\\INNER.DOC", false},
      {".", false},
  };
  for (const auto& c : cases) EXPECT_EQ(common::FileExists(c.name), c.exists) << c.name;
  EXPECT_FALSE(common::FileExists("NOTES.TXT EXTRA")) << "a blank ends the name";
  EXPECT_EQ(FatalNumber([] { common::FileExists("E:\\NOTES.TXT"); }), 68);
  EXPECT_NE(out_.find("at address 0019:0000"), std::string::npos) << out_;
}

// A name the rules refuse is a failure of the exists test, not a missing
// file, and no file by that name is ever looked for.
TEST_F(HostLookupTest, ExistsRefusesBadNames) {
  dir_.Write("a+b", "x");
  // ".." above the root is refused in a relative name as in an absolute one.
  std::string tooHigh;
  for (int i = 0; i <= DepthOf(NameOf(std::filesystem::current_path())); ++i) tooHigh += "..\\";
  tooHigh += "NOTES.TXT";
  for (std::string name :
       {"A+B", "NOTES\tTXT", "A.B.C", ".ABC", "AB:C", "C:\\..\\NOTES.TXT", tooHigh.c_str()}) {
    EXPECT_EQ(FatalNumber([name] { common::FileExists(name); }), 64) << name;
    EXPECT_NE(out_.find("at address 0019:0000"), std::string::npos) << out_;
    EXPECT_EQ(FatalNumber([name] { common::FileNameTaken(name); }), 64) << name;
  }
}

// Any directory entry takes a name for a new file; only ordinary files
// exist for reading. A link takes a name too, dangling or not; one to an
// ordinary file also exists for reading.
TEST_F(HostLookupTest, NameTakenByAnyEntry) {
  dir_.Write("notes.txt", "n");
  dir_.MakeFolders("NOTES.001");
#ifndef _WIN32
  ASSERT_EQ(symlink("nowhere", dir_.Join("notes.002").c_str()), 0);
  ASSERT_EQ(symlink("notes.txt", dir_.Join("NOTES.003").c_str()), 0);
#endif
  struct Case {
    const char* name;
    bool exists;
    bool taken;
  } cases[] = {
      {"NOTES.TXT", true, true},   {"NOTES.001", false, true}, {"NOTES.004", false, false},
      {"NOSUCH\\X", false, false},
#ifndef _WIN32
      {"NOTES.002", false, true},  {"NOTES.003", true, true},  {"*.00?", true, true},
#endif
  };
  for (const auto& c : cases) {
    EXPECT_EQ(common::FileExists(c.name), c.exists) << c.name;
    EXPECT_EQ(common::FileNameTaken(c.name), c.taken) << c.name;
  }
}

#ifndef _WIN32
// A folder one may enter but not read, on a POSIX host that cannot hold it
// (with neither O_PATH nor O_SEARCH): the refusal leaves its names to be found
// by path, where the refused listing leaves the test of the exact name, and
// the files made in it are made there.
TEST_F(HostLookupTest, AFolderTheHostCannotHoldIsLookedUpByPath) {
  dir_.Write("NOTES.TXT", "a\r\n");
  dir_.Write("NOTES.002", "");
  FaultyHostFiles host;
  platform::UseHostFiles(&host);
  host.FailCall(HostCall::kOpenFolder, EACCES);
  for (int nth = 1; nth <= 4; ++nth) host.FailCall(HostCall::kList, EACCES, nth);
  common::HoldFolderOf("notes.txt");
  EXPECT_FALSE(common::FileNameTaken("NOTES.001"));
  EXPECT_TRUE(common::FileNameTaken("NOTES.002"));
  common::OpenFile("NOTES.001", 2, common::FileMode::kNewOutput);
  common::WriteLine(2, "new");
  common::CloseAllFiles();
  EXPECT_EQ(dir_.Read("NOTES.001"), "new\r\n");
}
#endif

// A new output never empties or writes through what holds its name, even
// when that appeared after the caller's check.
TEST_F(HostLookupTest, NewOutputIsCreatedExclusively) {
  dir_.Write("KEEP.TXT", "keep");
  for (const char* name : {"KEEP.TXT", "keep.txt"}) {
    EXPECT_EQ(FatalNumber([name] { common::OpenFile(name, 2, common::FileMode::kNewOutput); }), 58)
        << name;
    EXPECT_NE(out_.find("at address 0010:0002"), std::string::npos) << out_;
  }
  EXPECT_EQ(dir_.Read("KEEP.TXT"), "keep");

  common::OpenFile("new.txt", 2, common::FileMode::kNewOutput);
  common::WriteLine(2, "fresh");
  common::CloseFiles({2});
  EXPECT_EQ(dir_.Read("NEW.TXT"), "fresh\r\n");
}

// A host of many drives: D: has a root and a current directory of its own;
// a drive the host lacks is error 68 before anything else about the name,
// and a component the host keeps for a device is refused before any lookup.
TEST_F(HostLookupTest, DrivesAndDeviceNamesAreTheHostsToGive) {
  dir_.MakeFolders("d/work");
  dir_.Write("d/top.txt", "top\r\n");
  dir_.Write("d/work/notes.txt", "notes\r\n");
  host_.AddDrive('D', dir_.Join("d/"), dir_.Join("d/work"));
  host_.ReserveName("NUL");
  platform::UseHostFiles(&host_);
  EXPECT_EQ(ReadAllLines("d:notes.txt"), std::vector<std::string>{"notes"});
  EXPECT_EQ(ReadAllLines("D:\\TOP.TXT"), std::vector<std::string>{"top"});
  EXPECT_EQ(ReadAllLines("d:..\\top.txt"), std::vector<std::string>{"top"});
  EXPECT_TRUE(common::FileExists("D:\\WORK\\NOTES.TXT"));
  EXPECT_EQ(
      FatalNumber([] { common::OpenFile("D:..\\..\\TOP.TXT", 1, common::FileMode::kLineInput); }),
      64);
  EXPECT_EQ(FatalNumber([] { common::FileExists("E:A:B"); }), 68);
  const size_t callsBefore = host_.calls().size();
  EXPECT_EQ(FatalNumber([] { common::FileExists("D:NUL"); }), 64);
  EXPECT_EQ(FatalNumber([] { common::OpenFile("NUL\\X", 2, common::FileMode::kOutput); }), 64);
  EXPECT_EQ(host_.calls().size(), callsBefore);
}

TEST_F(HostLookupTest, WorkingDirectoryNeedsNoDosForm) {
  std::string deep = ".hidden.dir";
  dir_.MakeFolders(deep);
  dir_.Write(".hidden.dir/up.txt", "up\r\n");
  for (int i = 0; i < 3; ++i) {
    deep += '/';
    deep.append(60, 'd');
    deep += ".v1.2";
  }
  dir_.MakeFolders(deep);
  std::filesystem::current_path(HostPath(dir_.Join(deep)));
  common::OpenFile("here.txt", 2, common::FileMode::kOutput);
  common::WriteLine(2, "here");
  common::CloseFiles({2});
  EXPECT_TRUE(common::FileExists("HERE.TXT"));
  EXPECT_EQ(ReadAllLines("here.txt"), std::vector<std::string>{"here"});
  EXPECT_EQ(ReadAllLines("..\\..\\..\\up.txt"), std::vector<std::string>{"up"});
  EXPECT_TRUE(common::FileExists("../../../UP.TXT"));
}

}  // namespace

#ifndef _WIN32

// Symbolic links met by the exists test, the taken-name test and the
// creation of new files: a link to an ordinary file is one, a link to a
// folder leads into it, and nothing is ever created at a link's target.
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

#endif  // _WIN32
