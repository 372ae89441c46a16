// The fatal report's line on standard error names the file whatever the
// failure, a file that appeared under an output name after the check
// included, and tells the host's own words for it.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

#include "common/failure.h"
#include "common/files.h"
#include "platform/host_files.h"
#include "platform/process.h"
#include "platform/testing.h"
#include "tests/support/test_services.h"

namespace {

class ErrorLineTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    platform::UseTestStderr(&err_);
  }
  void TearDown() override {
    platform::UseTestStderr(nullptr);
    ServicesTest::TearDown();
  }
  std::string err_;
};

TEST_F(ErrorLineTest, FileThatAppearedUnderAnOutputNameIsNamed) {
  dir_.Write("NOTES.001", "keep");
  EXPECT_EQ(ExitCodeOf([] { common::OpenFile("NOTES.001", 2, common::FileMode::kNewOutput); }),
            255);
  EXPECT_EQ(err_, std::string("segmit: cannot create NOTES.001: ") +
                      platform::HostErrorWords(EEXIST) + " (error 58 at 0010:0002)" + kHostLineEnd);
  EXPECT_EQ(dir_.Read("NOTES.001"), "keep");
}

// When the host refused, the line on standard error names the file and the
// host's own words; standard output keeps the report as it was.
TEST_F(ErrorLineTest, StandardErrorTellsWhatTheHostSaid) {
  dir_.Write("A.TXT", "a\r\nb\r\n");
  std::string line;
  struct Case {
    HostCall call;
    int error;
    std::function<void()> body;
    const char* location;
    const char* errorLine;  // then the host's line end
  } cases[] = {
      {HostCall::kCreate, EACCES,
       [] { common::OpenFile("NOTES.001", 2, common::FileMode::kNewOutput); },
       "67 occurred in "
       "module SEGMIT   at address 0010:0002",
       "segmit: cannot create NOTES.001: Permission denied (error 67 at 0010:0002)"},
      {HostCall::kRead, EIO,
       [&] {
         common::OpenFile("A.TXT", 1, common::FileMode::kLineInput);
         common::ReadLine(1, line);
       },
       "57 occurred in module SEGMIT   at address 0011:0001",
       "segmit: cannot read A.TXT: Input/output error (error 57 at 0011:0001)"},
      {HostCall::kWrite, ENOSPC,
       [] {
         common::OpenFile("O.TXT", 2, common::FileMode::kOutput);
         common::WriteLine(2, "x");
         common::CloseFiles({2});
       },
       "61 occurred in module SEGMIT   at address 0018:0002",
       "segmit: cannot write O.TXT: No space left on device (error 61 at 0018:0002); O.TXT is "
       "incomplete"},
  };
  for (const Case& c : cases) {
    FaultyHostFiles host;
    platform::UseHostFiles(&host);
    host.FailCall(c.call, c.error);
    err_.clear();
    FatalNumber(c.body);
    EXPECT_EQ(out_, std::string("\r\nError ") + c.location + "\r\n");
    EXPECT_EQ(err_, c.errorLine + std::string(kHostLineEnd));
    platform::UseHostFiles(nullptr);
  }
  // A later failure of the run's own making says nothing of the host.
  err_.clear();
  FatalNumber([] { common::FatalError(61, common::FailedOp::kWriteLine, 2); });
  EXPECT_EQ(err_, "segmit: error 61 (disk full) at 0012:0002" + std::string(kHostLineEnd));
}

// A lookup the host cannot answer ends in the report with the host's words,
// never in "not found" or "free": a failed stat of the exists test, a failed
// listing of the held folder. Only no such entry is not found, and a held
// folder that may be entered but not read (its listing refused with EACCES)
// is looked up name by name, in every letter case.
TEST_F(ErrorLineTest, ALookupTheHostCannotAnswerEndsInTheReport) {
  dir_.Write("NOTES.TXT", "a\r\n");
  dir_.Write("notes.002", "");
  const auto words = [](int error) { return std::string(platform::HostErrorWords(error)); };
  struct Case {
    HostCall call;
    int error;
    std::function<bool()> body;
    std::string errorLine;  // then the host's line end; empty: no report, `answer`
    bool answer;
  } cases[] = {
      {HostCall::kStatus, EIO, [] { return common::FileExists("notes.txt"); },
       "segmit: cannot find NOTES.TXT: " + words(EIO) + " (error 57 at 0019:0000)", false},
      {HostCall::kStatus, EACCES, [] { return common::FileExists("notes.txt"); },
       "segmit: cannot find NOTES.TXT: " + words(EACCES) + " (error 75 at 0019:0000)", false},
      {HostCall::kList, EIO,
       [] {
         common::HoldFolderOf("notes.txt");
         return common::FileNameTaken("NOTES.001");
       },
       "segmit: cannot find NOTES.001: " + words(EIO) + " (error 57 at 0019:0000)", false},
      {HostCall::kList, EACCES,
       [] {
         common::HoldFolderOf("notes.txt");
         return !common::FileNameTaken("NOTES.001") && common::FileNameTaken("NOTES.002");
       },
       "", true},
  };
  for (const Case& c : cases) {
    // A host that finds names in any case looks them up, never lists.
    if (c.call == HostCall::kList && platform::HostFindsNamesIgnoringCase()) continue;
    FaultyHostFiles host;
    platform::UseHostFiles(&host);
    host.FailCall(c.call, c.error);
    err_.clear();
    if (c.errorLine.empty()) {
      EXPECT_EQ(c.body(), c.answer) << c.error;
    } else {
      EXPECT_NE(FatalNumber(c.body), -1) << c.error;
      EXPECT_EQ(err_, c.errorLine + kHostLineEnd);
    }
    common::CloseAllFiles();
    platform::UseHostFiles(nullptr);
  }
}

// The line ends with what the run leaves: the output cut short, and the
// parts closed before it, shortly when there are many. Every file stays.
TEST_F(ErrorLineTest, TheLineEndsWithTheFilesLeftIncompleteAndWhole) {
  struct Case {
    int wholeParts;
    bool longLine;  // the input fails instead of the last part's write-out
    const char* errorLine;
  } cases[] = {
      {0, true, "segmit: error 05 (line over 32,767 bytes) at 0011:0001; NOTES.001 is incomplete"},
      {1, false,
       "segmit: cannot write NOTES.002: No space left on device (error 61 at 0018:0002); "
       "NOTES.002 is incomplete, NOTES.001 is whole"},
      {2, false,
       "segmit: cannot write NOTES.003: No space left on device (error 61 at 0018:0002); "
       "NOTES.003 is incomplete, NOTES.001 and NOTES.002 are whole"},
      {4, true,
       "segmit: error 05 (line over 32,767 bytes) at 0011:0001; NOTES.005 is incomplete, "
       "NOTES.001 to NOTES.004 are whole"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.errorLine);
    ScratchDir dir;
    InDirectory in(dir.path());
    dir.Write("IN.TXT", "a\r\n" + std::string(40000, 'x') + "\r\n");
    FaultyHostFiles host;
    platform::UseHostFiles(&host);
    common::SetModuleName("SEGMIT  ");
    err_.clear();
    const int parts = c.wholeParts + 1;
    FatalNumber([&] {
      std::string line;
      common::OpenFile("IN.TXT", 1, common::FileMode::kLineInput);
      for (int part = 1; part <= parts; ++part) {
        const std::string name = "NOTES.00" + std::to_string(part);
        common::OpenFile(name, 2, common::FileMode::kNewOutput);
        common::WriteLine(2, "a");
        if (part == parts && c.longLine) {
          common::ReadLine(1, line);
          common::ReadLine(1, line);  // over 32,767 bytes
        }
        if (part == parts) host.FailCall(HostCall::kWrite, ENOSPC);
        common::CloseFiles({2});
      }
    });
    EXPECT_EQ(err_, c.errorLine + std::string(kHostLineEnd));
    for (int part = 1; part <= parts; ++part)
      EXPECT_TRUE(dir.Has("NOTES.00" + std::to_string(part))) << part;
    platform::UseHostFiles(nullptr);
  }
}

// A name longer than the line keeps is cut at a whole character, and "..."
// marks the cut; one that fits is shown whole.
TEST_F(ErrorLineTest, ANameTheLineShortensIsMarkedWhereItWasCut) {
  const std::string path290 = [] {
    std::string path;
    while (path.size() < 290) path += "folder" + std::to_string(path.size()) + "/";
    return path.substr(0, 290);
  }();
  struct Case {
    std::string name;
    std::string shown;
  } cases[] = {
      {std::string(160, 'a'), std::string(160, 'a')},
      {std::string(161, 'a'), std::string(157, 'a') + "..."},
      {path290, path290.substr(0, 157) + "..."},
      // The ^A of a control byte goes whole or not at all.
      {std::string(156, 'a') + "\x01" "bbbbb", std::string(156, 'a') + "..."},
      {std::string(155, 'a') + "\x01" "bbbbb", std::string(155, 'a') + "^A..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    err_.clear();
    FatalNumber([&] {
      common::NoteBadName(c.name, "over 129 characters", 0);
      common::FatalError(64, common::FailedOp::kExists);
    });
    EXPECT_EQ(err_, "segmit: bad file name " + c.shown +
                        ": over 129 characters (error 64 at 0019:0000)" + kHostLineEnd);
  }
}

}  // namespace
