// End-to-end runs of both programs on what only Windows has: device names,
// files that other programs hold, drives, a full device and files past
// 2 GiB. Each failure is checked to the byte, on standard output and on
// the one line of standard error.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/host_files.h"
#include "platform/windows/host_errors.h"
#include "tests/support/programs.h"
#include "tests/support/run_program.h"
#include "tests/support/test_files.h"
#include "tests/support/windows/run_windows.h"

namespace {

// High bytes on every line, for lowfold to fold.
const std::string kFrame = " \xC9\xCD\xBB";

std::string TwoDigits(int number) {
  return std::string(1, static_cast<char>('0' + number / 10)) +
         static_cast<char>('0' + number % 10);
}

std::string Report(const Program& program, int number, const std::string& address) {
  return ReportStart(program, number) + address + "\r\n";
}

std::string ErrorLine(const Program& program, int number, const std::string& meaning,
                      const std::string& address) {
  return std::string(program.name) + ": error " + TwoDigits(number) + " (" + meaning + ") at " +
         address + "\r\n";
}

// The line for a failure the host reported: the file and Windows' own
// words for `code`, not the C library's "Unknown error".
std::string HostErrorLine(const Program& program, const std::string& subject, unsigned long code,
                          int number, const std::string& address) {
  const std::string words = platform::HostErrorWords(platform::HostErrorFromWindows(code));
  EXPECT_NE(words, "Unknown error");
  return std::string(program.name) + ": cannot " + subject + ": " + words + " (error " +
         TwoDigits(number) + " at " + address + ")\r\n";
}

// Device names in any case and with any extension, in any component, and
// the characters Windows forbids in names: refused at the exists test,
// before anything is opened (address 0019), so no device is ever read or
// written and nothing is created. Standard error names the name and why.
TEST(WindowsNamesRun, DeviceNamesAndForbiddenCharactersAreError64AtOnce) {
  const std::string device = "a device's name";
  const std::string cannotHold = "a DOS name cannot hold ";
  struct Case {
    const char* name;
    std::string rule;
  } cases[] = {{"con", device},
               {"CON.TXT", device},
               {"nul", device},
               {"Nul.Doc", device},
               {"aux", device},
               {"prn.txt", device},
               {"com1", device},
               {"COM9.DOC", device},
               {"lpt1", device},
               {"lpt9.001", device},
               {"com\xFD", device},
               {"conin$", device},
               {"CONOUT$", device},
               {"sub\\nul.txt", device},
               {"nul\\notes.txt", device},
               {"a<b", cannotHold + "<"},
               {"a>b", cannotHold + ">"},
               {"a|b", cannotHold + "|"},
               {"a\"b", "a DOS name cannot hold a blank or a double quote"},
               {"\"notes.txt\"", "a DOS name cannot hold a blank or a double quote"},
               {"ab:c", cannotHold + ":"}};
  for (const Program& program : kPrograms) {
    for (const Case& c : cases) {
      ScratchDir dir;
      dir.Write("notes.txt", NumberedLines(3, 1, kFrame));
      dir.MakeFolders("sub");
      const std::vector<std::string> before = dir.List();
      ProgramRun run = RunProgram(program.path, {c.name}, dir.path());
      EXPECT_EQ(run.exitCode, 255) << program.name << " " << c.name;
      EXPECT_EQ(run.output, Report(program, 64, "0019:0000")) << program.name << " " << c.name;
      // Redirected, standard error is in the console's code page, 437 here:
      // com\xFD keeps its superscript two's byte.
      EXPECT_EQ(run.errors, std::string(program.name) + ": bad file name " + c.name + ": " +
                                c.rule + " (error 64 at 0019:0000)\r\n");
      EXPECT_EQ(dir.List(), before) << program.name << " " << c.name;
    }
  }
}

// The input held by another program: error 70 at the open, and nothing
// of it or beside it changes.
TEST(WindowsNamesRun, AnInputHeldWithoutSharingIsError70) {
  for (const Program& program : kPrograms) {
    ScratchDir dir;
    dir.Write("menu.doc", NumberedLines(9, 1, kFrame));
    ProgramRun run;
    {
      HeldFile held(dir.Join("menu.doc"));
      ASSERT_TRUE(held.held());
      run = RunProgram(program.path, {"menu.doc"}, dir.path());
    }
    EXPECT_EQ(run.exitCode, 255) << program.name;
    const std::string report = Report(program, 70, "0010:0001");
    ASSERT_GE(run.output.size(), report.size()) << run.output;
    EXPECT_EQ(run.output.substr(run.output.size() - report.size()), report);
    EXPECT_EQ(run.errors,
              HostErrorLine(program, "open MENU.DOC", ERROR_SHARING_VIOLATION, 70, "0010:0001"));
    EXPECT_EQ(dir.List(), std::vector<std::string>{"menu.doc"});
    EXPECT_EQ(dir.Read("menu.doc"), NumberedLines(9, 1, kFrame));
  }
}

// A log of both streams reads in one code page: the name standard error
// gives is in the bytes the console text has it in (code page 437, which
// the tests' runs without a console have for their OEM code page).
TEST(WindowsNamesRun, RedirectedStandardErrorIsInTheConsoleTextsCodePage) {
  ASSERT_EQ(GetOEMCP(), 437u) << "the runs' code page, which the bytes below are in";
  ScratchDir dir;
  dir.Write("cr\x8Ame.log", NumberedLines(3));
  const std::string log = dir.Join("log.txt");
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE file = CreateFileW(HostPath(log).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                            CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  ProgramRun run;
  {
    HeldFile held(dir.Join("cr\x8Ame.log"));
    ASSERT_TRUE(held.held());
    run = RunWithOutput(kSegmit.path, {"cr\x8Ame.log", "2"}, dir.path(), file);
  }
  CloseHandle(file);
  EXPECT_EQ(run.exitCode, 255);
  EXPECT_EQ(dir.Read("log.txt"), "Counting lines in CR\x8AME.LOG - please stand by . . . " +
                                     Report(kSegmit, 70, "0010:0001"));
  EXPECT_EQ(run.errors,
            HostErrorLine(kSegmit, "open CR\x8AME.LOG", ERROR_SHARING_VIOLATION, 70, "0010:0001"));
}

// What Windows adds to the ways a name can be taken: a folder, a hidden
// read-only file, a file another program holds. The run refuses before it
// creates anything and leaves the holder as it was.
TEST(WindowsNamesRun, NamesTakenTheWindowsWaysAreRefused) {
  struct Holder {
    const char* what;
    void (*make)(const ScratchDir& dir, const std::string& name);
  } holders[] = {
      {"a folder",
       [](const ScratchDir& dir, const std::string& name) {
         CreateDirectoryW(HostPath(dir.Join(name)).c_str(), nullptr);
       }},
      {"a hidden read-only file",
       [](const ScratchDir& dir, const std::string& name) {
         dir.Write(name, "keep");
         SetFileAttributesW(HostPath(dir.Join(name)).c_str(),
                            FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
       }},
      {"a held file",
       [](const ScratchDir& dir, const std::string& name) { dir.Write(name, "keep"); }},
  };
  struct Refusal {
    const Program& program;
    std::vector<std::string> args;
    std::string taken;
    std::string output;
  } refusals[] = {
      {kSegmit,
       {"menu.doc", "3"},
       "MENU.002",
       "Counting lines in MENU.DOC - please stand by . . . \r\nMENU.002 already exists - process "
       "aborted.\r\n"},
      {kLowfold,
       {"menu.doc"},
       "MENU.TXT",
       "MENU.TXT already exists!\r\nDelete or rename before converting.\r\n\r\n"},
  };
  for (const Refusal& refusal : refusals) {
    for (const Holder& holder : holders) {
      ScratchDir dir;
      dir.Write("menu.doc", NumberedLines(9, 1, kFrame));
      holder.make(dir, refusal.taken);
      const std::vector<std::string> before = dir.List();
      ProgramRun run;
      {
        HeldFile held(dir.Join(refusal.taken));
        run = RunProgram(refusal.program.path, refusal.args, dir.path());
      }
      EXPECT_EQ(run.exitCode, 1) << refusal.taken << " held by " << holder.what;
      EXPECT_EQ(run.output, refusal.output) << refusal.taken << " held by " << holder.what;
      EXPECT_EQ(dir.List(), before) << refusal.taken << " held by " << holder.what;
    }
  }
}

bool HasDrive(char letter) {
  const wchar_t root[] = {static_cast<wchar_t>(letter), L':', L'\\', L'\0'};
  return GetDriveTypeW(root) != DRIVE_NO_ROOT_DIR;
}

// The drive's own current directory is its "=D:" variable, which a run
// inherits: set for the life of the object.
class DriveDirectory {
 public:
  DriveDirectory(char letter, const std::string& path) : name_{L'=', wchar_t(letter), L':', 0} {
    SetEnvironmentVariableW(name_, HostPath(path).c_str());
  }
  ~DriveDirectory() { SetEnvironmentVariableW(name_, nullptr); }
  DriveDirectory(const DriveDirectory&) = delete;
  DriveDirectory& operator=(const DriveDirectory&) = delete;

 private:
  wchar_t name_[4];
};

// Drive letters mean what they say: another drive with its own current
// directory, another drive's root, a climb out of this folder; a drive
// that is not there is error 68, as on Linux.
TEST(WindowsDrivesRun, DrivesAndBackslashesAreReal) {
  ScratchDir here;
  here.MakeFolders("sub");
  here.Write("up.doc", NumberedLines(2, 1, kFrame));
  ProgramRun up = RunProgram(LOWFOLD_PATH, {"..\\up.doc"}, here.Join("sub"));
  EXPECT_EQ(up.exitCode, 0) << up.output;
  EXPECT_TRUE(here.Has("UP.TXT"));

  char missing = 'Z';
  while (missing > 'A' && HasDrive(missing)) --missing;
  ProgramRun none = RunProgram(SEGMIT_PATH, {std::string(1, missing) + ":NOTES.TXT"}, here.path());
  EXPECT_EQ(none.exitCode, 255);
  EXPECT_EQ(none.output, Report(kSegmit, 68, "0019:0000"));
  EXPECT_EQ(none.errors, ErrorLine(kSegmit, 68, "no such drive", "0019:0000"));

  if (!HasDrive('D')) GTEST_SKIP() << "no drive D: to run on (tests/run-windows maps one)";
  const std::string folder = "D:\\TU" + std::to_string(GetCurrentProcessId() % 100000);
  ASSERT_TRUE(CreateDirectoryW(HostPath(folder).c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(HostPath(folder + "\\DOCS").c_str(), nullptr));
  HANDLE file = CreateFileW(HostPath(folder + "\\NOTES.TXT").c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_NEW, 0, nullptr);
  const std::string notes = NumberedLines(4, 1, kFrame);
  DWORD written = 0;
  WriteFile(file, notes.data(), static_cast<DWORD>(notes.size()), &written, nullptr);
  CloseHandle(file);
  {
    DriveDirectory current('D', folder);
    ProgramRun split = RunProgram(SEGMIT_PATH, {"d:notes.txt", "2"}, here.path());
    EXPECT_EQ(split.exitCode, 0) << split.output;
    EXPECT_NE(split.output.find("Finished!"), std::string::npos) << split.output;
  }
  for (const char* part : {"\\NOTES.001", "\\NOTES.002"})
    EXPECT_NE(GetFileAttributesW(HostPath(folder + part).c_str()), INVALID_FILE_ATTRIBUTES) << part;
  EXPECT_EQ(here.List(), (std::vector<std::string>{"UP.TXT", "sub", "up.doc"}));

  file = CreateFileW(HostPath(folder + "\\DOCS\\MENU.DOC").c_str(), GENERIC_WRITE, 0, nullptr,
                     CREATE_NEW, 0, nullptr);
  WriteFile(file, notes.data(), static_cast<DWORD>(notes.size()), &written, nullptr);
  CloseHandle(file);
  ProgramRun fold = RunProgram(LOWFOLD_PATH, {folder + "\\DOCS\\MENU.DOC"}, here.path());
  EXPECT_EQ(fold.exitCode, 0) << fold.output;
  EXPECT_NE(GetFileAttributesW(HostPath(folder + "\\DOCS\\MENU.TXT").c_str()),
            INVALID_FILE_ATTRIBUTES);
  std::error_code ignored;
  std::filesystem::remove_all(HostPath(folder), ignored);
}

// Wine hands Linux's /dev/full to a Windows program as a device that is
// always full: the console text cannot be written, and the run says so.
TEST(WindowsFullDiskRun, StandardOutputOnAFullDeviceIsError61) {
  HANDLE full = CreateFileW(L"Z:\\dev\\full", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  if (full == INVALID_HANDLE_VALUE) GTEST_SKIP() << "no full device (only Wine has Z:\\dev\\full)";
  ScratchDir dir;
  for (const Program& program : kPrograms) {
    ProgramRun run = RunWithOutput(program.path, {}, dir.path(), full);
    EXPECT_EQ(run.exitCode, 255) << program.name;
    EXPECT_EQ(run.errors,
              HostErrorLine(program, "write standard output", ERROR_DISK_FULL, 61, "0001:0000"));
  }
  CloseHandle(full);
  EXPECT_TRUE(dir.List().empty());
}

// As on Linux: the length of an input of 2 GiB or more is no 32-bit
// position, error 63, before any part is made; the line says the file is
// too large for segmit.
TEST(WindowsLargeFileRun, AnInputOf2GiBIsError63) {
  ScratchDir dir;
  dir.WriteAt("BIG.TXT", int64_t{1} << 31, "ab\r\n");
  ProgramRun run = RunProgram(SEGMIT_PATH, {"big.txt", "3"}, dir.path());
  EXPECT_EQ(run.exitCode, 255);
  EXPECT_EQ(run.output, "Counting lines in BIG.TXT - please stand by . . . " +
                            Report(kSegmit, 63, "0016:0001"));
  EXPECT_EQ(run.errors,
            "segmit: cannot read big.txt: too large for segmit, which takes files under 2 GiB, "
            "2,147,483,648 bytes (error 63 at 0016:0001)\r\n");
  EXPECT_EQ(dir.List(), std::vector<std::string>{"BIG.TXT"});
}

}  // namespace
