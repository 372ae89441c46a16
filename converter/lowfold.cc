#include "converter/lowfold.h"

#include <cstdint>

#include "common/console.h"
#include "common/files.h"
#include "common/program_end.h"
#include "common/text.h"
#include "converter/fold.h"

namespace {

constexpr int kInChannel = 1;
constexpr int kOutChannel = 2;
constexpr int32_t kLinesPerMark = 25;
constexpr std::string_view kProgressMark = "\xFE";  // the small square of code page 437

void PrintUsage() {
  PrintLine();
  PrintLine("Lowfold hi-ASCII file converter");
  PrintLine("Copies a text file with every character above 127 replaced by a");
  PrintLine("printable look-alike, so that box-drawing frames keep their outline.");
  PrintLine();
  PrintLine("Usage:  LOWFOLD filename.ext");
  PrintLine();
  PrintLine("Output is filename.TXT, so ASCII input file ");
  PrintLine("must have a different extension.");
  PrintLine();
}

void PrintAlreadyExists(const std::string& outName) {
  Print(outName);
  PrintLine(" already exists!");
  PrintLine("Delete or rename before converting.");
  PrintLine();
}

// Copies every line of the input through the fold, one mark per 25 lines.
// Runs of plain lines are folded on their way in one piece; other lines go
// one by one through the one line string, so nothing is allocated per line.
void CopyFolded() {
  std::string line;
  int32_t lineCount = 0;
  while (!AtEnd(kInChannel)) {
    int32_t copied = CopyPlainLines(kInChannel, kOutChannel, kAllLines, FoldHighBytes);
    if (copied == 0) {
      ReadLine(kInChannel, line);
      FoldHighChars(line);
      WriteLine(kOutChannel, line);
      copied = 1;
    }
    for (int32_t marks = (lineCount + copied) / kLinesPerMark - lineCount / kLinesPerMark;
         marks > 0; --marks)
      Print(kProgressMark);
    lineCount += copied;
  }
}

void PrintReport(const std::string& inName, const std::string& outName) {
  PrintLine();
  PrintLine();
  PrintLine("Finished - " + inName + " has been copied to");
  PrintLine("           " + outName + " with all high-order ASCII");
  PrintLine("           characters replaced by printable low-order characters.");
  PrintLine();
}

}  // namespace

std::string MakeOutName(std::string_view inName) {
  const size_t separator = inName.find_last_of("\\/:");
  const size_t nameStart = separator == std::string_view::npos ? 0 : separator + 1;
  const size_t dot = inName.find('.', nameStart);
  if (dot == std::string_view::npos) return std::string(inName) + ".TXT";
  return std::string(inName.substr(0, dot + 1)) + "TXT";
}

void RunLowfold() {
  const std::string inName = TrimRight(CommandTail());
  if (inName.empty()) {
    PrintUsage();
    EndProgram();
  }
  if (!FileExists(inName)) {
    PrintLine("File not found!");
    PrintLine();
    EndProgram();
  }
  const std::string outName = MakeOutName(inName);
  if (FileNameTaken(outName)) {
    PrintAlreadyExists(outName);
    EndProgram();
  }
  OpenFile(inName, kInChannel, FileMode::kLineInput);
  OpenFile(outName, kOutChannel, FileMode::kNewOutput);
  PrintLine();
  PrintLine("Working - Please stand by . . .");
  CopyFolded();
  CloseAllFiles();
  PrintReport(inName, outName);
  EndProgram();
}
