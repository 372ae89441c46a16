// The real terminal behind the in-memory screen: its kind, size and
// character set, the terminal mode and the signals that touch it (stops,
// resizes, ends), the batched mirror that pulls the screen onto it, and the
// key wait of the fatal report. The mirror's skeleton is shared (mirror.h);
// what it sends is made by the host's pure renderer (posix/render.h,
// windows/console_draw.h).
#pragma once

#include <string>
#include <string_view>

namespace platform {

enum class TerminalKind {
  kPlain,  // a terminal that takes no escape sequence, or too small to draw on
  kLive,   // the screen is mirrored to it
};

// The smallest terminal the live display draws on; a smaller one gets plain
// lines.
constexpr int kLeastLiveColumns = 24;
constexpr int kLeastLiveRows = 5;

// Ignores SIGINT, SIGQUIT, SIGPIPE and SIGXFSZ, and handles the signals that stop,
// continue, resize or end the run; a signal the caller ignored stays ignored.
void InstallSignalHandlers();

class HostTerminal;

// When standard output is a terminal: decides its kind and character set,
// sets `drawable` when it takes drawing, and wants the run's terminal mode
// (taken in the foreground, as the mirror opens or with a plain terminal's
// first line). Returns the terminal to open the mirror on (mirror.h);
// nullptr when standard output is no terminal.
HostTerminal* OpenTerminal(bool& drawable);

// True while console text goes to a plain terminal as lines.
bool PlainTerminal();

// True while the screen is drawn live on a terminal or console window.
bool LiveTerminal();

// Console text for a plain terminal: every byte but CR, LF and tab as its
// glyph in the terminal's character set. Notes whether a line is left open.
std::string PlainTerminalText(std::string_view bytes);

// Draws what changed on the screen; unless forced, at most every 30 ms or so.
// Cheap when nothing is due: most calls only count down. A resize or a
// return to the foreground is acted on here, at the next batch.
void MirrorScreen(bool force);

// Last forced draw, colours reset, cursor visible at the hardware cursor,
// scrolling region reset, a late cursor reply read away, the terminal mode
// put back; keys typed before or during the run stay for the shell. In the background the run's
// rows go out as plain text instead. Safe to call twice.
void CloseTerminal();

// For a run with no memory left: the terminal's mode goes back and the
// cursor below the run's rows, without a last draw (which would allocate).
void AbandonTerminal();

// True when the process has a controlling terminal and is in its foreground
// process group: only then may it wait for a key or change the terminal mode.
bool InForeground();

// Drops bytes typed ahead on the controlling terminal (in the foreground).
void DiscardTypeAhead();

// Waits for one key on the controlling terminal, without echo; returns at
// once, or as soon as the run is sent there, in the background.
void WaitForKey();

}  // namespace platform
