#include "common/file_names.h"

#include <cstring>

#include "common/dos_errors.h"
#include "common/letter_case.h"

namespace common {

namespace {

constexpr size_t kNameChars = 8;
constexpr size_t kExtensionChars = 3;

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool IsBadNameChar(char c) {
  if (static_cast<unsigned char>(c) < 0x20) return true;
  // DOS ends a name at a blank. Were a blank a name character, shaping would
  // drop what follows it, and "MENU.DOC EXTRA" would open MENU.DOC.
  if (c == ' ') return true;
  return std::strchr("\"+,:;<=>[]|\\/", c) != nullptr;
}

// One field of the 11-byte search form, blank padded, "*" spread to "?".
void PutField(std::string_view field, size_t width, std::string& out) {
  size_t used = 0;
  for (; used < field.size() && used < width; ++used) {
    if (field[used] == '*') break;
    out += field[used];
  }
  char fill = (used < field.size() && field[used] == '*') ? '?' : ' ';
  out.append(width - used, fill);
}

std::string SearchForm(std::string_view shaped) {
  size_t dot = shaped.find('.');
  std::string form;
  PutField(shaped.substr(0, dot), kNameChars, form);
  PutField(dot == std::string_view::npos ? std::string_view() : shaped.substr(dot + 1),
           kExtensionChars, form);
  return form;
}

}  // namespace

bool HasWildcard(std::string_view component) {
  return component.find_first_of("*?") != std::string_view::npos;
}

bool ShapeComponent(std::string_view component, std::string& shaped, NameFault* fault,
                    char* character) {
  shaped.clear();
  auto refuse = [&](NameFault why, char c) {
    if (fault != nullptr) *fault = why;
    if (character != nullptr) *character = c;
    return false;
  };
  // ".x", "..x" and "..." alike: a leading dot is only allowed for "." and "..".
  if (component.empty() || component[0] == '.') return refuse(NameFault::kLeadingDot, 0);
  for (char c : component)
    if (IsBadNameChar(c)) return refuse(NameFault::kCharacter, c);
  size_t dot = component.find('.');
  std::string_view name = component.substr(0, dot);
  std::string_view extension;
  if (dot != std::string_view::npos) {
    extension = component.substr(dot + 1);
    if (extension.find('.') != std::string_view::npos) return refuse(NameFault::kSecondDot, 0);
  } else if (name.size() > kNameChars) {
    // Without a dot the ninth character starts the extension.
    extension = name.substr(kNameChars);
  }
  // A long name part before a dot is cut, so MYLONGFILE.TXT stays reachable
  // as MYLONGFI.TXT instead of being refused for a second dot.
  name = name.substr(0, kNameChars);
  extension = extension.substr(0, kExtensionChars);
  for (char c : name) shaped += UpperCaseAscii(c);
  if (!extension.empty()) {
    shaped += '.';
    for (char c : extension) shaped += UpperCaseAscii(c);
  }
  return true;
}

const char* NameFaultWords(NameFault fault, char character, char& shown) {
  shown = 0;
  switch (fault) {
    case NameFault::kNone:
      break;
    case NameFault::kSecondDot:
      return "a second dot";
    case NameFault::kLeadingDot:
      return "a dot at its start";
    case NameFault::kCharacter:
      // A blank reaches a name only in quotes, and the quote is then what
      // is refused first: both are told, so that quoting is not tried again.
      if (character == ' ' || character == '"')
        return "a DOS name cannot hold a blank or a double quote";
      shown = character;
      return "a DOS name cannot hold ";
    case NameFault::kTooLong:
      return "over 129 characters with the drive and folders in front";
    case NameFault::kAboveRoot:
      return "a .. above the root";
    case NameFault::kWildcard:
      return "a wildcard where one file is meant";
    case NameFault::kDeviceName:
      return "a device's name";
    case NameFault::kServerName:
      return "a share on another machine";
  }
  return "";
}

DosPath NormaliseName(std::string_view name) {
  DosPath path;
  if (name.size() >= 2 && name[1] == ':') {
    path.drive = UpperCaseAscii(name[0]);
    name.remove_prefix(2);
  }
  path.fromRoot = !name.empty() && IsSeparator(name[0]);
  path.fromServer = path.drive == 0 && name.size() >= 2 && path.fromRoot && IsSeparator(name[1]);
  if (path.fromRoot) name.remove_prefix(1);
  path.allFiles = name.empty() || IsSeparator(name.back());
  if (!name.empty() && path.allFiles) name.remove_suffix(1);

  std::string shaped;
  size_t start = 0;
  while (!name.empty() && start <= name.size()) {
    size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    std::string_view part = name.substr(start, end - start);
    start = end + 1;
    // "SUB//G.TXT", as a script joins "SUB/" and "G.TXT": one separator.
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!path.components.empty()) {
        path.components.pop_back();
        path.typed.pop_back();
      } else if (path.fromRoot) {
        path.error = kBadFileName;
        path.fault = NameFault::kAboveRoot;
        return path;
      } else {
        ++path.climb;
      }
      continue;
    }
    if (!ShapeComponent(part, shaped, &path.fault, &path.faultCharacter)) {
      path.error = kBadFileName;
      return path;
    }
    path.components.push_back(shaped);
    path.typed.emplace_back(part);
  }

  std::string joined;
  for (const std::string& component : path.components) {
    if (!joined.empty()) joined += '\\';
    joined += component;
    path.wildcard = path.wildcard || HasWildcard(component);
  }
  if (path.allFiles && !path.components.empty()) joined += '\\';
  if (3 + joined.size() > kMaxNormalisedName) {
    path.error = kBadFileName;
    path.fault = NameFault::kTooLong;
    return path;
  }
  path.text = path.drive != 0 ? path.drive : 'C';
  path.text += path.fromRoot ? ":\\" : ":";
  for (int i = 0; i < path.climb; ++i) path.text += "..\\";
  path.text += joined;
  // A directory itself ("A\..", "\.") keeps a "." so that its text does
  // not read back as every file in it.
  if (path.components.empty() && !path.allFiles) path.text += '.';
  return path;
}

bool MatchesPattern(std::string_view pattern, std::string_view name) {
  std::string want = SearchForm(pattern);
  std::string have = SearchForm(name);
  for (size_t i = 0; i < want.size(); ++i)
    if (want[i] != '?' && want[i] != have[i]) return false;
  return true;
}

bool DosFormOfHostName(std::string_view hostName, std::string& dosName) {
  return ShapeComponent(hostName, dosName) && !HasWildcard(dosName);
}

std::string_view DropTrailingDots(std::string_view name) {
  for (;;) {
    size_t end = name.size();
    if (end < 2 || name[end - 1] != '.' || !IsSeparator(name[end - 2])) return name;
    size_t cut = end - 2;
    while (cut > 0 && IsSeparator(name[cut - 1])) --cut;
    if (cut == 0 || name[cut - 1] == ':') return name;  // "\." is the root itself
    name = name.substr(0, cut);
  }
}

size_t FindExtensionDot(std::string_view name) {
  const size_t separator = name.find_last_of("\\/:");
  return name.find('.', separator == std::string_view::npos ? 0 : separator + 1);
}

std::string MadeFileName(std::string_view name) {
  const size_t separator = name.find_last_of("\\/:");
  const size_t start = separator == std::string_view::npos ? 0 : separator + 1;
  std::string shaped;
  if (!ShapeComponent(name.substr(start), shaped)) return std::string(name);
  return std::string(name.substr(0, start)) + shaped;
}

}  // namespace common
