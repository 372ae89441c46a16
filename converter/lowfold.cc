#include "converter/lowfold.h"

#include <cstdint>

#include "common/console.h"
#include "common/dos_errors.h"
#include "common/file_names.h"
#include "common/files.h"
#include "common/letter_case.h"
#include "common/line_io.h"
#include "common/notices.h"
#include "common/program_end.h"
#include "common/trim.h"
#include "common/typed_tail.h"
#include "converter/fold.h"

namespace converter {

namespace {

constexpr int kInChannel = 1;
constexpr int kOutChannel = 2;
constexpr int32_t kLinesPerMark = 25;
constexpr std::string_view kProgressMark = "\xFE";  // the small square of code page 437

// `printLine` is PrintLine for the usage screen, PrintOwnLine for --help.
void PrintUsage(void (*printLine)(std::string_view)) {
  static const char* const kLines[] = {
      "",
      "Lowfold hi-ASCII file converter",
      "Copies a text file with every character above 127 replaced by a",
      "printable look-alike, so that box-drawing frames keep their outline.",
      "",
      "Usage:  LOWFOLD filename.ext",
      "",
      "Output is filename.TXT, so ASCII input file ",
      "must have a different extension.",
      "",
  };
  for (const char* line : kLines) printLine(line);
}

// --help: the usage screen, and what a script learns from the exit code.
void PrintHelp() {
  PrintUsage(common::PrintOwnLine);
  static const char* const kLines[] = {
      "Exit codes:  0    finished, or nothing to do (this text)",
      "             1    refused: file not found, or the output already exists",
      "             255  ended by a fatal error report",
      "",
  };
  for (const char* line : kLines) common::PrintOwnLine(line);
}

void PrintAlreadyExists(const std::string& outName) {
  common::Print(outName);
  common::PrintLine(" already exists!");
  common::PrintLine("Delete or rename before converting.");
  common::PrintLine();
}

// What was looked for and not found: a blank ends a DOS name, so several
// names, or one with a blank, are no file, and lowfold takes one at a time.
void TellNotFound(const std::string& typedName) {
  if (common::TellWhyNotFound(typedName)) return;
  const size_t blank = typedName.find(' ');
  if (blank == std::string::npos) {
    common::TellUser("looked for " + typedName + " and found no such file");
    return;
  }
  // An argument with a blank comes in quotes; the loop takes the first name's files.
  std::string_view first = std::string_view(typedName).substr(0, blank);
  const bool quoted = !first.empty() && first[0] == '"';
  if (quoted) first.remove_prefix(1);
  const std::string shown = quoted ? typedName : "\"" + typedName + "\"";
  common::TellUser("looked for " + shown +
                   " and found no such file: a DOS name ends at a blank, and lowfold takes "
                   "one file at a time: " +
                   common::EachFileLoop(first, {}));
}

// The output's name is the input's own (its extension is TXT already):
// deleting it, as the DOS text advises, would delete the input. A copy of
// it under another extension would still have this output name, so the
// input itself takes another extension.
void TellOwnName(const std::string& typedName, const std::string& outName) {
  const size_t dot = common::FindExtensionDot(typedName);
  const std::string renamed = typedName.substr(0, dot) + ".doc";
  common::TellUser(outName +
                   ", the output's name, is the input's own (the output is named with the "
                   "extension TXT): do not delete it; give it another extension first: " +
                   common::RenameCommand(typedName, renamed) + " && lowfold " +
                   common::QuotedForShell(renamed));
}

// A first line with LF but no CR in its 32,767 bytes means LF line ends:
// should its read end in error 05, standard error says why.
void ExplainLongFirstLine(const std::string& typedName) {
  const std::string_view first =
      common::PeekLineInput(kInChannel, static_cast<size_t>(common::kMaxTextLength));
  if (first.find('\r') != std::string_view::npos || first.find('\n') == std::string_view::npos)
    return;
  common::TellUserAtError(common::kTextTooLong,
                          typedName +
                              "'s lines end in LF alone, which ends no DOS line (those end in CR "
                              "LF), so its first line runs past 32,767 bytes; " +
                              common::ConvertAdvice(typedName));
}

// Copies every line of the input through the fold, one mark per 25 lines.
// Runs of plain lines are folded on their way in one piece; other lines go
// one by one through the one line string, so nothing is allocated per line.
// Returns the count of lines copied.
int32_t CopyFolded() {
  std::string line;
  int32_t lineCount = 0;
  while (!common::AtEnd(kInChannel)) {
    int32_t copied =
        common::CopyPlainLines(kInChannel, kOutChannel, common::kAllLines, FoldHighBytes);
    if (copied == 0) {
      common::ReadLine(kInChannel, line);
      FoldHighChars(line);
      common::WriteLine(kOutChannel, line);
      copied = 1;
    }
    for (int32_t marks = (lineCount + copied) / kLinesPerMark - lineCount / kLinesPerMark;
         marks > 0; --marks)
      common::Print(kProgressMark);
    lineCount += copied;
  }
  return lineCount;
}

void PrintReport(const std::string& inName, const std::string& outName) {
  common::PrintLine();
  common::PrintLine();
  common::PrintLine("Finished - " + inName + " has been copied to");
  common::PrintLine("           " + outName + " with all high-order ASCII");
  common::PrintLine("           characters replaced by printable low-order characters.");
  common::PrintLine();
}

}  // namespace

std::string MakeOutName(std::string_view inName) {
  inName = common::DropTrailingDots(inName);
  const size_t dot = common::FindExtensionDot(inName);
  // Named as the file is made: ORDERFORM1.DOC gives ORDERFOR.TXT.
  if (dot == std::string_view::npos) return common::MadeFileName(std::string(inName) + ".TXT");
  return common::MadeFileName(std::string(inName.substr(0, dot + 1)) + "TXT");
}

void RunLowfold() {
  common::InfoRequest info = common::AskedForInfo();
  if (info == common::InfoRequest::kVersion) {
    common::PrintOwnLine("lowfold (segmit-lowfold) " SEGMIT_LOWFOLD_VERSION);
    common::EndProgram();
  }
  if (info == common::InfoRequest::kUsage) {
    PrintHelp();
    common::EndProgram();
  }
  // Found in the case typed, shown upper-cased.
  const std::string typedName = common::TrimRight(common::CommandTailAsTyped());
  if (typedName.empty()) {
    PrintUsage(common::PrintLine);
    common::EndProgram();
  }
  const std::string inName = common::UpperCased(typedName);
  if (!common::FileExists(typedName)) {
    common::PrintLine("File not found!");
    common::PrintLine();
    TellNotFound(typedName);
    common::EndRefusedRun();
  }
  common::RefuseInputAsOutput(typedName, kInChannel);
  // The output goes beside the input, into the folder it was found in.
  common::HoldFolderOf(typedName);
  const std::string outName = MakeOutName(inName);
  if (common::FileNameTaken(outName)) {
    PrintAlreadyExists(outName);
    if (outName == inName) TellOwnName(typedName, outName);
    common::EndRefusedRun();
  }
  common::OpenFile(typedName, kInChannel, common::FileMode::kLineInput);
  common::RequireOrdinaryFile(kInChannel);
  common::OpenFile(outName, kOutChannel, common::FileMode::kNewOutput);
  common::PrintLine();
  common::PrintLine("Working - Please stand by . . .");
  common::FlushConsole();
  ExplainLongFirstLine(typedName);
  const int32_t lines = CopyFolded();
  // The output is whole; what the input holds after a 1Ah is read on
  // from there, to be told.
  common::CloseFiles({kOutChannel});
  const common::TextAfterMark afterMark = common::FindTextAfterMark(kInChannel, lines);
  common::CloseAllFiles();
  PrintReport(inName, outName);
  common::TellTextAfterMark(typedName, afterMark, "copied");
  common::EndProgram();
}

}  // namespace converter
