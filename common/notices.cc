#include "common/notices.h"

#include <cctype>
#include <vector>

#include "common/console.h"
#include "common/failure.h"
#include "common/file_names.h"
#include "platform/process.h"

namespace common {

namespace {

// Lines kept in place, like the fatal report's: the heap may be what ran
// out when they are shown.
template <size_t kRoom>
struct NoticeText {
  char bytes[kRoom];
  size_t length = 0;
  bool overflowed = false;

  void Put(char c) {
    if (length < kRoom) {
      bytes[length++] = c;
    } else {
      overflowed = true;
    }
  }
  void Add(std::string_view text) {
    for (char c : text) Put(c);
  }
  // Words go to a terminal: a control byte (a tab in a name) as "^I",
  // never as itself.
  void AddShown(std::string_view words) {
    for (char c : words) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x20 || byte == 0x7F) {
        Put('^');
        Put(static_cast<char>(byte ^ 0x40));
      } else {
        Put(c);
      }
    }
  }
  // A whole line or none: one cut short would run into the next.
  void AddLine(std::string_view words) {
    const size_t start = length;
    Add(ProgramName());
    Add(": ");
    AddShown(words);
    Add(platform::HostLineEnd());
    if (overflowed) length = start;
    overflowed = false;
  }
  std::string_view View() const { return {bytes, length}; }
};

constexpr size_t kHeldRoom = 4096;
constexpr size_t kLineRoom = 1024;

NoticeText<kHeldRoom> held;  // told at a terminal, for the end of the run
NoticeText<kLineRoom> atError;
int atErrorNumber = -1;
// The fatal report's line among the notices.
NoticeText<kHeldRoom + 2 * kLineRoom> around;

}  // namespace

void TellUser(std::string_view words) {
  if (!platform::StdoutRedirected()) {
    held.AddLine(words);
    return;
  }
  NoticeText<kLineRoom> line;
  line.AddLine(words);
  FlushConsole();
  platform::WriteStderr(line.View());
}

void TellUserAtError(int errorNumber, std::string_view words) {
  atError.length = 0;
  atError.AddLine(words);
  atErrorNumber = errorNumber;
}

std::string_view HeldNotices() {
  return held.View();
}

std::string_view NoticesAround(std::string_view errorLine, int errorNumber) {
  around.length = 0;
  around.Add(held.View());
  around.Add(errorLine);
  if (errorNumber == atErrorNumber) around.Add(atError.View());
  return around.View();
}

void ForgetNotices() {
  held.length = 0;
  atError.length = 0;
  atErrorNumber = -1;
}

std::string QuotedForShell(std::string_view name) {
  if (platform::HostShellIsCmd()) {
    if (name.find_first_of(" &|<>^()%!,;=") == std::string_view::npos) return std::string(name);
    std::string quoted(1, '"');
    quoted.append(name);
    quoted.push_back('"');
    return quoted;
  }
  // A name that starts with a dash would be taken for an option.
  std::string pathed;
  if (!name.empty() && name[0] == '-') {
    pathed = "./" + std::string(name);
    name = pathed;
  }
  bool plain = !name.empty();
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    plain = plain && (byte >= 0x80 || std::isalnum(byte) ||
                      std::string_view("._/+-,:@%=").find(c) != std::string_view::npos);
  }
  if (plain) return std::string(name);
  std::string quoted(1, '\'');
  for (char c : name)
    quoted.append(c == '\'' ? std::string_view("'\\''") : std::string_view(&c, 1));
  quoted.push_back('\'');
  return quoted;
}

std::string ConvertAdvice(std::string_view typedName) {
  const std::string name = QuotedForShell(typedName);
  if (platform::HostShellIsCmd()) {
    // cmd's find writes every line it reads with CR LF.
    const size_t dot = FindExtensionDot(typedName);
    const std::string converted = QuotedForShell(
        std::string(typedName.substr(0, dot == std::string_view::npos ? typedName.size() : dot)) +
        ".dos");
    return "convert it first: type " + name + " | find /v \"\" > " + converted;
  }
  return "convert it first: unix2dos " + name + " (or sed -i 's/\\r*$/\\r/' " + name + ")";
}

std::string RenameCommand(std::string_view from, std::string_view to) {
  if (platform::HostShellIsCmd()) {
    // ren takes the new name without its folder, and refuses a name taken.
    const size_t separator = to.find_last_of("\\/:");
    const std::string_view bare =
        separator == std::string_view::npos ? to : to.substr(separator + 1);
    return "ren " + QuotedForShell(from) + " " + QuotedForShell(bare);
  }
  // -i asks before it replaces a file of the new name.
  return "mv -i " + QuotedForShell(from) + " " + QuotedForShell(to);
}

std::string EachFileLoop(std::string_view typedName, std::string_view arguments) {
  // The files of the folder typed that have the extension typed.
  const size_t separator = typedName.find_last_of("\\/:");
  const size_t start = separator == std::string_view::npos ? 0 : separator + 1;
  const size_t dot = FindExtensionDot(typedName);
  std::string pattern(typedName.substr(0, start));
  pattern += "*";
  if (dot != std::string_view::npos) pattern.append(typedName.substr(dot));
  // Appended piece by piece: GCC 12 warns falsely of a literal + a string.
  const bool cmd = platform::HostShellIsCmd();
  std::string loop(cmd ? "for %f in (" : "for f in ");
  loop.append(pattern);
  loop.append(cmd ? ") do " : "; do ");
  loop.append(ProgramName());
  // cmd hands quotes on to the program, where no DOS name holds one.
  loop.append(cmd ? " %f" : " \"$f\"");
  if (!arguments.empty()) loop.append(" ").append(arguments);
  if (!cmd) loop.append("; done");
  return loop;
}

std::string GroupedNumber(int64_t number) {
  // Built from the back, a comma before every third digit.
  const std::string digits = std::to_string(number < 0 ? -number : number);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped.push_back(',');
    grouped.push_back(digits[i]);
  }
  if (number < 0) grouped.insert(grouped.begin(), '-');
  return grouped;
}

void TellTextAfterMark(std::string_view typedName, const TextAfterMark& after,
                       std::string_view where, std::string_view linesNote) {
  if (after.position == 0) return;
  // The CR of the mark's own line is among those after it.
  const int64_t linesAfter = after.lineEnds > 0 ? after.lineEnds - 1 : 0;
  std::string what = "the rest of that line";
  if (linesAfter > 0)
    what += " and the " + GroupedNumber(linesAfter) + (linesAfter == 1 ? " line" : " lines") +
            " after it";
  const std::string bytes = GroupedNumber(after.bytes) + (after.bytes == 1 ? " byte" : " bytes");
  TellUser(std::string(typedName) +
           "'s text ends at a 1Ah byte (Ctrl-Z, the DOS end of text) in line " +
           GroupedNumber(after.line) + ", byte " + GroupedNumber(after.position) + ": " + what +
           ", " + bytes + (linesAfter > 0 ? ", are not " : ", is not ") + std::string(where) +
           (linesAfter > 0 ? std::string(linesNote) : std::string()));
}

bool TellWhyNotFound(std::string_view typedName) {
  std::vector<std::string> alike;
  switch (ExplainMissingFile(typedName, alike)) {
    case MissingFile::kCaseTwins: {
      std::string names;
      for (size_t i = 0; i < alike.size(); ++i)
        names += (i == 0 ? "" : i + 1 == alike.size() ? " and " : ", ") + alike[i];
      TellUser(std::string(typedName) + ": " + names +
               " match it in another letter case and none exactly: type one of them exactly");
      return true;
    }
    case MissingFile::kHidden:
      TellUser(std::string(typedName) +
               " is a hidden or system file, which DOS programs do not see");
      return true;
    case MissingFile::kFolder:
      TellUser(std::string(typedName) + " is a folder, not a file: name a file in it");
      return true;
    case MissingFile::kUnexplained:
      break;
  }
  return false;
}

}  // namespace common
