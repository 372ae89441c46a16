// Lines on standard error that tell what a DOS rule did with what was typed,
// which the DOS-era console text never says ("segmit: 20 is no count of
// parts from 1 to 16: 2 parts"). Standard output, the exit codes and the
// files stay as they are without them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/files.h"

namespace common {

// One line: the program's name, `words` (a control byte shown as ^A) and
// the host's line end. With standard output redirected it goes out at
// once, after the console text printed before it, so a log reads in
// order; at a terminal, whose rows the screen holds, it waits for the end
// of the run, to stand below them. Kept without the heap.
void TellUser(std::string_view words);

// The same line, told only if the run ends in the fatal report of
// `errorNumber`: the rule explains that failure and no other end.
void TellUserAtError(int errorNumber, std::string_view words);

// The lines still held for a normal end.
std::string_view HeldNotices();

// The fatal report's line with the notices around it: those held before
// it, and after it the one told for `errorNumber`.
std::string_view NoticesAround(std::string_view errorLine, int errorNumber);

// A run starts with none.
void ForgetNotices();

// The words both programs tell in. Names are given as typed.

// How to give a file whose lines end in LF alone DOS line ends, in the
// commands of the host's shell: "convert it first: unix2dos notes.log".
std::string ConvertAdvice(std::string_view typedName);

// A name as the host's shell takes it back: quoted where it must be.
std::string QuotedForShell(std::string_view name);

// The host's shell command that renames `from` to `to`, asking before it
// replaces a file: "mv -i a.txt a.doc".
std::string RenameCommand(std::string_view from, std::string_view to);

// A loop of the host's shell that runs the program once for each file like
// the one typed, with `arguments` after the name: "for f in *.log; do
// segmit "$f" 4; done".
std::string EachFileLoop(std::string_view typedName, std::string_view arguments);

// "15,668": a count as a person reads it.
std::string GroupedNumber(int64_t number);

// Where the text ended at a 1Ah and what after it was not copied; nothing
// when no text follows one. `where` says where it was not copied to ("in
// the parts"); `linesNote` follows it when whole lines come after the
// mark's own.
void TellTextAfterMark(std::string_view typedName, const TextAfterMark& after,
                       std::string_view where, std::string_view linesNote = {});

// Why an existing entry is not the file the name looks for: two entries
// equal to it ignoring case and none exactly, or a hidden or system file.
// False, and nothing told, when neither is why.
bool TellWhyNotFound(std::string_view typedName);

}  // namespace common
