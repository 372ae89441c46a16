/*
 * Answers from the locale, the environment and the terminal driver what output the terminal can
 * take.
 */
#include "platform/posix/terminal_kind.h"

#include <langinfo.h>
#include <strings.h>
#include <sys/ioctl.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform::posix {

Charset LocaleCharset() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  // Copied, because the next setlocale call may overwrite the string it returned.
  std::string before = current != nullptr ? current : "C";
  Charset charset = Charset::kAscii;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const char* codeset = nl_langinfo(CODESET);
    if (codeset != nullptr &&
        (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0))
      charset = Charset::kUtf8;
  }
  std::setlocale(LC_CTYPE, before.c_str());
  return charset;
}

bool DumbTerminal() {
  const char* term = std::getenv("TERM");
  return term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0;
}

// A size of zero counts as no answer. On false, `columns` and `rows` are untouched, so defaults
// set beforehand, such as 80 by 25, stand.
bool ReadSize(int fd, int& columns, int& rows) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return false;
  columns = size.ws_col;
  rows = size.ws_row;
  return true;
}

}  // namespace platform::posix
