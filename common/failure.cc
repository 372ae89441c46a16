// The fatal report, and what it tells on standard error.
#include "common/failure.h"

#include <cstdlib>
#include <new>

#include "common/channels.h"
#include "common/console.h"
#include "common/dos_errors.h"
#include "common/notices.h"
#include "platform/host_files.h"
#include "platform/process.h"
#include "platform/terminal.h"

namespace common {

namespace {

constexpr int kFatalExitCode = 255;
constexpr int kBriefPauseMs = 300;
// Given back when memory runs out, so that the report, the last draw of the
// screen and the write-out of the files find the little memory they need.
constexpr size_t kReserveBytes = 256 * 1024;

char moduleName[9] = "        ";
char programName[9] = "";  // the module name in lower case, without its blanks
bool reporting = false;    // a failure while the report runs must not report again
void* reserve = nullptr;

// A name kept for the line, its control bytes already made visible. A
// longer one is cut, and "..." marks where: no shortened name passes for a
// whole one.
struct NameText {
  static constexpr std::string_view kCutMark = "...";
  char bytes[160];
  size_t length = 0;
  size_t markAt = 0;  // where the mark goes should a later character not fit
  bool cut = false;

  void Set(std::string_view name) {
    length = 0;
    markAt = 0;
    cut = false;
    Add(name);
  }
  // A name's bytes go to a terminal: a control byte as "^A", never as
  // itself. Bytes of 80h and above are code page 437 characters, which the
  // host's write turns into its own.
  void Add(std::string_view text) {
    for (char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x20 || byte == 0x7F) {
        const char shown[] = {'^', static_cast<char>(byte ^ 0x40)};
        Put({shown, 2});
      } else {
        Put({&c, 1});
      }
    }
  }
  // One character as shown, whole or not at all.
  void Put(std::string_view shown) {
    if (cut) return;
    if (length + shown.size() > sizeof bytes) {
      length = markAt;
      for (char c : kCutMark) bytes[length++] = c;
      cut = true;
      return;
    }
    for (char c : shown) bytes[length++] = c;
    if (length + kCutMark.size() <= sizeof bytes) markAt = length;
  }
  std::string_view View() const { return {bytes, length}; }
};

// The host's words behind the failure, and what was being done to which
// file ("create NOTES.001"), kept in place like the report itself.
struct HostCause {
  platform::HostError hostError;
  const char* words = nullptr;  // in place of the host's, for a cause of the services' own
  char wordsCharacter = 0;      // shown after the words; 0 for none
  bool badName = false;         // the subject is a name the rules refuse
  int errorNumber = 0;
  NameText subject;
};
HostCause cause;

// The files the run made, kept in place for the same reason.
struct LeftFiles {
  NameText incomplete;  // cut short, its channel closed by the failure
  NameText firstWhole;
  NameText lastWhole;
  int wholeCount = 0;
};
LeftFiles left;

// A report line built in place: the report must not need the heap, which
// may be what ran out.
struct ReportText {
  char bytes[1024];
  size_t length = 0;

  void Add(char c) {
    if (length < sizeof bytes) bytes[length++] = c;
  }
  void Add(std::string_view text) {
    for (char c : text) Add(c);
  }
  void AddTwoDigits(int value) {
    Add(static_cast<char>('0' + value / 10 % 10));
    Add(static_cast<char>('0' + value % 10));
  }
  void AddHexWord(uint16_t value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4) Add(kHex[(value >> shift) & 0xF]);
  }
  void AddLocation(FailedOp op, uint16_t channel) {
    AddHexWord(static_cast<uint16_t>(op));
    Add(":");
    AddHexWord(channel);
  }
  std::string_view View() const { return {bytes, length}; }
};

void AddProgramName(ReportText& line) {
  line.Add(ProgramName());
}

// "; LONG.TXT is incomplete", "; NOTES.003 is incomplete, NOTES.001 and
// NOTES.002 are whole": what the run leaves, so that a rerun can be made
// ready. Nothing when it made no file.
void AddLeftFiles(ReportText& line) {
  int incomplete = 0;
  auto addIncomplete = [&line, &incomplete](std::string_view name) {
    line.Add(incomplete == 0 ? "; " : " and ");
    line.Add(name);
    ++incomplete;
  };
  if (left.incomplete.length > 0) addIncomplete(left.incomplete.View());
  for (int channel = 1; channel <= kLastChannel; ++channel) {
    const Channel* file = OpenChannel(channel);
    if (file == nullptr || !IsOutputMode(file->mode)) continue;
    NameText name;
    name.Set(file->name);
    addIncomplete(name.View());
  }
  if (incomplete > 0) line.Add(incomplete == 1 ? " is incomplete" : " are incomplete");
  if (left.wholeCount == 0) return;
  line.Add(incomplete > 0 ? ", " : "; ");
  line.Add(left.firstWhole.View());
  if (left.wholeCount == 1) {
    line.Add(" is whole");
    return;
  }
  line.Add(left.wholeCount == 2 ? " and " : " to ");
  line.Add(left.lastWhole.View());
  line.Add(" are whole");
}

// The report's line for standard error: "segmit: cannot create NOTES.001:
// Permission denied (error 67 at 0010:0002)" when the host refused, "lowfold:
// bad file name c.v2.doc: a second dot (error 64 at 0019:0000)" for a name
// the rules refuse, else "segmit: error 05 (line over 32,767 bytes) at
// 0011:0001"; then what the run leaves. Built before the files are closed,
// which may note causes of their own.
ReportText MakeErrorLine(int errorNumber, FailedOp op, uint16_t channel) {
  ReportText line;
  AddProgramName(line);
  if (errorNumber >= 0 && (cause.hostError || cause.words != nullptr) &&
      cause.errorNumber == errorNumber) {
    line.Add(cause.badName ? ": bad file name " : ": cannot ");
    line.Add(cause.subject.View());
    line.Add(": ");
    line.Add(cause.words != nullptr ? cause.words : platform::HostErrorWords(cause.hostError));
    if (cause.wordsCharacter != 0) {
      NameText shown;
      shown.Add(std::string_view(&cause.wordsCharacter, 1));
      line.Add(shown.View());
    }
    line.Add(" (error ");
    line.AddTwoDigits(errorNumber % 100);
    line.Add(" at ");
    line.AddLocation(op, channel);
    line.Add(")");
  } else {
    if (errorNumber < 0) {
      line.Add(": internal error");
    } else {
      line.Add(": error ");
      line.AddTwoDigits(errorNumber % 100);
      if (const char* meaning = ErrorMeaning(errorNumber)) {
        line.Add(" (");
        line.Add(meaning);
        line.Add(")");
      }
    }
    line.Add(" at ");
    line.AddLocation(op, channel);
  }
  AddLeftFiles(line);
  line.Add(platform::HostLineEnd());
  return line;
}

// "Error NN occurred in module NAME at address OOOO:CCCC", or "Internal
// error in ..." for errorNumber -1.
ReportText MakeReportLine(int errorNumber, FailedOp op, uint16_t channel) {
  ReportText line;
  if (errorNumber < 0) {
    line.Add("Internal error");
  } else {
    line.Add("Error ");
    line.AddTwoDigits(errorNumber % 100);
    line.Add(" occurred");
  }
  line.Add(" in module ");
  line.Add(moduleName);
  line.Add(" at address ");
  line.AddLocation(op, channel);
  return line;
}

// Each line of `block` as a console line of the programs' own, its line
// end taken off.
void PrintEachLine(std::string_view block) {
  while (!block.empty()) {
    const size_t end = block.find('\n');
    std::string_view line = block.substr(0, end);
    block.remove_prefix(end == std::string_view::npos ? block.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    PrintOwnLine(line);
  }
}

// The report where the console text goes; what was printed before it,
// and the report, reach standard output ahead of the line on standard
// error, so a log of both reads in order.
void ShowReport(const ReportText& line) {
  PrintLine();
  PrintLine(line.View());
  FlushConsole();
}

// The lines for standard error that go with the report (whole lines in the
// host's line end). Where standard error is the
// terminal the screen holds, they join the report there, one console line
// each, so that they stand below it before the key wait and the exit has
// nothing to write after the key. Elsewhere (a log, a file of their own)
// they are written as they are.
void TellWithReport(std::string_view lines) {
  if (platform::StderrOnScreen()) {
    try {
      PrintEachLine(lines);
      FlushConsole();
      return;
    } catch (const std::bad_alloc&) {
      // No memory for a plain terminal's text: standard error needs none.
    }
  }
  platform::WriteStderr(lines);
}

void WaitIfSomeoneIsThere() {
  // A job in the background would be stopped by the key wait.
  if (!platform::StdinRedirected() && !platform::StdoutRedirected() && platform::InForeground()) {
    PrintLine();
    Print("Hit any key to return to system");
    platform::MirrorScreen(true);
    platform::Pause(kBriefPauseMs);
    platform::DiscardTypeAhead();
    platform::WaitForKey();
    platform::DiscardTypeAhead();
    PrintLine();
  }
  PlaceHardwareCursor();
}

[[noreturn]] void Report(int errorNumber, FailedOp op, uint16_t channel) {
  if (reporting) {
    reporting = false;  // a test's exit hook may go on running after this
    platform::ExitProcess(kFatalExitCode);
  }
  reporting = true;
  const ReportText errorLine = MakeErrorLine(errorNumber, op, channel);
  const std::string_view lastWords = NoticesAround(errorLine.View(), errorNumber);
  cause = HostCause();
  left = LeftFiles();
  // Standard output may be what failed; the report still gets to its end.
  IgnoreOutputFailures();
  try {
    ShowReport(MakeReportLine(errorNumber, op, channel));
  } catch (const std::bad_alloc&) {
    // Even the reserve was not enough for the screen: the line on standard
    // error, the files and the exit need no more.
  }
  // In a log the lines follow the report; at the terminal they stand below
  // it, read while the report waits for the key: what the run held to tell,
  // the report's own line, and the one that says why this error came.
  TellWithReport(lastWords);
  ReleaseEveryChannelQuietly();
  try {
    WaitIfSomeoneIsThere();
  } catch (const std::bad_alloc&) {
    // The exit puts the terminal back.
  }
  reporting = false;
  platform::ExitProcess(kFatalExitCode);
}

// Out of memory with no reserve to give back: nothing on the way out may
// allocate, so the report goes straight to standard output and the screen
// is not drawn again.
[[noreturn]] void ReportWithoutMemory() {
  const ReportText errorLine = MakeErrorLine(kOutOfMemory, FailedOp::kMemory, 0);
  ReportText bytes;
  bytes.Add("\r\n");
  bytes.Add(MakeReportLine(kOutOfMemory, FailedOp::kMemory, 0).View());
  bytes.Add("\r\n");
  ReleaseEveryChannelQuietly();
  platform::ExitAtOnce(bytes.View(), kFatalExitCode, NoticesAround(errorLine.View(), kOutOfMemory));
}

void RunOutOfMemory() {
  // Once only: an allocation the report makes must not call this again.
  std::set_new_handler(nullptr);
  if (reserve == nullptr) ReportWithoutMemory();
  std::free(reserve);
  reserve = nullptr;
  FatalError(kOutOfMemory, FailedOp::kMemory);
}

}  // namespace

int NoteHostError(platform::HostError hostError, int errorNumber) {
  cause.hostError = hostError;
  cause.words = nullptr;
  cause.wordsCharacter = 0;
  cause.badName = false;
  cause.errorNumber = errorNumber;
  return errorNumber;
}

int NoteCauseWords(const char* words, int errorNumber) {
  NoteHostError({}, errorNumber);
  cause.words = words;
  return errorNumber;
}

void NoteFailedFile(std::string_view doing, std::string_view name) {
  cause.subject.Set(doing);
  cause.subject.Add(" ");
  cause.subject.Add(name);
}

void NoteBadName(std::string_view name, const char* words, char character) {
  NoteCauseWords(words, kBadFileName);
  cause.wordsCharacter = character;
  cause.badName = true;
  cause.subject.Set(name);
}

void NoteWholeFile(std::string_view name) {
  if (left.wholeCount == 0) left.firstWhole.Set(name);
  left.lastWhole.Set(name);
  ++left.wholeCount;
}

void NoteIncompleteFile(std::string_view name) {
  left.incomplete.Set(name);
}

void SetModuleName(const char* name8) {
  cause = HostCause();
  left = LeftFiles();
  ForgetNotices();
  size_t i = 0;
  for (; i < 8 && name8[i] != '\0'; ++i) moduleName[i] = name8[i];
  for (; i < 8; ++i) moduleName[i] = ' ';
  moduleName[8] = '\0';
  size_t length = 0;
  for (const char* c = moduleName; *c != '\0' && *c != ' '; ++c)
    programName[length++] = *c >= 'A' && *c <= 'Z' ? static_cast<char>(*c - 'A' + 'a') : *c;
  programName[length] = '\0';
}

std::string_view ProgramName() {
  return programName;
}

void ReserveReportMemory() {
  reserve = std::malloc(kReserveBytes);
  std::set_new_handler(RunOutOfMemory);
}

void FatalError(int errorNumber, FailedOp op, uint16_t channel) {
  Report(errorNumber < 0 ? 0 : errorNumber, op, channel);
}

void InternalError(FailedOp op, uint16_t channel) {
  Report(-1, op, channel);
}

void ReportOutputFailure(platform::HostError error) {
  const int number = NoteHostError(error, ConsoleWriteErrorNumber(error.error));
  NoteFailedFile("write", "standard output");
  FatalError(number, FailedOp::kConsoleOutput);
}

}  // namespace common
