// How a failing service ends the program: the fatal report (exit code 255).
// The file services include it; the report (failure.cc) prints through the
// console, which is handed ReportOutputFailure at start instead of
// including this, and closes the files through the channels.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/host_error.h"

namespace common {

// Names the program in fatal reports: "SEGMIT  " or "LOWFOLD ". A run
// starts with it: what an earlier run noted is forgotten.
void SetModuleName(const char* name8);
// The program's name as standard error gives it: "segmit", "lowfold".
std::string_view ProgramName();

// Sets memory aside for the report and makes running out of memory end in
// it (error 7): the first thing a program does.
void ReserveReportMemory();

// What failed, shown as the report's location OOOO:CCCC: the operation code,
// then the channel (0 when no channel is involved).
enum class FailedOp : uint16_t {
  kConsoleOutput = 0x0001,
  kInternal = 0x0002,
  kCommandTail = 0x0003,
  kOpen = 0x0010,
  kReadLine = 0x0011,
  kWriteLine = 0x0012,
  kAtEnd = 0x0013,
  kPosition = 0x0014,
  kSetPosition = 0x0015,
  kLength = 0x0016,
  kReadBlock = 0x0017,
  kClose = 0x0018,
  kExists = 0x0019,
  kMemory = 0x0020,
};

// "Error NN occurred in module NAME at address OOOO:CCCC", files flushed and
// closed, the key wait when nothing is redirected, exit code 255.
[[noreturn]] void FatalError(int errorNumber, FailedOp op, uint16_t channel = 0);

// The same report with "Internal error" for a fault in the services' own
// bookkeeping.
[[noreturn]] void InternalError(FailedOp op, uint16_t channel = 0);

// What the host said when a service failed, and what the run was doing to
// which file, for the report's line on standard error: "cannot create
// NOTES.001: Permission denied (error 67 at 0010:0002)". The host's error
// is told only by a report of the number it was turned into, which is
// given back: the caller records it where it decides the number. Both are
// kept without the heap, which may be what ran out; a longer name is cut,
// "..." marking where.
int NoteHostError(platform::HostError hostError, int errorNumber);
void NoteFailedFile(std::string_view doing, std::string_view name);
// The same for a failure the host did not report: `words` (a literal) stand
// where the host's would. The number back, as NoteHostError.
int NoteCauseWords(const char* words, int errorNumber);
// A name the rules refuse (error 64), as typed, and the rule in words (a
// literal), with `character` shown after them unless it is 0: "bad file
// name notes+old.txt: a DOS name cannot hold + (error 64 at 0019:0000)".
void NoteBadName(std::string_view name, const char* words, char character);

// What the run leaves behind, for the end of the line: a file it made and
// closed whole, or one a failure cut short after its channel was closed
// (the output channels still open at the report are cut short too): "...;
// NOTES.002 is incomplete, NOTES.001 is whole". Files made whole are
// closed in order, so the first and the last stand for all of them.
void NoteWholeFile(std::string_view name);
void NoteIncompleteFile(std::string_view name);

// A failed write to standard output, as the console reports it: "cannot
// write standard output", error 61 for a full disk, else 25, at 0001:0000.
[[noreturn]] void ReportOutputFailure(platform::HostError error);

}  // namespace common
