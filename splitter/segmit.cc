#include "splitter/segmit.h"

#include "common/console.h"
#include "common/files.h"
#include "common/letter_case.h"
#include "common/notices.h"
#include "common/number_text.h"
#include "common/program_end.h"
#include "common/typed_tail.h"
#include "splitter/command_line.h"
#include "splitter/copy_loop.h"
#include "splitter/line_counter.h"
#include "splitter/part_plan.h"

namespace splitter {

namespace {

constexpr int16_t kAutomaticPlan = 1;

// `printLine` is PrintLine for the usage screen, PrintOwnLine for --help.
void PrintUsage(void (*printLine)(std::string_view)) {
  static const char* const kLines[] = {
      "",
      "Segmit text file splitter, v1.30",
      "Cuts a long text file into pieces that a viewer can load.",
      "Splits a text file into parts of whole lines.",
      "",
      "Usage:  SEGMIT textfile.ext parts",
      "",
      "'textfile.ext'   :  Text file to be read and replicated",
      "'parts'          :  The number of output files to be written",
      "'parts' values   :  1 = As few as possible that are viewable in Scrollix",
      "                 :  2 to 16 = Literal number of output file",
      "                 :  Any other (or blank) = 2, the default",
      "",
      "Output files will be named textfile.001, textfile.002, etc.",
      "Existing output files will not be overwritten",
      "",
  };
  for (const char* line : kLines) printLine(line);
}

// --help: the usage screen, and what a script learns from the exit code.
void PrintHelp() {
  PrintUsage(common::PrintOwnLine);
  static const char* const kLines[] = {
      "Exit codes:  0    finished, or nothing to do (this text, already viewable)",
      "             1    refused: not found, empty, a part already exists, or more",
      "                  than 999 parts needed",
      "             255  ended by a fatal error report",
      "",
  };
  for (const char* line : kLines) common::PrintOwnLine(line);
}

// Settles Parts for the automatic plan, or ends the run when there is no
// need to split or the plan would need too many parts. The viewer counts
// an unended last line as a line, so it counts here too.
void PlanAutomatically(const std::string& fileName, int32_t totalLines, bool unendedLine,
                       int16_t& parts) {
  if (totalLines + (unendedLine ? 1 : 0) <= kViewerLineLimit) {
    common::PrintLine(fileName + " is already viewable in Scrollix!");
    common::PrintLine();
    common::EndProgram();
  }
  int32_t needed = PlanParts(totalLines, kAutomaticPlan, unendedLine).parts;
  if (needed > kMostParts) {
    common::PrintLine(fileName + " needs more than 999 parts - process aborted.");
    common::EndRefusedRun();
  }
  parts = static_cast<int16_t>(needed);
}

// Nothing may be created while any part name is taken, by a file or by any
// other entry such as a dangling link; the first one found is reported.
void RefuseTakenNames(const std::vector<std::string>& partNames) {
  const size_t taken = common::FirstTakenName(partNames);
  if (taken != std::string::npos) {
    common::PrintLine(partNames[taken] + " already exists - process aborted.");
    common::EndRefusedRun();
  }
}

// A count that is no plain number from 1 to 16, or more words after the
// name (what a shell's glob gives), still makes a plan; standard error says
// what was read, and how a shell splits many files.
void TellCountRead(std::string_view countText, int16_t parts, const std::string& typedName) {
  if (countText.empty() || IsPlainCount(countText)) return;
  int32_t count = 0;
  const bool read = common::ReadNumber(countText, count) && count >= 1 && count <= kMostAskedParts;
  std::string words = "took \"" + std::string(countText) + "\" for the count of parts: " +
                      (read ? "read as " + std::to_string(count) : "no number from 1 to 16") +
                      ", so " + std::to_string(parts) + " parts were made";
  const size_t lastBlank = countText.rfind(' ');
  if (lastBlank != std::string_view::npos) {
    const std::string_view last = countText.substr(lastBlank + 1);
    words += "; segmit splits one file at a time: " +
             common::EachFileLoop(typedName, IsPlainCount(last) ? last : std::string_view());
  }
  common::TellUser(words);
}

// The words for a file of LF line ends, which has no DOS lines.
void TellLineFeedsOnly(const std::string& typedName) {
  common::TellUser(typedName +
                   " is not empty: its lines end in LF alone, which ends no DOS line (those end "
                   "in CR LF); " +
                   common::ConvertAdvice(typedName));
}

}  // namespace

void RunSegmit() {
  std::string typedName;  // the file services find the input in the case typed
  int16_t parts = 0;
  common::InfoRequest info = common::AskedForInfo();
  if (info == common::InfoRequest::kVersion) {
    common::PrintOwnLine("segmit (segmit-lowfold) " SEGMIT_LOWFOLD_VERSION);
    common::EndProgram();
  }
  if (info == common::InfoRequest::kUsage) {
    PrintHelp();
    common::EndProgram();
  }
  ParseCommandLine(typedName, parts);
  if (typedName.empty()) {
    PrintUsage(common::PrintLine);
    common::EndProgram();
  }
  const std::string fileName = common::UpperCased(typedName);
  if (!common::FileExists(typedName)) {
    common::PrintLine(fileName + " not found!");
    common::TellWhyNotFound(typedName);
    common::EndRefusedRun();
  }
  common::RefuseInputAsOutput(typedName, kInputChannel);
  // The parts go beside the input, into the folder it was found in.
  common::HoldFolderOf(typedName);
  common::Print("Counting lines in " + fileName + " - please stand by . . . ");
  CountFindings found;
  int32_t totalLines = CountLines(typedName, found);
  if (totalLines == 0) {
    common::PrintLine(fileName + " is empty!");
    if (found.lineFeedsOnly) TellLineFeedsOnly(typedName);
    common::EndRefusedRun();
  }
  if (parts == kAutomaticPlan) PlanAutomatically(fileName, totalLines, found.unendedLine, parts);
  std::vector<std::string> partNames;
  MakePartNames(partNames, parts, fileName);
  RefuseTakenNames(partNames);
  CopyParts(fileName, typedName, partNames, totalLines, found.counted);
  TellCountRead(CountTextOf(common::CommandTailAsTyped()), parts, typedName);
  common::TellTextAfterMark(typedName, found.afterMark, "in the parts",
                            ", though the plan shared out the lines after it too");
  common::EndProgram();
}

}  // namespace splitter
