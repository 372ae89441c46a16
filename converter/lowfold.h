// The converter's main routine.
#pragma once

#include <string>
#include <string_view>

namespace converter {

[[noreturn]] void RunLowfold();

// The output name: the file-name part of InName cut after its first "." and
// given "TXT", or InName + ".TXT" when that part has no ".". A dot in a
// directory name never counts, so C:\OLD.DIR\MENU.DOC gives C:\OLD.DIR\MENU.TXT,
// and trailing "." components go first (MENU.DOC\. gives MENU.TXT). The
// file name takes the 8 + 3 form its file is made under (ORDERFORM1.DOC
// gives ORDERFOR.TXT).
std::string MakeOutName(std::string_view inName);

}  // namespace converter
