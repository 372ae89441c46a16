#include "converter/lowfold.h"

#include <cstdint>

#include "common/console.h"
#include "common/file_names.h"
#include "common/files.h"
#include "common/letter_case.h"
#include "common/line_io.h"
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

// Copies every line of the input through the fold, one mark per 25 lines.
// Runs of plain lines are folded on their way in one piece; other lines go
// one by one through the one line string, so nothing is allocated per line.
void CopyFolded() {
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
    common::EndRefusedRun();
  }
  common::RefuseInputAsOutput(typedName, kInChannel);
  // The output goes beside the input, into the folder it was found in.
  common::HoldFolderOf(typedName);
  const std::string outName = MakeOutName(inName);
  if (common::FileNameTaken(outName)) {
    PrintAlreadyExists(outName);
    common::EndRefusedRun();
  }
  common::OpenFile(typedName, kInChannel, common::FileMode::kLineInput);
  common::RequireOrdinaryFile(kInChannel);
  common::OpenFile(outName, kOutChannel, common::FileMode::kNewOutput);
  common::PrintLine();
  common::PrintLine("Working - Please stand by . . .");
  common::FlushConsole();
  CopyFolded();
  common::CloseAllFiles();
  PrintReport(inName, outName);
  common::EndProgram();
}

}  // namespace converter
