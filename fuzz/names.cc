// Name normalisation over arbitrary text: it never crashes, fails only with
// error 64 (whether a drive exists is the host's to say), keeps the drive as
// typed, and a name it accepts is a fixed point made of valid 8 + 3
// components within the length limit.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "common/file_names.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view name) {
  std::fprintf(stderr, "names: %s for \"%.*s\"\n", what, static_cast<int>(name.size()),
               name.data());
  std::abort();
}

bool IsForbidden(char c) {
  // Control bytes and the characters DOS refuses in a name; a blank ends a
  // DOS name, so it cannot be inside one either.
  return static_cast<unsigned char>(c) < 0x20 || c == ' ' ||
         std::strchr("\"+,:;<=>[]|", c) != nullptr;
}

bool IsValidPart(std::string_view part, size_t most) {
  if (part.empty() || part.size() > most) return false;
  for (char c : part)
    if (IsForbidden(c) || c == '.' || c == '\\' || c == '/' || (c >= 'a' && c <= 'z')) return false;
  return true;
}

bool IsValidComponent(std::string_view component) {
  size_t dot = component.find('.');
  if (dot == std::string_view::npos) return IsValidPart(component, 8);
  return IsValidPart(component.substr(0, dot), 8) && IsValidPart(component.substr(dot + 1), 3);
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

// A name without a drive is on C:, which its text then names.
char DriveOf(const common::DosPath& path) {
  return path.drive != 0 ? path.drive : 'C';
}

bool SamePath(const common::DosPath& a, const common::DosPath& b) {
  return a.error == b.error && DriveOf(a) == DriveOf(b) && a.fromRoot == b.fromRoot &&
         a.climb == b.climb && a.components == b.components && a.allFiles == b.allFiles &&
         a.wildcard == b.wildcard && a.text == b.text;
}

void CheckAccepted(const common::DosPath& path, std::string_view name) {
  size_t length = 3;  // "C:\"
  bool wildcard = false;
  std::string joined;
  for (const std::string& component : path.components) {
    if (!IsValidComponent(component)) Fail("an invalid component was accepted", name);
    if (!joined.empty()) joined += '\\';
    joined += component;
    wildcard = wildcard || component.find_first_of("*?") != std::string::npos;
  }
  if (path.allFiles && !path.components.empty()) joined += '\\';
  length += joined.size();
  if (length > common::kMaxNormalisedName) Fail("an accepted name is over the length limit", name);
  if (wildcard != path.wildcard) Fail("the wildcard flag is wrong", name);
  if (path.climb < 0 || (path.fromRoot && path.climb != 0)) Fail("a bad climb", name);
  std::string text(1, DriveOf(path));
  text += path.fromRoot ? ":\\" : ":";
  for (int i = 0; i < path.climb; ++i) text += "..\\";
  text += joined;
  // The directory itself ("A\..") keeps a "." apart from every file in it ("").
  if (path.components.empty() && !path.allFiles) text += '.';
  if (path.text != text) Fail("the text does not match the components", name);
  if (!SamePath(common::NormaliseName(path.text), path))
    Fail("normalising twice changes the name", name);
  for (const std::string& component : path.components)
    if (!common::MatchesPattern(component, component))
      Fail("a component does not match itself", name);
  // The lookup goes by the components as typed: each shapes to its own.
  if (path.typed.size() != path.components.size()) Fail("typed and shaped components differ", name);
  std::string shaped;
  for (size_t i = 0; i < path.typed.size(); ++i)
    if (!common::ShapeComponent(path.typed[i], shaped) || shaped != path.components[i])
      Fail("a typed component does not shape to its own", name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view name(reinterpret_cast<const char*>(data), size);
  common::DosPath path = common::NormaliseName(name);
  if (path.error != 0 && path.error != 64) Fail("an unknown error", name);
  // The report's line says which rule a bad name breaks: there is always one.
  if ((path.error != 0) != (path.fault != common::NameFault::kNone))
    Fail("an error without its rule, or a rule without an error", name);
  char drive = name.size() >= 2 && name[1] == ':' ? UpperCase(name.substr(0, 1))[0] : 0;
  if (path.error == 0 && path.drive != drive) Fail("the drive is not the one typed", name);
  common::DosPath upper = common::NormaliseName(UpperCase(name));
  if (upper.error != path.error || upper.fault != path.fault)
    Fail("letter case changes the error", name);
  if (path.error != 0) return 0;
  if (!SamePath(upper, path)) Fail("letter case changes the result", name);
  std::string_view rest = name.size() >= 2 && name[1] == ':' ? name.substr(2) : name;
  for (char c : rest)
    if (IsForbidden(c)) Fail("a forbidden character was accepted", name);
  CheckAccepted(path, name);
  return 0;
}
