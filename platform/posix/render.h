// The pure part of the terminal mirror: from the image a terminal shows to
// the VT100/ANSI bytes that make it show another. Nothing here touches a
// terminal, so it is tested without one.
#pragma once

#include <string>

#include "platform/code_page.h"
#include "platform/screen_image.h"

namespace platform {

// Bytes that turn a terminal showing `shown` into one showing `now`.
// `scrolledLines` lines of rows scrollTop..scrollBottom scrolled up in
// between; they are replayed as a real scroll of that region. The output
// leaves the terminal in its default colours with the cursor at now's
// cursor; it assumes the same of the terminal before it.
std::string RenderScreen(const ScreenImage& shown, const ScreenImage& now, int scrolledLines,
                         int scrollBottom, Charset charset = Charset::kUtf8, int scrollTop = 0);

// Bytes that draw rows first..last of `now` afresh, each up to its last
// character and cleared after it, whatever the terminal showed there; the
// cursor ends at now's cursor. `scrollFirst` lines of the whole terminal
// scroll up before, making room at the bottom.
std::string RedrawRows(const ScreenImage& now, int first, int last, int scrollFirst,
                       Charset charset);

}  // namespace platform
