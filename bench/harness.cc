// The one benchmark of segmit and lowfold against the standard tools.
//
// It generates its inputs, runs our program and the peer (as whole
// processes, alternately, on the same files, in the same run), takes
// medians, checks every byte of our output against the standard tools'
// output, measures each child's peak resident memory and prints one table
// with the bar of each job.
//
// Usage: bench_harness [--quick] [--dir FOLDER]
//   --quick   small files and few rounds (well under a minute)
//   --dir     an empty folder for the generated files (default: a new one
//             under $TMPDIR or /tmp); whatever is made in it is removed.
//
// Exit code 0 even when a bar is missed (this is a measurement); 1 when an
// output differs from the peer's, a program fails or the run is stopped.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int64_t kViewerLineLimit = 32766;
// 68.7 bytes a line with its CR LF, so 10 M lines make the 687 MB file.
constexpr double kLineBytes = 68.7;
constexpr const char* kTextName = "big.txt";
constexpr const char* kFoldName = "BENCH.DOC";
constexpr const char* kFoldOutput = "BENCH.TXT";
constexpr const char* kTrOutput = "TR.OUT";

volatile sig_atomic_t stopRequested = 0;
// The running child's process group, read by the signal handler: a pid
// fits a sig_atomic_t on every system this runs on.
volatile sig_atomic_t runningGroup = 0;

// Ctrl-C or kill of the harness ends the running child too (our programs
// ignore Ctrl-C, but not SIGTERM); the harness then cleans up and fails.
void RequestStop(int) {
  stopRequested = 1;
  if (runningGroup > 0) kill(-runningGroup, SIGTERM);
}

struct Input {
  std::string path;
  int64_t bytes = 0;
  int64_t lines = 0;
  int64_t nominal = 0;  // the size tier it stands for (an LF-only copy shares its source's)
};

struct Command {
  std::vector<std::string> argv;
  std::string stdinName;   // in the run's folder; empty: /dev/null
  std::string stdoutName;  // in the run's folder; empty: /dev/null
  std::vector<std::string> environment;
  bool playTerminal = false;  // standard input and output on pipes to the harness
};

struct Measure {
  double seconds = 0;
  long peakKib = 0;
  int exitCode = -1;
  int64_t shownBytes = 0;  // what reached the terminal, for a played terminal
};

enum class Check { kParts, kFold, kNothingWritten };

struct Job {
  std::string what;
  std::string peerName;
  std::string floorName;  // empty: no floor for this job
  std::string program;    // whose peak memory the row shows
  const Input* input = nullptr;
  std::string linkName;  // the input's name in each run's folder
  Command ours, peer;
  Command floor;      // the least a program can do for the same bytes, from bench/
  Command reference;  // run once, untimed, for the identity check; empty argv: none
  Check check = Check::kNothingWritten;
  int64_t parts = 0;
  double bar = 0;       // largest ratio to the peer that passes; 0: no bar on this row
  double floorBar = 0;  // the same against the floor
  bool countsForMemory = true;
};

struct Row {
  const Job* job = nullptr;
  std::vector<Measure> ours, peer, floor;
  std::string failure;
};

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

int OpenIn(const std::string& folder, const std::string& name) {
  return open(name.empty() ? "/dev/null" : (folder + "/" + name).c_str(), O_RDONLY);
}

int OpenOut(const std::string& folder, const std::string& name) {
  if (name.empty()) return open("/dev/null", O_WRONLY);
  return open((folder + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
}

// In the child: standard files, own process group (so a stop reaches a
// whole pipeline), default signals and the signal mask from before the
// fork, then exec.
// `errorsName`: standard error to that file in the folder, else the harness's own.
[[noreturn]] void ExecChild(const Command& command, const std::string& folder, int terminalIn,
                            int terminalOut, const sigset_t& mask, const std::string& errorsName) {
  setpgid(0, 0);
  signal(SIGPIPE, SIG_DFL);
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  sigprocmask(SIG_SETMASK, &mask, nullptr);
  int in = terminalIn >= 0 ? terminalIn : OpenIn(folder, command.stdinName);
  int out = terminalOut >= 0 ? terminalOut : OpenOut(folder, command.stdoutName);
  if (in < 0 || out < 0 || chdir(folder.c_str()) != 0) _exit(126);
  dup2(in, 0);
  dup2(out, 1);
  if (!errorsName.empty()) {
    int err = OpenOut(folder, errorsName);
    if (err < 0) _exit(126);
    dup2(err, 2);
  }
  for (const std::string& setting : command.environment) {
    size_t equals = setting.find('=');
    setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
  }
  std::vector<char*> argv;
  for (const std::string& a : command.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

// Plays the terminal `script` has no emulator for: drains what the program
// draws and answers each cursor position request (ESC [ 6 n), as a real
// terminal would, so no run waits for the reply's timeout.
int64_t PlayTerminal(int toChild, int fromChild) {
  static constexpr std::string_view kAsk = "\x1b[6n";
  static constexpr std::string_view kReply = "\x1b[24;1R";
  std::string tail;
  int64_t shown = 0;
  static char buffer[1 << 16];
  for (;;) {
    ssize_t n = read(fromChild, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    shown += n;
    tail.append(buffer, static_cast<size_t>(n));
    for (size_t at; (at = tail.find(kAsk)) != std::string::npos;) {
      WriteAll(toChild, kReply);
      tail.erase(0, at + kAsk.size());
    }
    // A request may be cut between two reads.
    if (tail.size() >= kAsk.size()) tail.erase(0, tail.size() - (kAsk.size() - 1));
  }
  return shown;
}

// Forks the child in its own process group. A stop that comes between the
// fork and the note of the group would miss the child: the stop signals
// wait until the note is made (the group is set on both sides, so it
// stands before either goes on).
pid_t StartChild(const Command& command, const std::string& folder, int terminalIn = -1,
                 int terminalOut = -1, const std::string& errorsName = "") {
  sigset_t stops, before;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  sigprocmask(SIG_BLOCK, &stops, &before);
  pid_t pid = fork();
  if (pid == 0) ExecChild(command, folder, terminalIn, terminalOut, before, errorsName);
  if (pid > 0) {
    setpgid(pid, pid);
    runningGroup = pid;
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
  return pid;
}

// Runs the command in the folder as a whole process (fork to wait4) and
// measures its wall time and peak memory (of it and its reaped children).
Measure RunChild(const Command& command, const std::string& folder) {
  Measure m;
  int toChild[2] = {-1, -1}, fromChild[2] = {-1, -1};
  if (command.playTerminal && (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0))
    return m;
  auto start = std::chrono::steady_clock::now();
  pid_t pid = StartChild(command, folder, toChild[0], fromChild[1]);
  if (command.playTerminal) {
    close(toChild[0]);
    close(fromChild[1]);
    if (pid > 0) m.shownBytes = PlayTerminal(toChild[1], fromChild[0]);
    close(toChild[1]);
    close(fromChild[0]);
  }
  if (pid < 0) return m;
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  runningGroup = 0;
  m.seconds = SecondsSince(start);
  m.peakKib = usage.ru_maxrss;
  m.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return m;
}

// Reads a list of files as one stream.
struct ChainReader {
  std::vector<std::string> files;
  size_t next = 0;
  int fd = -1;
  bool failed = false;
};

// Fills up to `size` bytes from the files in turn; fewer only at the end.
size_t ReadChain(ChainReader& chain, char* buffer, size_t size) {
  size_t got = 0;
  while (got < size && !chain.failed) {
    if (chain.fd < 0) {
      if (chain.next == chain.files.size()) break;
      chain.fd = open(chain.files[chain.next++].c_str(), O_RDONLY | O_CLOEXEC);
      if (chain.fd < 0) chain.failed = true;
      continue;
    }
    ssize_t n = read(chain.fd, buffer + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n > 0) {
      got += static_cast<size_t>(n);
      continue;
    }
    chain.failed = n < 0;
    close(chain.fd);
    chain.fd = -1;
  }
  return got;
}

// Streams both sides a block at a time: a 687 MB pair never sits in memory.
bool SameBytes(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  ChainReader left{a}, right{b};
  static std::vector<char> bufferA(1 << 20), bufferB(1 << 20);
  bool same = true;
  for (;;) {
    size_t na = ReadChain(left, bufferA.data(), bufferA.size());
    size_t nb = ReadChain(right, bufferB.data(), bufferB.size());
    same = !left.failed && !right.failed && na == nb &&
           std::memcmp(bufferA.data(), bufferB.data(), na) == 0;
    if (!same || na == 0) break;
  }
  for (ChainReader* chain : {&left, &right})
    if (chain->fd >= 0) close(chain->fd);
  return same;
}

// Every file the run wrote into its folder, sorted by name.
std::vector<std::string> ListOutputs(const std::string& folder, const std::string& linkName) {
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename() != linkName) files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

// Pages still waiting to be written back must not slow the next run.
void SyncFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    syncfs(fd);
    close(fd);
  }
}

void RemoveOutputs(const std::string& folder, const std::string& linkName) {
  for (const std::string& file : ListOutputs(folder, linkName)) fs::remove_all(file);
  SyncFolder(folder);
}

std::string PartName(int64_t part) {
  std::string digits = std::to_string(part);
  return "BIG." + std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits;
}

// Our parts against the reference split's pieces: part i equals piece i,
// and the last part equals all the pieces left (its remainder may span
// several of them).
std::string CheckParts(const Job& job, const std::string& ours, const std::string& reference) {
  std::vector<std::string> parts = ListOutputs(ours, job.linkName);
  std::vector<std::string> pieces = ListOutputs(reference, job.linkName);
  if (static_cast<int64_t>(parts.size()) != job.parts)
    return "wrote " + std::to_string(parts.size()) + " files, not " + std::to_string(job.parts);
  if (pieces.size() < parts.size()) return "the reference split made too few pieces";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (fs::path(parts[i]).filename() != PartName(static_cast<int64_t>(i) + 1))
      return "unexpected part name " + fs::path(parts[i]).filename().string();
    std::vector<std::string> expected{pieces[i]};
    if (i + 1 == parts.size()) expected.assign(pieces.begin() + static_cast<long>(i), pieces.end());
    if (!SameBytes({parts[i]}, expected)) return PartName(static_cast<int64_t>(i) + 1) + " differs";
  }
  return "";
}

std::string CheckFold(const Job& job, const std::string& ours, const std::string& reference) {
  std::vector<std::string> outputs = ListOutputs(ours, job.linkName);
  if (outputs.size() != 1 || fs::path(outputs[0]).filename() != kFoldOutput)
    return std::string("did not write exactly ") + kFoldOutput;
  if (!SameBytes(outputs, {reference + "/" + kTrOutput})) return "output differs from tr's";
  return "";
}

// Empty when our run's outputs are right.
std::string CheckOurOutputs(const Job& job, const std::string& ours, const std::string& reference) {
  switch (job.check) {
    case Check::kParts:
      return CheckParts(job, ours, reference);
    case Check::kFold:
      return CheckFold(job, ours, reference);
    case Check::kNothingWritten:
      return ListOutputs(ours, job.linkName).empty() ? "" : "wrote files for an empty input";
  }
  return "";
}

std::string MakeRunFolder(const std::string& jobFolder, const char* name, const Job& job) {
  std::string folder = jobFolder + "/" + name;
  fs::create_directories(folder);
  fs::create_hard_link(job.input->path, folder + "/" + job.linkName);
  return folder;
}

enum class Side { kOurs, kPeer, kFloor };

// Runs one round's turn and checks it; empty when all is well.
std::string RunTurn(const Job& job, Side side, const std::string& folder,
                    const std::string& reference, Row& row) {
  const Command& command = side == Side::kOurs   ? job.ours
                           : side == Side::kPeer ? job.peer
                                                 : job.floor;
  Measure m = RunChild(command, folder);
  (side == Side::kOurs ? row.ours : side == Side::kPeer ? row.peer : row.floor).push_back(m);
  std::string problem;
  if (stopRequested) {
    problem = "stopped";
  } else if (m.exitCode != 0) {
    const std::string& who = side == Side::kOurs   ? job.program
                             : side == Side::kPeer ? job.peerName
                                                   : job.floorName;
    problem = who + " ended with " + std::to_string(m.exitCode);
  } else if (side == Side::kOurs) {
    problem = CheckOurOutputs(job, folder, reference);
  }
  RemoveOutputs(folder, job.linkName);
  return problem;
}

Row RunJob(const Job& job, int rounds, const std::string& jobFolder) {
  Row row;
  row.job = &job;
  std::fprintf(stderr, "  %s vs %s, %.0f MB\n", job.what.c_str(), job.peerName.c_str(),
               static_cast<double>(job.input->bytes) / 1e6);
  std::vector<std::pair<Side, std::string>> sides = {
      {Side::kOurs, MakeRunFolder(jobFolder, "ours", job)},
      {Side::kPeer, MakeRunFolder(jobFolder, "peer", job)}};
  if (!job.floor.argv.empty())
    sides.push_back({Side::kFloor, MakeRunFolder(jobFolder, "floor", job)});
  std::string reference = MakeRunFolder(jobFolder, "reference", job);
  if (!job.reference.argv.empty()) {
    Measure m = RunChild(job.reference, reference);
    if (m.exitCode != 0) row.failure = "the reference run ended with " + std::to_string(m.exitCode);
    SyncFolder(reference);
  }
  // Who goes first changes every round, so nobody always meets a warmer cache.
  for (int round = 0; round < rounds && row.failure.empty(); ++round) {
    for (size_t turn = 0; turn < sides.size() && row.failure.empty(); ++turn) {
      const auto& [side, folder] = sides[(static_cast<size_t>(round) + turn) % sides.size()];
      row.failure = RunTurn(job, side, folder, reference, row);
    }
  }
  std::error_code ignored;
  fs::remove_all(jobFolder, ignored);
  return row;
}

// A long run of words to cut lines from.
std::string MakeWordText(std::mt19937& random) {
  static const char* const kWords[] = {"alpha", "beta",  "gamma",   "delta", "x",
                                       "lorem", "ipsum", "segment", "of",    "text"};
  std::string text;
  while (text.size() < (1 << 16)) {
    text += kWords[random() % 10];
    text += ' ';
  }
  return text;
}

// Exactly `lines` lines of words, about `bytes` bytes with CR LF ends, and
// the same lines with LF ends only (the count-only input). Each width is
// drawn around what the rest of the file still needs, so the size comes
// out right without a fixed line length.
bool WriteTextFiles(const Input& crlf, const Input& lfOnly) {
  std::mt19937 random(42);
  const std::string words = MakeWordText(random);
  FILE* outCrlf = std::fopen(crlf.path.c_str(), "wb");
  FILE* outLf = std::fopen(lfOnly.path.c_str(), "wb");
  bool ok = outCrlf != nullptr && outLf != nullptr;
  std::string chunkCrlf, chunkLf;
  int64_t left = crlf.bytes;
  for (int64_t line = 0; ok && line < crlf.lines; ++line) {
    int64_t average = std::max<int64_t>(left / (crlf.lines - line) - 2, 0);
    size_t width = random() % static_cast<size_t>(2 * average + 1);
    size_t from = random() % (words.size() - width);
    chunkCrlf.append(words, from, width).append("\r\n");
    chunkLf.append(words, from, width).append("\n");
    left -= static_cast<int64_t>(width) + 2;
    if (chunkCrlf.size() >= (1 << 20) || line + 1 == crlf.lines) {
      ok = std::fwrite(chunkCrlf.data(), 1, chunkCrlf.size(), outCrlf) == chunkCrlf.size() &&
           std::fwrite(chunkLf.data(), 1, chunkLf.size(), outLf) == chunkLf.size();
      chunkCrlf.clear();
      chunkLf.clear();
    }
  }
  if (outCrlf != nullptr && std::fclose(outCrlf) != 0) ok = false;
  if (outLf != nullptr && std::fclose(outLf) != 0) ok = false;
  return ok;
}

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// left + middle + right, built by appending (GCC 12 warns falsely about
// a literal + std::string under -O3).
std::string Join3(const char* left, const std::string& middle, const char* right) {
  std::string line(left);
  line += middle;
  line += right;
  return line;
}

// One line of a typical DOS document: frames of single and double lines,
// shaded bars, accented words, or plain prose.
std::string MakeDocumentLine(std::mt19937& random) {
  static const char* const kWords[] = {"menu",
                                       "caf\x82",
                                       "na\x8Fve",
                                       "\x9A"
                                       "ber",
                                       "r\x82sum\x82",
                                       "total",
                                       "price",
                                       "\x9C"
                                       "12",
                                       "se\xA4or",
                                       "line",
                                       "Stra\xE1"
                                       "e",
                                       "\xE0=\xE3r"};
  const int width = 10 + static_cast<int>(random() % 60);
  std::string words;
  while (static_cast<int>(words.size()) < width) {
    words += kWords[random() % (sizeof kWords / sizeof kWords[0])];
    words += ' ';
  }
  switch (random() % 8) {
    case 0:
      return Join3("\xC9", Repeat("\xCD", width), "\xBB");
    case 1:
      return Join3("\xBA ", words, "\xBA");
    case 2:
      return Join3("\xC8", Repeat("\xCD", width), "\xBC");
    case 3:
      return Join3("\xDA\xC4\xC4\xC2", Repeat("\xC4", width), "\xBF");
    case 4:
      return Join3("\xB3 ", words + "\xB3 " + Repeat("\xB0\xB1\xB2\xDB", width / 4), "\xDC\xDF");
    case 5:
      return "";
    default:
      return Join3("The quick brown fox jumps over the lazy dog, ", words, "and text.");
  }
}

// At least `bytes` bytes of code page 437 CR LF lines (no NUL, no 1Ah);
// sets the exact size and counts the bytes of 80h and above.
bool WriteFoldFile(Input& input, int64_t& highBytes) {
  std::mt19937 random(437);
  std::vector<std::string> pool;
  for (int i = 0; i < 4096; ++i) pool.push_back(MakeDocumentLine(random) + "\r\n");
  FILE* out = std::fopen(input.path.c_str(), "wb");
  if (out == nullptr) return false;
  int64_t written = 0;
  bool ok = true;
  std::string chunk;
  while (ok && written < input.bytes) {
    chunk.clear();
    while (chunk.size() < (1 << 20)) chunk += pool[random() % pool.size()];
    ok = std::fwrite(chunk.data(), 1, chunk.size(), out) == chunk.size();
    for (char c : chunk) highBytes += static_cast<uint8_t>(c) >= 0x80;
    written += static_cast<int64_t>(chunk.size());
  }
  input.bytes = written;
  return std::fclose(out) == 0 && ok;
}

// What lowfold writes for a byte of 80h or above, from the rule itself (not
// from our table, so tr is a real witness).
char FoldedByte(int byte) {
  if ((byte >= 0xB0 && byte <= 0xB3) || byte == 0xBA || (byte >= 0xDB && byte <= 0xDE)) return '|';
  if (byte == 0xC4) return '-';
  if (byte == 0xCD || byte == 0xF0) return '=';
  return '+';
}

// tr's second set, in octal so that a "-" is no range.
std::string MakeTrTable() {
  std::string table;
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    char octal[8];
    std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned char>(FoldedByte(byte)));
    table += octal;
  }
  return table;
}

struct PartPlan {
  int64_t parts = 0;
  int64_t perPart = 0;
};

// segmit's rule: N parts share total/N lines, the last takes the rest; the
// automatic plan takes ceil(total/32766) parts, one more while the last
// would still exceed the viewer's limit.
PartPlan PlanParts(int64_t lines, int64_t asked) {
  if (asked != 1) return {asked, lines / asked};
  int64_t parts = (lines + kViewerLineLimit - 1) / kViewerLineLimit;
  while (lines - (parts - 1) * (lines / parts) > kViewerLineLimit) ++parts;
  return {parts, lines / parts};
}

std::string Quote(const std::string& text) {
  return "'" + text + "'";
}

Command Shell(const std::string& script) {
  return {{"/bin/sh", "-c", script}, "", "", {}, false};
}

// The program under `script` in a pseudo-terminal of 80 x 25, the harness
// playing the terminal; `redirect` sends standard output to /dev/null
// instead, the same run without the display.
Command UnderScript(const std::string& program, bool redirect) {
  std::string line = "stty rows 25 cols 80; exec " + program + (redirect ? " >/dev/null" : "");
  return {{"script", "-qec", line, "/dev/null"}, "", "", {"SHELL=/bin/sh"}, true};
}

Command SplitReference(int64_t perPart) {
  return {{"split", "-a", "4", "-l", std::to_string(perPart), kTextName}, "", "", {}, false};
}

Command Tr(const std::string& table) {
  return {{"tr", "\\200-\\377", table}, kFoldName, kTrOutput, {"LC_ALL=C"}, false};
}

void AddSplitJobs(std::vector<Job>& jobs, const Input& text, bool largest) {
  for (int64_t asked : {2, 16, 1}) {
    PartPlan plan = PlanParts(text.lines, asked);
    Job job;
    job.what = asked == 1 ? "split automatic" : "split into " + std::to_string(asked);
    job.program = "segmit";
    job.input = &text;
    job.linkName = kTextName;
    job.ours = {{SEGMIT_PATH, kTextName, std::to_string(asked)}, "", "", {}, false};
    if (asked == 1) {
      job.peerName = "wc -l + split -l 32766";
      job.peer = Shell("n=$(wc -l < big.txt); split -l 32766 big.txt");
    } else {
      job.peerName = "wc -l + split -l n/" + std::to_string(asked);
      job.peer =
          Shell("n=$(wc -l < big.txt); split -l $((n/" + std::to_string(asked) + ")) big.txt");
    }
    job.reference = SplitReference(plan.perPart);
    job.floorName = "count, pread, look, write " + std::to_string(plan.parts);
    job.floor = {
        {FLOOR_SPLIT_PATH, kTextName, std::to_string(plan.parts), "BIG"}, "", "", {}, false};
    job.check = Check::kParts;
    job.parts = plan.parts;
    job.bar = largest ? (asked == 1 ? 0.8 : 0.75) : 0;
    job.floorBar = largest ? 1.25 : 0;
    jobs.push_back(job);
  }
}

// `what` names the input; `bar` is against wc -l on the largest input.
void AddCountJobs(std::vector<Job>& jobs, const Input& lfOnly, const char* what, double bar,
                  bool withPlainLoop) {
  const Command peers[] = {{{"wc", "-l", kTextName}, "", "", {}, false},
                           {{READ_MEMCHR_PATH, kTextName}, "", "", {}, false}};
  const char* peerNames[] = {"wc -l", "read 8192 + memchr"};
  for (int i = 0; i < (withPlainLoop ? 2 : 1); ++i) {
    Job job;
    job.what = what;
    job.peerName = peerNames[i];
    job.program = "segmit";
    job.input = &lfOnly;
    job.linkName = kTextName;
    job.ours = {{SEGMIT_PATH, kTextName, "16"}, "", "", {}, false};
    job.peer = peers[i];
    if (i == 0) {
      job.floorName = "read 256 KiB + AVX2 count";
      job.floor = {{FLOOR_COUNT_PATH, kTextName}, "", "", {}, false};
      job.bar = bar;
      job.floorBar = bar > 0 ? 1.25 : 0;
    }
    job.check = Check::kNothingWritten;
    jobs.push_back(job);
  }
}

Job MakeFoldJob(const Input& input, const std::string& table, double bar, double floorBar,
                const char* what) {
  Job job;
  job.what = what;
  job.peerName = "tr";
  job.program = "lowfold";
  job.input = &input;
  job.linkName = kFoldName;
  job.ours = {{LOWFOLD_PATH, kFoldName}, "", "", {}, false};
  job.peer = Tr(table);
  job.reference = Tr(table);
  job.floorName = "read 256 KiB + AVX2 fold + write";
  job.floor = {{FLOOR_FOLD_PATH, kFoldName, kFoldOutput}, "", "", {}, false};
  job.check = Check::kFold;
  job.bar = bar;
  job.floorBar = floorBar;
  return job;
}

Job MakeTerminalJob(const Input& text) {
  const std::string program = Quote(SEGMIT_PATH) + " big.txt 16";
  Job job;
  job.what = "split into 16, live display";
  job.peerName = "the same, output redirected";
  job.program = "segmit";
  job.input = &text;
  job.linkName = kTextName;
  job.ours = UnderScript(program, false);
  job.peer = UnderScript(program, true);
  job.reference = SplitReference(text.lines / 16);
  job.check = Check::kParts;
  job.parts = 16;
  job.bar = 1.10;
  job.countsForMemory = false;  // the peak is of script's whole tree
  return job;
}

double Median(std::vector<Measure> runs) {
  if (runs.empty()) return 0;
  std::sort(runs.begin(), runs.end(),
            [](const Measure& a, const Measure& b) { return a.seconds < b.seconds; });
  size_t middle = runs.size() / 2;
  return runs.size() % 2 == 1 ? runs[middle].seconds
                              : (runs[middle - 1].seconds + runs[middle].seconds) / 2;
}

long MostMemory(const std::vector<Measure>& runs) {
  long most = 0;
  for (const Measure& m : runs) most = std::max(most, m.peakKib);
  return most;
}

std::string Verdict(double ratio, double bar) {
  if (bar == 0) return "";
  return ratio <= bar ? "ok" : "MISSED";
}

// Our row with both ratios, then the floor's row under it.
void PrintRow(const Row& row) {
  const Job& job = *row.job;
  const double ours = Median(row.ours), peer = Median(row.peer), floor = Median(row.floor);
  const double toPeer = peer > 0 ? ours / peer : 0;
  const double toFloor = floor > 0 ? ours / floor : 0;
  char bars[32] = "";
  if (job.bar > 0) std::snprintf(bars, sizeof bars, "<=%.2f", job.bar);
  if (job.floorBar > 0)
    std::snprintf(bars + std::strlen(bars), sizeof bars - std::strlen(bars), " <=%.2f",
                  job.floorBar);
  std::string verdict = Verdict(toPeer, job.bar);
  const std::string floorVerdict = Verdict(toFloor, job.floorBar);
  if (!floorVerdict.empty()) verdict += (verdict.empty() ? "" : " ") + floorVerdict;
  if (!row.failure.empty()) verdict = "FAILED";
  char floorRatio[16] = "     -";
  if (floor > 0) std::snprintf(floorRatio, sizeof floorRatio, "%6.2f", toFloor);
  std::printf("%-30s %-30s %5.0f %7.3f %7.3f %6.2f %s %7.1f  %-12s %s\n", job.what.c_str(),
              job.peerName.c_str(), static_cast<double>(job.input->bytes) / 1e6, ours, peer, toPeer,
              floorRatio, static_cast<double>(MostMemory(row.ours)) / 1024, bars, verdict.c_str());
  if (floor > 0)
    std::printf("  %-28s %-30s %5s %7.3f %7s %6s %6s %7.1f\n", "floor", job.floorName.c_str(), "",
                floor, "", "", "", static_cast<double>(MostMemory(row.floor)) / 1024);
}

// One line per program: its peak at the smallest and the largest size
// tier must match within 1 MiB and stay under 16 MiB.
void PrintMemoryLines(const std::vector<Row>& rows) {
  std::map<std::string, std::map<int64_t, long>> peaks;  // program, tier: KiB
  for (const Row& row : rows) {
    if (!row.job->countsForMemory || row.ours.empty()) continue;
    long& peak = peaks[row.job->program][row.job->input->nominal];
    peak = std::max(peak, MostMemory(row.ours));
  }
  for (const auto& [program, tiers] : peaks) {
    const auto& [smallTier, small] = *tiers.begin();
    const auto& [largeTier, large] = *tiers.rbegin();
    bool ok = std::labs(large - small) <= 1024 && std::max(small, large) < 16 * 1024;
    std::printf(
        "peak memory %-8s %4.0f MB: %6.2f MiB, %4.0f MB: %6.2f MiB, difference %.2f MiB"
        "  (bar: within 1 MiB, under 16 MiB)  %s\n",
        program.c_str(), static_cast<double>(smallTier) / 1e6, static_cast<double>(small) / 1024,
        static_cast<double>(largeTier) / 1e6, static_cast<double>(large) / 1024,
        static_cast<double>(std::labs(large - small)) / 1024, ok ? "ok" : "MISSED");
  }
}

void PrintTable(const std::vector<Row>& rows) {
  std::printf("\n%-30s %-30s %5s %7s %7s %6s %6s %7s  %-12s %s\n", "job", "peer", "MB", "ours s",
              "peer s", "x peer", "xfloor", "peakMiB", "bars", "verdict");
  for (const Row& row : rows) PrintRow(row);
  std::printf("\n");
  PrintMemoryLines(rows);
  for (const Row& row : rows) {
    if (!row.job->ours.playTerminal || row.ours.empty()) continue;
    std::printf("live display: %lld bytes reached the terminal in the first run\n",
                static_cast<long long>(row.ours.front().shownBytes));
  }
}

// An input cut short under a real run: another program truncates it while
// the run reads it.

// Starts the command, waits until `waitFor` shows in the folder, cuts the
// input there to `cutTo` bytes and waits for the end. False when the run
// ended before the cut.
bool RunAndCut(const Command& command, const std::string& folder, const std::string& input,
               const std::string& waitFor, int64_t cutTo, int& exitCode) {
  pid_t pid = StartChild(command, folder, -1, -1, "ERRORS.LOG");
  if (pid < 0) return false;
  bool cut = false;
  int status = 0;
  std::error_code ignored;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (fs::exists(folder + "/" + waitFor, ignored)) {
      cut = truncate((folder + "/" + input).c_str(), static_cast<off_t>(cutTo)) == 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    usleep(100);
  }
  runningGroup = 0;
  exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return cut && exitCode != 0;  // one that ended well read everything before the cut
}

// True when the files read one after the other are the first bytes of `whole`.
bool IsPrefixOf(const std::vector<std::string>& files, const std::string& whole) {
  ChainReader left{files}, right{{whole}};
  static std::vector<char> bufferA(1 << 20), bufferB(1 << 20);
  for (;;) {
    size_t na = ReadChain(left, bufferA.data(), bufferA.size());
    if (left.failed) return false;
    if (na == 0) return true;
    size_t nb = ReadChain(right, bufferB.data(), na);
    if (nb != na || std::memcmp(bufferA.data(), bufferB.data(), na) != 0) return false;
  }
}

int64_t CountCarriageReturnsIn(const std::string& file) {
  ChainReader chain{{file}};
  static std::vector<char> buffer(1 << 20);
  int64_t count = 0;
  for (size_t n; (n = ReadChain(chain, buffer.data(), buffer.size())) > 0;)
    count += std::count(buffer.begin(), buffer.begin() + static_cast<long>(n), '\r');
  return count;
}

// The fatal report's address in what the program printed, or "".
std::string ReportedAddress(const std::string& screenFile, const std::string& module) {
  std::ifstream in(screenFile, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string report = "Error 62 occurred in module " + module + " at address ";
  size_t at = text.find(report);
  return at == std::string::npos ? "" : text.substr(at + report.size(), 9);
}

// True when standard error holds one line, starting with `start`.
bool ErrorLineSays(const std::string& errorsFile, const std::string& start) {
  std::ifstream in(errorsFile, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return text.rfind(start, 0) == 0 && text.find('\n') == text.size() - 1;
}

// segmit on a copy of the text, cut to half once part 2 is being written:
// error 62 on channel 1, the parts before the current one complete, the
// current one a prefix of its share, nothing after it.
std::string CheckSegmitCut(const Input& text, const std::string& folder, std::string& seen) {
  fs::create_directories(folder);
  fs::copy_file(text.path, folder + "/" + kTextName, fs::copy_options::overwrite_existing);
  const int64_t cutTo = text.bytes / 2;
  int exitCode = -1;
  Command command{{SEGMIT_PATH, kTextName, "16"}, "", "SCREEN.LOG", {}, false};
  if (!RunAndCut(command, folder, kTextName, "BIG.002", cutTo, exitCode))
    return "not caught: the run ended (" + std::to_string(exitCode) + ") before the cut";
  if (exitCode != 255) return "ended with " + std::to_string(exitCode);
  const std::string address = ReportedAddress(folder + "/SCREEN.LOG", "SEGMIT  ");
  if (address.size() != 9 || address.substr(4) != ":0001") return "no error 62 on channel 1";
  if (!ErrorLineSays(folder + "/ERRORS.LOG", "segmit: error 62 ")) return "no error 62 on stderr";
  std::vector<std::string> parts;
  for (const std::string& file : ListOutputs(folder, kTextName))
    if (fs::path(file).filename().string().rfind("BIG.", 0) == 0) parts.push_back(file);
  if (parts.empty() || parts.size() > 16) return std::to_string(parts.size()) + " parts";
  if (!IsPrefixOf(parts, text.path)) return "the parts are not the start of the input";
  const int64_t perPart = text.lines / 16;
  for (size_t i = 0; i + 1 < parts.size(); ++i)
    if (CountCarriageReturnsIn(parts[i]) != perPart)
      return "part " + std::to_string(i + 1) + " is not complete";
  int64_t written = 0;
  for (const std::string& part : parts) written += static_cast<int64_t>(fs::file_size(part));
  if (written > cutTo) return "more bytes written than the input kept";
  seen = "error 62 at " + address + ", " + std::to_string(parts.size() - 1) +
         " parts complete, part " + std::to_string(parts.size()) + " a prefix of its share (" +
         std::to_string(fs::file_size(parts.back())) + " bytes), nothing after";
  return "";
}

// lowfold on a copy of the code page 437 file, cut to half once the output
// is there: error 62 on channel 1, the output a prefix of tr's.
std::string CheckLowfoldCut(const Input& fold, const std::string& table, const std::string& folder,
                            std::string& seen) {
  fs::create_directories(folder);
  fs::copy_file(fold.path, folder + "/" + kFoldName, fs::copy_options::overwrite_existing);
  if (RunChild(Tr(table), folder).exitCode != 0) return "tr failed";
  const int64_t cutTo = fold.bytes / 2;
  int exitCode = -1;
  Command command{{LOWFOLD_PATH, kFoldName}, "", "SCREEN.LOG", {}, false};
  if (!RunAndCut(command, folder, kFoldName, kFoldOutput, cutTo, exitCode))
    return "not caught: the run ended (" + std::to_string(exitCode) + ") before the cut";
  if (exitCode != 255) return "ended with " + std::to_string(exitCode);
  const std::string address = ReportedAddress(folder + "/SCREEN.LOG", "LOWFOLD ");
  if (address.size() != 9 || address.substr(4) != ":0001") return "no error 62 on channel 1";
  if (!ErrorLineSays(folder + "/ERRORS.LOG", "lowfold: error 62 ")) return "no error 62 on stderr";
  const std::string output = folder + "/" + kFoldOutput;
  if (!IsPrefixOf({output}, folder + "/" + kTrOutput)) return "the output is not the start of tr's";
  if (static_cast<int64_t>(fs::file_size(output)) > cutTo)
    return "more bytes written than the input kept";
  seen = "error 62 at " + address + ", the output a prefix of tr's (" +
         std::to_string(fs::file_size(output)) + " of " + std::to_string(fold.bytes) + " bytes)";
  return "";
}

// Both checks, a few tries each (a run may end before the cut comes);
// false when one of them went wrong.
bool PrintCutChecks(const Input& text, const Input& fold, const std::string& table,
                    const std::string& folder) {
  bool ok = true;
  for (int program = 0; program < 2 && !stopRequested; ++program) {
    std::string problem, seen;
    for (int attempt = 0; attempt < 3; ++attempt) {
      const std::string where =
          folder + "/cut" + std::to_string(program) + "-" + std::to_string(attempt);
      problem = program == 0 ? CheckSegmitCut(text, where, seen)
                             : CheckLowfoldCut(fold, table, where, seen);
      std::error_code ignored;
      fs::remove_all(where, ignored);
      if (problem.rfind("not caught", 0) != 0) break;
    }
    const bool caught = problem.rfind("not caught", 0) != 0;
    if (caught && !problem.empty()) ok = false;
    std::printf("input cut to half under the run, %s: %s  %s\n",
                program == 0 ? "segmit 16 parts" : "lowfold",
                problem.empty() ? seen.c_str() : problem.c_str(),
                problem.empty() ? "ok"
                : caught        ? "FAILED"
                                : "");
  }
  return ok;
}

struct Sizes {
  std::vector<int64_t> text;  // bytes of the CR LF text files
  std::vector<int64_t> fold;  // bytes of the code page 437 files
  int rounds = 0;             // for the largest files
  int smallRounds = 0;        // for files of 10 MB and less
};

Sizes ChooseSizes(bool quick) {
  if (quick) return {{10'000'000, 50'000'000}, {10'000'000, 50'000'000}, 5, 5};
  // The machine may be shared: a second or so of someone else's disk
  // traffic hits a run now and then, so the medians need a few rounds.
  return {{10'000'000, 100'000'000, 687'000'000}, {10'000'000, 100'000'000, 250'000'000}, 7, 11};
}

// Line counts are multiples of 16, so split's n/2 and n/16 pieces match
// segmit's parts exactly.
int64_t LinesFor(int64_t bytes) {
  int64_t lines = static_cast<int64_t>(static_cast<double>(bytes) / kLineBytes / 16 + 0.5) * 16;
  return std::max<int64_t>(lines, 16);
}

// The same bytes written 4 KiB at a time, as a pipe or a small-buffer tool
// writes them: the page cache may then hold the file in small pages.
bool CopyInSmallWrites(const Input& from, Input& to) {
  to = {from.path + ".4k", from.bytes, from.lines, from.nominal};
  int in = open(from.path.c_str(), O_RDONLY | O_CLOEXEC);
  int out = open(to.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool ok = in >= 0 && out >= 0;
  static char block[4096];
  for (ssize_t n; ok && (n = read(in, block, sizeof block)) > 0;)
    ok = WriteAll(out, std::string_view(block, static_cast<size_t>(n)));
  if (in >= 0) close(in);
  if (out >= 0 && close(out) != 0) ok = false;
  return ok;
}

bool GenerateInputs(const std::string& folder, const Sizes& sizes, std::vector<Input>& text,
                    std::vector<Input>& lfOnly, Input& smallWrites, std::vector<Input>& fold) {
  for (int64_t bytes : sizes.text) {
    std::string stem = folder + "/text" + std::to_string(bytes);
    Input crlf{stem + ".crlf", bytes, LinesFor(bytes), bytes};
    Input lf{stem + ".lf", 0, crlf.lines, bytes};
    if (!WriteTextFiles(crlf, lf)) return false;
    crlf.bytes = static_cast<int64_t>(fs::file_size(crlf.path));
    lf.bytes = static_cast<int64_t>(fs::file_size(lf.path));
    text.push_back(crlf);
    lfOnly.push_back(lf);
    std::fprintf(stderr, "  text %lld bytes, %lld lines (and an LF-only copy)\n",
                 static_cast<long long>(crlf.bytes), static_cast<long long>(crlf.lines));
  }
  if (!CopyInSmallWrites(lfOnly.back(), smallWrites)) return false;
  for (int64_t bytes : sizes.fold) {
    Input input{folder + "/fold" + std::to_string(bytes) + ".doc", bytes, 0, bytes};
    int64_t high = 0;
    if (!WriteFoldFile(input, high)) return false;
    fold.push_back(input);
    std::fprintf(stderr, "  code page 437 %lld bytes, %.0f%% of them 80h or above\n",
                 static_cast<long long>(input.bytes),
                 100.0 * static_cast<double>(high) / static_cast<double>(input.bytes));
  }
  SyncFolder(folder);
  return true;
}

std::vector<Job> MakeJobs(const std::vector<Input>& text, const std::vector<Input>& lfOnly,
                          const Input& smallWrites, const std::vector<Input>& fold,
                          const std::string& table) {
  std::vector<Job> jobs;
  for (size_t i = 0; i < text.size(); ++i) AddSplitJobs(jobs, text[i], i + 1 == text.size());
  for (size_t i = 0; i < lfOnly.size(); ++i) {
    const bool largest = i + 1 == lfOnly.size();
    AddCountJobs(jobs, lfOnly[i], "count only (LF only)", largest ? 0.9 : 0, true);
  }
  AddCountJobs(jobs, smallWrites, "count, written 4 KiB a time", 1.0, false);
  for (size_t i = 0; i < fold.size(); ++i) {
    const bool largest = i + 1 == fold.size();
    jobs.push_back(MakeFoldJob(fold[i], table, largest ? 0.35 : 0, largest ? 1.3 : 0, "fold"));
  }
  // The largest input for lowfold too, for its peak memory (plain text:
  // tr's fold changes nothing there).
  jobs.push_back(MakeFoldJob(text.back(), table, 0, 0, "fold (plain text)"));
  jobs.push_back(MakeTerminalJob(text.back()));
  return jobs;
}

// The folder for the generated files: the one given, or a new one.
bool PrepareFolder(std::string& folder, bool& madeHere) {
  madeHere = folder.empty();
  if (!madeHere) return fs::is_directory(folder);
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/segmit-bench.XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return false;
  folder = pattern;
  return true;
}

void CleanFolder(const std::string& folder, bool madeHere) {
  std::error_code ignored;
  if (madeHere) {
    fs::remove_all(folder, ignored);
    return;
  }
  for (const auto& entry : fs::directory_iterator(folder, ignored))
    fs::remove_all(entry.path(), ignored);
}

int RunBenchmark(const std::string& folder, bool quick) {
  Sizes sizes = ChooseSizes(quick);
  std::vector<Input> text, lfOnly, fold;
  Input smallWrites;
  std::fprintf(stderr, "generating inputs\n");
  if (!GenerateInputs(folder, sizes, text, lfOnly, smallWrites, fold)) {
    std::fprintf(stderr, "cannot write the input files\n");
    return 1;
  }
  const std::string table = MakeTrTable();
  const std::vector<Job> jobs = MakeJobs(text, lfOnly, smallWrites, fold, table);
  std::vector<Row> rows;
  std::fprintf(stderr, "running (%d rounds, %d for 10 MB files)\n", sizes.rounds,
               sizes.smallRounds);
  for (size_t i = 0; i < jobs.size() && !stopRequested; ++i) {
    int rounds = jobs[i].input->nominal <= 10'000'000 ? sizes.smallRounds : sizes.rounds;
    rows.push_back(RunJob(jobs[i], rounds, folder + "/job" + std::to_string(i)));
  }
  std::printf("medians of %d rounds (%d for 10 MB), ours, the peer and the floor in turn\n",
              sizes.rounds, sizes.smallRounds);
  PrintTable(rows);
  int result = stopRequested ? 1 : 0;
  if (!stopRequested && !PrintCutChecks(text.back(), fold.back(), table, folder)) result = 1;
  for (const Row& row : rows) {
    if (row.failure.empty()) continue;
    std::printf("FAILED: %s vs %s, %lld bytes: %s\n", row.job->what.c_str(),
                row.job->peerName.c_str(), static_cast<long long>(row.job->input->bytes),
                row.failure.c_str());
    result = 1;
  }
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = false;
  std::string folder;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--quick") {
      quick = true;
    } else if (arg == "--dir" && i + 1 < argc) {
      folder = argv[++i];
    } else {
      std::fprintf(stderr, "usage: bench_harness [--quick] [--dir FOLDER]\n");
      return 2;
    }
  }
  bool madeHere = false;
  if (!PrepareFolder(folder, madeHere)) {
    std::fprintf(stderr, "no folder for the generated files\n");
    return 1;
  }
  signal(SIGPIPE, SIG_IGN);
  signal(SIGINT, RequestStop);
  signal(SIGTERM, RequestStop);
  int result = 1;
  try {
    result = RunBenchmark(folder, quick);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "benchmark failed: %s\n", e.what());
  }
  CleanFolder(folder, madeHere);
  return result;
}
