// Which host entry a typed name reaches, among long names, siblings of the
// same 8 + 3 shape and names in UTF-8; and which entries take the 8 + 3 name
// of a file to be made.
#include "common/host_lookup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/test_services.h"

namespace {

class HostLookupTest : public ServicesTest {
 protected:
  // Makes the entries in a fresh folder (a name ending in "/" is a
  // directory), each file holding its own name as a line, and goes there.
  void MakeEntries(const std::vector<std::string>& entries) {
    in_folder_.reset();  // back out of the last one before it goes
    folder_ = std::make_unique<ScratchDir>();
    in_folder_ = std::make_unique<InDirectory>(folder_->path());
    for (const std::string& entry : entries) {
      for (size_t slash = entry.find('/'); slash != std::string::npos;
           slash = entry.find('/', slash + 1))
        mkdir(folder_->Join(entry.substr(0, slash)).c_str(), 0777);
      if (entry.back() != '/') folder_->Write(entry, entry + "\r\n");
    }
  }

  // The line of the file that the typed name reaches, or "not found" when
  // the exists test passes it by.
  std::string Reached(const std::string& typed) {
    if (!common::FileExists(typed)) return "not found";
    common::OpenFile(typed, 1, common::FileMode::kLineInput);
    std::string line;
    common::ReadLine(1, line);
    common::CloseFiles({1});
    return line;
  }

  void TearDown() override {
    in_folder_.reset();
    ServicesTest::TearDown();
  }

  std::unique_ptr<ScratchDir> folder_;
  std::unique_ptr<InDirectory> in_folder_;
};

TEST_F(HostLookupTest, ATypedNameReachesItsOwnEntryElseTheOneEqualIgnoringCase) {
  struct Case {
    std::vector<std::string> entries;
    const char* typed;
    const char* reached;
  } cases[] = {
      // Siblings of the same 8 + 3 shape are never read in each other's place.
      {{"report-may.doc", "report-march.doc"}, "report-may.doc", "report-may.doc"},
      {{"report-march.doc"}, "REPORT-MAY.DOC", "not found"},
      {{"invoice-2024-02.txt", "invoice-2024-01.txt"},
       "invoice-2024-02.txt",
       "invoice-2024-02.txt"},
      {{"data.jsonl", "data.json"}, "data.jsonl", "data.jsonl"},
      {{"data.jsonl", "data.json"}, "data.json", "data.json"},
      // No shape reaches an entry of another name.
      {{"server.log~"}, "server.log", "not found"},
      {{"report.docx"}, "report.doc", "not found"},
      {{"MyLongFile.txt"}, "MYLONGFI.TXT", "not found"},
      {{"LongFolderName/notes.txt"}, "LONGFOLD/NOTES.TXT", "not found"},
      // The case typed wins; two equal ignoring case and neither typed: none.
      {{"report.doc", "REPORT.DOC"}, "report.doc", "report.doc"},
      {{"report.doc", "REPORT.DOC"}, "REPORT.DOC", "REPORT.DOC"},
      {{"report.doc", "REPORT.DOC"}, "Report.Doc", "not found"},
      {{"Notes.txt"}, "NOTES.TXT", "Notes.txt"},
      {{"MyLongFile.txt"}, "mylongfile.TXT", "MyLongFile.txt"},
      {{"LongFolderName/Inner.Doc"}, "longfoldername/inner.doc", "LongFolderName/Inner.Doc"},
      // Code page 437 names against UTF-8 entries, and against bytes a DOS
      // program wrote; letter case is that of a to z only.
      {{"caf\xC3\xA9.txt"}, "CAF\x82.TXT", "caf\xC3\xA9.txt"},
      {{"caf\x82.txt"}, "caf\x82.txt", "caf\x82.txt"},
      {{"CAF\xC3\x89.TXT"}, "caf\x82.txt", "not found"},
      {{"\xE6\x97\xA5.txt"}, "*.TXT", "not found"},  // no code page 437 name: never reached
  };
  for (const Case& c : cases) {
    MakeEntries(c.entries);
    EXPECT_EQ(Reached(c.typed), c.reached) << c.typed << " among " << c.entries[0];
  }
}

// A made file is called by its 8 + 3 upper-case name (UTF-8 on the host) and
// is refused, with nothing written, where an entry equal to that name
// ignoring case holds it; entries of other names take nothing.
TEST_F(HostLookupTest, AMadeNameIsTakenByAnyEntryEqualToItIgnoringCase) {
  struct Case {
    std::vector<std::string> entries;
    const char* made;
    const char* hostName;  // the file made; nullptr when the name is taken
  } cases[] = {
      {{"orderfor.txt"}, "ORDERFOR.TXT", nullptr},
      {{"a.txt", "A.TXT"}, "a.txt", nullptr},
      {{"Notes.001/"}, "NOTES.001", nullptr},
      {{"caf\xC3\xA9.001"}, "CAF\x82.001", nullptr},
      {{"caf\x82.001"}, "CAF\x82.001", nullptr},
      {{"ORDERFORM1.TXT"}, "ORDERFOR.TXT", "ORDERFOR.TXT"},
      {{"data.0010"}, "DATA.001", "DATA.001"},
      {{}, "CAF\x82.001", "CAF\xC3\xA9.001"},
      {{"LongFolderName/"}, "longfoldername/reportfile2025.001", "LongFolderName/REPORTFI.001"},
  };
  for (const Case& c : cases) {
    MakeEntries(c.entries);
    const std::vector<std::string> before = folder_->List();
    EXPECT_EQ(common::FileNameTaken(c.made), c.hostName == nullptr) << c.made;
    int exitCode = -1;
    try {
      common::OpenFile(c.made, 2, common::FileMode::kNewOutput);
      common::WriteLine(2, "new");
      common::CloseFiles({2});
    } catch (const ProgramExited& exited) {
      exitCode = exited.code;
    }
    if (c.hostName == nullptr) {
      EXPECT_EQ(exitCode, 255) << c.made;
      EXPECT_NE(out_.find("Error 58 occurred"), std::string::npos) << out_;
      EXPECT_EQ(folder_->List(), before) << c.made;
    } else {
      EXPECT_EQ(exitCode, -1) << c.made << ": " << out_;
      EXPECT_EQ(folder_->Read(c.hostName), "new\r\n") << c.made;
    }
    out_.clear();
  }
}

}  // namespace
