// What Windows reads from the programs as files: the version resource that
// Explorer shows as their properties, and the manifest the system reads when
// it starts them.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/run_program.h"

namespace {

// What Explorer shows as each program's description.
struct Described {
  const Program& program;
  std::string description;
};

// These texts are compared whole with each executable's FileDescription string, so a reworded
// resource needs the same wording here.
const Described kDescribed[] = {
    {kSegmit, "Split a DOS text file into parts of whole lines"},
    {kLowfold, "Copy a DOS text file with 8-bit characters folded to 7-bit"},
};

// The program's file beside the test binary: "segmit.exe".
std::string FileOf(const Program& program) {
  return std::string(program.name) + ".exe";
}

// The buffer holds the longest path Windows allows, so the name is not cut short; `length` leaves
// out the closing null. The test's own file name is swapped for `file`: C:\t\tests.exe and
// "segmit.exe" give C:\t\segmit.exe.
std::wstring BesideTestBinary(const std::string& file) {
  std::vector<wchar_t> self(32768);
  DWORD length = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
  return (std::filesystem::path(std::wstring(self.data(), length)).parent_path() / HostPath(file))
      .wstring();
}

// The version the program itself tells: "segmit (segmit-lowfold) 1.30.0".
std::string OwnVersion(const Program& program) {
  ScratchDir dir;
  const std::string output = RunProgram(program.path, {"--version"}, dir.path()).output;
  // The version is what follows the last blank of the first line. In "segmit (segmit-lowfold)
  // 1.30.0" the line ends at 30 and the blank is at 23, so six characters are taken from 24.
  // Without a line end, the search and the cut both run to the end of the output.
  const size_t end = output.find_first_of("\r\n");
  const size_t start = output.rfind(' ', end);
  return start == std::string::npos ? "" : output.substr(start + 1, end - start - 1);
}

// Each character is cut to its low byte, which keeps ASCII intact; the strings expected below are
// all ASCII.
std::string Narrow(const wchar_t* text) {
  std::string narrow;
  for (; *text != L'\0'; ++text) narrow += static_cast<char>(*text);
  return narrow;
}

// One string of the version resource's first (and only) language, or "".
std::string VersionString(const std::vector<char>& info, const std::wstring& name) {
  // The layout of one entry in the resource's translation table, so the order and width of the two
  // fields must stay.
  struct Translation {
    WORD language;
    WORD codePage;
  }* translation = nullptr;
  UINT size = 0;
  // The query hands back a pointer into `info`, so nothing is freed and the pointer is good only
  // while `info` lives. The size is checked before the entry is read, as the table may be empty.
  if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                      reinterpret_cast<void**>(&translation), &size) ||
      size < sizeof *translation)
    return "";
  wchar_t block[64];
  // The string table's name is the two numbers as four hex digits each, zeros included: language
  // 0409h and code page 1200 (04B0h) give \StringFileInfo\040904b0\.
  swprintf(block, 64, L"\\StringFileInfo\\%04x%04x\\", translation->language,
           translation->codePage);
  wchar_t* value = nullptr;
  if (!VerQueryValueW(info.data(), (block + name).c_str(), reinterpret_cast<void**>(&value), &size))
    return "";
  return Narrow(value);
}

TEST(FileProperties, BothProgramsTellProductVersionAndWhatTheyDo) {
  for (const Described& described : kDescribed) {
    const Program& program = described.program;
    SCOPED_TRACE(FileOf(program));
    const std::string version = OwnVersion(program);
    // VersionString answers "" for a string that is absent, so an empty version here would let the
    // comparisons below pass on a resource without versions.
    ASSERT_FALSE(version.empty());
    const std::wstring path = BesideTestBinary(FileOf(program));
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    ASSERT_GT(size, 0u) << "no version resource";
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));

    EXPECT_EQ(VersionString(info, L"ProductName"), "segmit-lowfold");
    EXPECT_EQ(VersionString(info, L"ProductVersion"), version);
    EXPECT_EQ(VersionString(info, L"FileVersion"), version);
    EXPECT_EQ(VersionString(info, L"FileDescription"), described.description);
    EXPECT_EQ(VersionString(info, L"OriginalFilename"), FileOf(program));
    EXPECT_EQ(VersionString(info, L"CompanyName"), "segmit-lowfold");
    EXPECT_EQ(VersionString(info, L"LegalCopyright"),
              "Copyright (c) 2026 the segmit-lowfold authors");

    // The numbers Windows compares versions by: 1.30.0 is 1.30.0.0.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize));
    ASSERT_GE(fixedSize, sizeof *fixed);
    // The signature that opens every VS_FIXEDFILEINFO shows that the pointer is at such a block
    // before its numbers are used.
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    const std::string numbers = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                                std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                                std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." +
                                std::to_string(LOWORD(fixed->dwFileVersionLS));
    // The program tells three parts and the resource holds four, so the last must be 0.
    EXPECT_EQ(numbers, version + ".0");
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
  }
}

// The manifest is resource 1 of type RT_MANIFEST (24), which the system reads
// for a program; one that does not parse would keep the program from
// starting at all.
TEST(FileProperties, BothProgramsDeclareLongPathsInvokerRightsAndWindows10) {
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(FileOf(program));
    const std::wstring path = BesideTestBinary(FileOf(program));
    // Mapped as data, the program is neither run nor are its imports loaded; only its resources
    // can be reached.
    HMODULE image = LoadLibraryExW(path.c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(image, nullptr);
    HRSRC found = FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_NE(found, nullptr) << "no manifest";
    // A resource has no closing null, so its length comes from SizeofResource. The bytes are
    // copied because LockResource points into the mapped image, which FreeLibrary takes away.
    const std::string manifest(static_cast<const char*>(LockResource(LoadResource(image, found))),
                               SizeofResource(image, found));
    FreeLibrary(image);
    const char* const kDeclared[] = {
        "<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
        "true</longPathAware>",
        // No elevation prompt, and no installer detection guessing at one.
        "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>",
        // Windows 10 and 11 share this one.
        "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>",
    };
    // The search is for exact text: another order of attributes or other spacing in the manifest
    // fails here even where its meaning is the same.
    for (const char* declared : kDeclared)
      EXPECT_NE(manifest.find(declared), std::string::npos) << declared << "\n" << manifest;

    ACTCTXW context{};
    context.cbSize = sizeof context;
    // Without this flag the resource name below is ignored.
    context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    context.lpSource = path.c_str();
    context.lpResourceName = MAKEINTRESOURCEW(1);
    // The text search above would also pass on broken XML; here the system's own parser reads the
    // manifest out of the executable. Failure is INVALID_HANDLE_VALUE, not null, and only a real
    // context may be released.
    HANDLE parsed = CreateActCtxW(&context);
    EXPECT_NE(parsed, INVALID_HANDLE_VALUE) << "the manifest does not parse: " << GetLastError();
    if (parsed != INVALID_HANDLE_VALUE) ReleaseActCtx(parsed);
  }
}

}  // namespace
