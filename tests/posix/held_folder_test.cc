// The folder a run makes its files in is the one the input was found in, as
// typed, held for the whole run: folders whose names differ only in case
// beside it, and one renamed and replaced by a link mid-run, change nothing;
// its listing is read once, and again only after the folder changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "converter/lowfold.h"
#include "platform/process.h"
#include "platform/testing.h"
#include "splitter/segmit.h"
#include "tests/support/faulty_host_files.h"
#include "tests/support/programs.h"
#include "tests/support/run_program.h"
#include "tests/support/test_files.h"
#include "tests/support/test_services.h"

namespace {

std::vector<std::string> EntriesOf(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Both programs on sub/'s file among twins of sub/: what they make goes
// into sub/, the twins are left as they were, and an entry of sub/ itself
// in another case still refuses the run.
TEST(HeldFolderRun, FilesAreMadeInTheFolderFoundAsTyped) {
  struct Case {
    std::vector<std::string> entries;  // besides sub/ and its input; "/" ends a folder
    int crowd;  // files of other names in sub/, so many that each name is looked up
    int exitCode;
    std::vector<std::string> made;  // in sub/
  } cases[] = {
      {{"SUB/"}, 0, 0, {"NOTES.001", "NOTES.002", "NOTES.003", "MENU.TXT"}},
      {{"Sub/"}, 0, 0, {"NOTES.001", "NOTES.002", "NOTES.003", "MENU.TXT"}},
      {{"SUB/NOTES.001", "SUB/MENU.TXT"},
       0,
       0,
       {"NOTES.001", "NOTES.002", "NOTES.003", "MENU.TXT"}},
      {{"SUB/", "sub/notes.002", "sub/Menu.txt"}, 0, 1, {}},
      {{"SUB/NOTES.001", "SUB/MENU.TXT"},
       3000,
       0,
       {"NOTES.001", "NOTES.002", "NOTES.003", "MENU.TXT"}},
      {{"SUB/", "sub/notes.002", "sub/Menu.txt"}, 3000, 1, {}},
  };
  for (const Case& c : cases) {
    for (const Program& program : kPrograms) {
      const bool splits = std::string(program.name) == "segmit";
      ScratchDir dir;
      dir.MakeFolders("sub");
      dir.Write("sub/notes.txt", NumberedLines(9));
      dir.Write("sub/menu.doc", "\xC9\xCD\xBB\r\n");
      for (const std::string& entry : c.entries) {
        if (entry.back() == '/') {
          dir.MakeFolders(entry);
        } else {
          dir.MakeFolders(entry.substr(0, entry.rfind('/')));
          dir.Write(entry, "keep");
        }
      }
      for (int i = 0; i < c.crowd; ++i) dir.Write("sub/many" + std::to_string(i) + ".dat", "");
      std::vector<std::string> twins;
      for (const char* folder : {"SUB", "Sub"})
        if (dir.Has(folder)) twins.push_back(folder);
      std::vector<std::vector<std::string>> twinsBefore;
      for (const std::string& twin : twins) twinsBefore.push_back(EntriesOf(dir.Join(twin)));
      const std::string what = std::string(program.name) + " with " + c.entries[0];
      ProgramRun run = RunProgram(program.path,
                                  splits ? std::vector<std::string>{"sub/notes.txt", "3"}
                                         : std::vector<std::string>{"sub/menu.doc"},
                                  dir.path());
      EXPECT_EQ(run.exitCode, c.exitCode) << what << ": " << run.output;
      for (const std::string& name : c.made) {
        if (splits == (name != "MENU.TXT")) {
          EXPECT_TRUE(dir.Has("sub/" + name)) << what << name;
        }
      }
      for (size_t i = 0; i < twins.size(); ++i)
        EXPECT_EQ(EntriesOf(dir.Join(twins[i])), twinsBefore[i]) << what << twins[i];
      if (c.exitCode == 1) {
        EXPECT_NE(run.output.find(splits ? "SUB/NOTES.002 already exists - process aborted."
                                         : "SUB/MENU.TXT already exists!"),
                  std::string::npos)
            << what << ": " << run.output;
        EXPECT_EQ(EntriesOf(dir.Join("sub")).size(), 4u + static_cast<size_t>(c.crowd)) << what;
      }
    }
  }
}

// The main routines in this process, the file services going through the
// fake host.
class HeldFolderTest : public ServicesTest {
 protected:
  int RunWithTail(std::vector<std::string> args) {
    const bool splits = args[0] == "segmit";
    common::SetModuleName(splits ? "SEGMIT  " : "LOWFOLD ");
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    platform::StartPlatform(static_cast<int>(argv.size()), argv.data());
    platform::UseTestConsole(true, true, &out_);
    platform::UseTestStderr(&err_);
    platform::UseHostFiles(&host_);
    const int code = splits ? ExitCodeOf([] { splitter::RunSegmit(); })
                            : ExitCodeOf([] { converter::RunLowfold(); });
    platform::UseTestStderr(nullptr);
    return code;
  }
  FaultyHostFiles host_;
  std::string err_;
};

// sub/ renamed and a link to elsewhere/ put in its place after the check
// (before the last part's or the output's create): every file still goes
// into the folder that was checked, and nothing reaches elsewhere/.
TEST_F(HeldFolderTest, AFolderSwappedForALinkMidRunKeepsTheFiles) {
  struct Case {
    std::vector<std::string> args;
    int swapAtCreate;
    std::vector<std::string> made;
  } cases[] = {
      {{"segmit", "sub/notes.txt", "3"}, 2, {"NOTES.001", "NOTES.002", "NOTES.003"}},
      {{"lowfold", "sub/menu.doc"}, 1, {"MENU.TXT"}},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    InDirectory in(dir.path());
    dir.MakeFolders("sub");
    dir.MakeFolders("elsewhere");
    dir.Write("sub/notes.txt", NumberedLines(9));
    dir.Write("sub/menu.doc", "\xC9\xCD\xBB\r\n");
    host_ = FaultyHostFiles();
    host_.SwapFolder(dir.Join("sub"), dir.Join("elsewhere"), HostCall::kCreate, c.swapAtCreate);
    EXPECT_EQ(RunWithTail(c.args), 0) << c.args[0] << ": " << out_;
    for (const std::string& name : c.made) EXPECT_TRUE(dir.Has("sub.old/" + name)) << name;
    EXPECT_TRUE(EntriesOf(dir.Join("elsewhere")).empty()) << c.args[0];
    common::CloseAllFiles();
  }
}

// sub/ renamed and a new sub/ with another input made in its place while
// the input's open (segmit's for the count) is under way: the input is
// opened in the folder the run holds, where its outputs go, so what it
// makes there is made from the file beside it.
TEST_F(HeldFolderTest, TheInputIsOpenedInTheFolderItsOutputsGoTo) {
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string text;
    std::string otherText;  // the input in the new sub/
    std::vector<std::pair<std::string, std::string>> made;
  } cases[] = {
      {{"segmit", "sub/notes.txt", "3"},
       "notes.txt",
       "1\r\n2\r\n3\r\n",
       "7\r\n8\r\n9\r\n",
       {{"NOTES.001", "1\r\n"}, {"NOTES.002", "2\r\n"}, {"NOTES.003", "3\r\n"}}},
      {{"lowfold", "sub/menu.doc"},
       "menu.doc",
       "\xC9\xCD\xBB\r\n",
       "plain\r\n",
       {{"MENU.TXT", "+=+\r\n"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    ScratchDir dir;
    InDirectory in(dir.path());
    dir.MakeFolders("sub");
    dir.Write("sub/" + c.input, c.text);
    host_ = FaultyHostFiles();
    host_.ChangeBefore(HostCall::kOpen, [&] {
      std::filesystem::rename(HostPath(dir.Join("sub")), HostPath(dir.Join("sub.old")));
      dir.MakeFolders("sub");
      dir.Write("sub/" + c.input, c.otherText);
    });
    EXPECT_EQ(RunWithTail(c.args), 0) << out_;
    for (const auto& [name, contents] : c.made)
      EXPECT_EQ(dir.Has("sub.old/" + name) ? dir.Read("sub.old/" + name) : "(none)", contents)
          << name;
    EXPECT_EQ(EntriesOf(dir.Join("sub")), std::vector<std::string>{c.input});
    common::CloseAllFiles();
  }
}

// Another program makes notes.002 while the create of NOTES.001 is under
// way, or menu.txt while that of MENU.TXT is: the twin is seen, whether the
// folder is listed or its names looked up one by one, and the run ends in
// error 58, the line naming what it made.
TEST_F(HeldFolderTest, ATwinMadeWhileACreateIsUnderWayIsSeen) {
  const std::string exists = platform::HostErrorWords(EEXIST);
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string twin;
    std::string error;
    std::vector<std::string> entries;
  } cases[] = {
      {{"segmit", "sub/notes.txt", "3"},
       "notes.txt",
       "notes.002",
       "segmit: cannot create SUB/NOTES.002: " + exists +
           " (error 58 at 0010:0002); SUB/NOTES.001 is whole\n",
       {"NOTES.001", "notes.002", "notes.txt"}},
      {{"lowfold", "sub/menu.doc"},
       "menu.doc",
       "menu.txt",
       "lowfold: cannot create SUB/MENU.TXT: another entry took its name in another case (error "
       "58 at 0010:0002); SUB/MENU.TXT is incomplete\n",
       {"MENU.TXT", "menu.doc", "menu.txt"}},
  };
  for (const Case& c : cases) {
    for (bool large : {false, true}) {
      SCOPED_TRACE(c.args[0] + (large ? ", names looked up" : ", folder listed"));
      ScratchDir dir;
      InDirectory in(dir.path());
      dir.MakeFolders("sub");
      dir.Write("sub/" + c.input, NumberedLines(9));
      host_ = FaultyHostFiles();
      if (large) host_.ReportFoldersLarge();
      host_.ChangeBefore(HostCall::kCreate, [&] { dir.Write("sub/" + c.twin, "theirs"); });
      err_.clear();
      EXPECT_EQ(RunWithTail(c.args), 255) << out_;
      EXPECT_EQ(err_, c.error);
      EXPECT_EQ(EntriesOf(dir.Join("sub")), c.entries);
      EXPECT_EQ(dir.Read("sub/" + c.twin), "theirs");
      common::CloseAllFiles();
    }
  }
}

// A split into 16 reads the folder once for all the part names, and after
// each create once more (in a folder this small a listing costs less than
// a look-up of each case of the name), for a twin made meanwhile. An entry
// of a part's name in another case that appears after the check (right
// before part 2's copy) changes the folder: it is read again, and that
// part's create is refused with error 58.
TEST_F(HeldFolderTest, TheFolderIsListedOnceAndAgainAfterItChanged) {
  dir_.MakeFolders("sub");
  dir_.Write("sub/notes.txt", NumberedLines(32));
  EXPECT_EQ(RunWithTail({"segmit", "sub/notes.txt", "16"}), 0) << out_;
  EXPECT_EQ(host_.CountOf(HostCall::kList), 1 + 16);
  EXPECT_TRUE(dir_.Has("sub/NOTES.016"));

  ScratchDir dir;
  InDirectory in(dir.path());
  dir.MakeFolders("sub");
  dir.Write("sub/notes.txt", NumberedLines(9));
  host_ = FaultyHostFiles();
  host_.AddEntry(dir.Join("sub/notes.003"), HostCall::kSeek, 2);
  EXPECT_EQ(RunWithTail({"segmit", "sub/notes.txt", "3"}), 255);
  EXPECT_EQ(err_, "segmit: cannot create SUB/NOTES.003: " +
                      std::string(platform::HostErrorWords(EEXIST)) +
                      " (error 58 at 0010:0002); SUB/NOTES.001 and SUB/NOTES.002 are whole\n");
  EXPECT_EQ(host_.CountOf(HostCall::kList), 1 + 2 + 1);
  EXPECT_EQ(EntriesOf(dir.Join("sub")),
            (std::vector<std::string>{"NOTES.001", "NOTES.002", "notes.003", "notes.txt"}));
  common::CloseAllFiles();
}

// An input typed in another case than its entry, in a folder so large
// that the made names are looked up one by one: its one listing answers
// the exists test and every open of it, while the folder stays as it was.
TEST_F(HeldFolderTest, AnInputTypedInAnotherCaseListsItsFolderOnce) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"segmit", "sub/NOTES.TXT", "3"},
        std::vector<std::string>{"lowfold", "sub/MENU.DOC"}}) {
    SCOPED_TRACE(args[0]);
    ScratchDir dir;
    InDirectory in(dir.path());
    dir.MakeFolders("sub");
    dir.Write("sub/notes.txt", NumberedLines(9));
    dir.Write("sub/menu.doc", "\xC9\xCD\xBB\r\n");
    host_ = FaultyHostFiles();
    host_.ReportFoldersLarge();
    EXPECT_EQ(RunWithTail(args), 0) << out_;
    EXPECT_EQ(host_.CountOf(HostCall::kList), 1);
    EXPECT_TRUE(dir.Has(args[0] == "segmit" ? "sub/NOTES.003" : "sub/MENU.TXT"));
    common::CloseAllFiles();
  }
}

}  // namespace
