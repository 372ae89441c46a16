// DOS file names: normalisation to drive, directory and 8 + 3 components,
// and the wildcard match of the exists test. Pure rules on text: nothing
// here looks at the host.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace common {

// Longest normalised name, counted on "C:\" and the components only.
constexpr size_t kMaxNormalisedName = 129;

// Which rule a bad name breaks, for the report's line on standard error.
enum class NameFault {
  kNone,
  kSecondDot,   // "C.V2.DOC"
  kLeadingDot,  // ".X", "..."
  kCharacter,   // one DOS keeps out of names: DosPath::faultCharacter
  kTooLong,     // over kMaxNormalisedName with the drive in front
  kAboveRoot,   // ".." above the root
  kWildcard,    // where one file is meant
  kDeviceName,  // CON, NUL.TXT on a host that keeps them for devices
  kServerName,  // "\\SERVER\SHARE\X.DOC" on a host with shares
};

// The rule in words: "a second dot". `shown` is the character to show after
// them ("a DOS name cannot hold " "+"), or 0.
const char* NameFaultWords(NameFault fault, char character, char& shown);

// A name after normalisation. The drive is kept as typed (the text shows
// C: for a name without one): the host says which drives there are and
// where their roots and current directories lie. A current directory is
// kept opaque: a relative name stays relative (with `climb` leading ".."
// steps that go above it), so the host's own folder names need no DOS form
// and do not count against the length limit.
struct DosPath {
  int error = 0;                        // 0 or kBadFileName
  NameFault fault = NameFault::kNone;   // the rule behind kBadFileName
  char faultCharacter = 0;              // for NameFault::kCharacter
  char drive = 0;                       // upper case, as typed before ":"; 0 for none
  bool fromRoot = false;                // started with "\" or "/" after the drive
  bool fromServer = false;              // began with two separators and no drive
  int climb = 0;                        // relative names only
  std::vector<std::string> components;  // upper case, shaped to 8 + 3
  std::vector<std::string> typed;       // the same components as typed, for the lookup
  bool allFiles = false;                // empty, or ends in a separator: every file there
  bool wildcard = false;                // "*" or "?" in some component
  std::string text;                     // "D:\DIR\NAME.EXT", or "C:..\NAME.EXT" when relative
};

DosPath NormaliseName(std::string_view name);

// Upper-cases one component (not "." or "..") and shapes it to 8 + 3. False
// when it has no valid DOS form; `fault` (and `character`), when given, say why.
bool ShapeComponent(std::string_view component, std::string& shaped, NameFault* fault = nullptr,
                    char* character = nullptr);

bool HasWildcard(std::string_view component);

// The 8 + 3 match of DOS searches: "*" fills the rest of its field with "?",
// and "?" matches any character, the blank padding included. Both arguments
// are shaped components.
bool MatchesPattern(std::string_view pattern, std::string_view name);

// The name as typed without trailing "." components: "MENU.DOC\." and
// "./MENU.DOC/." name MENU.DOC, and names made from them (parts, NAME.TXT)
// must come out beside it, not as a component ".TXT".
std::string_view DropTrailingDots(std::string_view name);

// Where the extension of the name's last component begins: the position of
// its first ".", or npos. A dot in a directory name never counts, so names
// derived from it stay beside the file.
size_t FindExtensionDot(std::string_view name);

// The name of a file made under `name`: its last component in the 8 + 3
// upper-case form the file gets ("SUB/ORDERFORM1.TXT" makes
// SUB/ORDERFOR.TXT), the rest as given. A last component without a DOS
// form stays as it is, for the file services to refuse.
std::string MadeFileName(std::string_view name);

// The DOS form of a host entry's name; false when it has none (it is then
// invisible, like a hidden file).
bool DosFormOfHostName(std::string_view hostName, std::string& dosName);

}  // namespace common
