// Placeholder until the terminal mirror lands.
#include "platform/terminal.h"

namespace platform {
std::string_view Cp437Glyph(uint8_t) { return " "; }
std::string RenderScreen(const ScreenImage&, const ScreenImage&, int, int) { return {}; }
bool OpenTerminal(int&, int&, int&, int&) { return false; }
void MirrorScreen(bool) {}
void CloseTerminal() {}
void DiscardTypeAhead() {}
void WaitForKey() {}
}  // namespace platform
