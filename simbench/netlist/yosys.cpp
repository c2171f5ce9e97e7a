#include "simbench/netlist/yosys.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/console/visible_text.hpp"
#include "platform/os/os_error.hpp"
#include "platform/os/quoted.hpp"
#include "platform/os/read_file.hpp"
#include "platform/os/unique_fd.hpp"
#include "simbench/netlist/netlist.hpp"
#include "simbench/netlist/synthesis.hpp"
#include "simbench/netlist/yosys_log.hpp"

extern char** environ;

namespace platform {
namespace {

constexpr const char* kYosys = "yosys";

// A folder of our own for Yosys's netlist and its two streams, gone with the object.
class WorkFolder {
 public:
  static constexpr const char* kNames[] = {"netlist.json", "log", "errors"};
  bool create(std::string& error) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = (tmp != nullptr && *tmp != '\0' ? std::string(tmp) : "/tmp");
    pattern += "/tavrin-yosys-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
      error = "kann keinen Ordner für Yosys anlegen: " + os_error_text(errno);
      return false;
    }
    path_ = name.data();
    return true;
  }
  ~WorkFolder() { remove(); }
  void remove() {
    if (path_.empty()) return;
    for (const char* name : kNames)
      unlink(file(name).c_str());
    rmdir(path_.c_str());
    path_.clear();
  }
  std::string file(const char* name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Yosys's log or error output, as far as it can be read: it only adds detail to a message.
std::string read_log(const std::string& path) {
  constexpr std::size_t kMaxLogBytes = 16u << 20;
  std::string text;
  read_file(path, text, kMaxLogBytes);
  return text;
}

// The signals that would end the program while Yosys runs. Yosys, in a process group of its
// own, sees none of them (not even the terminal's ^C): the wait takes them, ends Yosys and
// clears the folder, and then lets them take their course.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The child's end and the ending signals the program does not ignore, blocked for as long as
// the object lives so that none comes between two looks at them, then let in as before.
class HeldSignals {
 public:
  HeldSignals() {
    sigemptyset(&held_);
    sigaddset(&held_, SIGCHLD);
    for (int sig : kEndingSignals) {
      struct sigaction action {};
      if (sigaction(sig, nullptr, &action) == 0 && action.sa_handler != SIG_IGN)
        sigaddset(&held_, sig);
    }
    pthread_sigmask(SIG_BLOCK, &held_, &before_);
  }
  ~HeldSignals() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

  const sigset_t& held() const { return held_; }
  const sigset_t& before() const { return before_; }

 private:
  sigset_t held_;
  sigset_t before_;
};

struct Run {
  bool started = false;
  bool timed_out = false;
  int status = 0;
  int start_error = 0;
  int ending_signal = 0;  // came while Yosys ran: the program is to end by it
};

// Waits for `pid` until `limit` has passed or an ending signal comes; then ends its whole
// group (abc, which Yosys starts, with it) and reaps it.
void wait_for_yosys(pid_t pid, std::chrono::milliseconds limit, const HeldSignals& signals,
                    Run& run) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const pid_t ended = waitpid(pid, &run.status, WNOHANG);
    if (ended == pid || (ended < 0 && errno != EINTR)) return;
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) {
      run.timed_out = true;
      break;
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    const timespec wait{static_cast<time_t>(seconds.count()),
                        static_cast<long>(std::chrono::nanoseconds(left - seconds).count())};
    const int sig = sigtimedwait(&signals.held(), nullptr, &wait);
    if (sig > 0 && sig != SIGCHLD) {
      run.ending_signal = sig;
      break;
    }
  }
  kill(-pid, SIGKILL);
  while (waitpid(pid, &run.status, 0) < 0 && errno == EINTR) {
  }
}

// Where PATH finds the program `name`, as the shell looks; "" where it finds none.
std::string on_path(const char* name) {
  const char* path = std::getenv("PATH");
  std::string_view folders =
      path != nullptr && *path != '\0' ? path : "/usr/local/bin:/usr/bin:/bin";
  for (;;) {
    const std::size_t colon = folders.find(':');
    const std::string_view folder = folders.substr(0, colon);
    std::string candidate = folder.empty() ? "." : std::string(folder);
    candidate.append("/").append(name);
    struct stat status {};
    if (stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        access(candidate.c_str(), X_OK) == 0)
      return candidate;
    if (colon == std::string_view::npos) return "";
    folders.remove_prefix(colon + 1);
  }
}

// In the child between fork and exec, so only calls that are safe there: Yosys's group, its
// memory limit, its streams, the signals as the program found them, then Yosys itself. Its
// errno goes back through `report` when Yosys cannot be started.
[[noreturn]] void become_yosys(const char* program, char* const argv[], int log, int errors,
                               int report, const HeldSignals& signals) {
  setpgid(0, 0);
  const rlimit memory{kYosysMemoryLimit, kYosysMemoryLimit};
  setrlimit(RLIMIT_AS, &memory);
  const int nothing = open("/dev/null", O_RDONLY);
  if (nothing >= 0 && dup2(nothing, 0) >= 0 && dup2(log, 1) >= 0 && dup2(errors, 2) >= 0) {
    struct sigaction by_default {};
    by_default.sa_handler = SIG_DFL;
    for (int sig : kEndingSignals)
      if (sigismember(&signals.held(), sig) == 1) sigaction(sig, &by_default, nullptr);
    sigprocmask(SIG_SETMASK, &signals.before(), nullptr);
    execve(program, argv, environ);
  }
  const int error = errno;
  [[maybe_unused]] const ssize_t told = write(report, &error, sizeof error);
  _exit(127);
}

// Yosys with `args`, its output streams in the folder's "log" and "errors".
Run run_yosys(const std::vector<std::string>& args, const WorkFolder& folder,
              std::chrono::milliseconds limit, const HeldSignals& signals) {
  Run run;
  UniqueFd log(open(folder.file("log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  UniqueFd errors(
      open(folder.file("errors").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (!log || !errors) {
    run.start_error = errno;
    return run;
  }
  const std::string program = on_path(args.front().c_str());
  if (program.empty()) {
    run.start_error = ENOENT;
    return run;
  }
  std::vector<char*> argv;
  for (const std::string& arg : args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // Closed on exec: it stays empty when Yosys starts, else it carries the child's errno.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    run.start_error = errno;
    return run;
  }
  UniqueFd report_read(report[0]);
  UniqueFd report_write(report[1]);
  const pid_t pid = fork();
  if (pid < 0) {
    run.start_error = errno;
    return run;
  }
  if (pid == 0)
    become_yosys(program.c_str(), argv.data(), log.get(), errors.get(), report_write.get(),
                 signals);
  // Here as well as in the child, so that the group is there for kill whichever comes first.
  setpgid(pid, pid);
  report_write.reset();
  int child_error = 0;
  ssize_t got = 0;
  while ((got = read(report_read.get(), &child_error, sizeof child_error)) < 0 && errno == EINTR) {
  }
  if (got == static_cast<ssize_t>(sizeof child_error)) {
    while (waitpid(pid, &run.status, 0) < 0 && errno == EINTR) {
    }
    run.start_error = child_error;
    return run;
  }
  run.started = true;
  wait_for_yosys(pid, limit, signals, run);
  return run;
}

// Ends the program by the signal that came while Yosys ran, now that Yosys is gone: its folder
// removed and the signal raised again, which, held, takes its course once the signals are let
// in, after every folder is gone.
void pass_on(int sig, WorkFolder& folder) {
  folder.remove();
  raise(sig);
}

// "Yosys 0.23" from what `yosys -V` says, or "Yosys" where it says nothing usable.
std::string yosys_version(const HeldSignals& signals) {
  WorkFolder folder;
  std::string error;
  if (!folder.create(error)) return "Yosys";
  const Run run = run_yosys({kYosys, "-V"}, folder, std::chrono::seconds(5), signals);
  if (run.ending_signal != 0) pass_on(run.ending_signal, folder);
  if (!run.started || run.timed_out || !WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0)
    return "Yosys";
  return version_in(read_log(folder.file("log")));
}

// The refusal for a file Yosys could not read: where the line it names is in a form of the
// language this Yosys lacks, that and what to write instead, else Yosys's own error line.
std::string translation_failure(const std::string& path, const std::string& design,
                                const std::string& errors, const HeldSignals& signals) {
  const std::string first = first_error_line(errors);
  if (const int number = error_line_number(first, design); number > 0) {
    std::string source;
    read_file(path, source, kMaxNetlistBytes);
    if (const std::string_view remedy = unreadable_form_remedy(nth_line(source, number));
        !remedy.empty())
      return in_quotes(path) + ", Zeile " + std::to_string(number) + ": " + yosys_version(signals) +
             " kennt diese Schreibweise nicht – " + std::string(remedy);
  }
  return "Yosys kann " + in_quotes(path) + " nicht übersetzen: " + visible_text(first);
}

// Whether Yosys ended for want of memory: past kYosysMemoryLimit an allocation fails, which
// Yosys or abc say in its error stream, or which ends it by abort, by a stack it cannot grow,
// or by the kernel's out-of-memory killer.
bool out_of_memory(int status, std::string_view errors) {
  if (WIFSIGNALED(status)) {
    const int sig = WTERMSIG(status);
    if (sig == SIGABRT || sig == SIGSEGV || sig == SIGKILL) return true;
  }
  for (std::string_view words : {"bad_alloc", "out of memory", "Out of memory",
                                 "Cannot allocate memory", "memory exhausted"})
    if (errors.find(words) != std::string_view::npos) return true;
  return false;
}

// The end of a message about a design too big for Yosys: what to do instead.
constexpr const char* kTooBigRemedy = " – kleiner beschreiben oder --circuit DATEI.json";

}  // namespace

bool synthesise_verilog(const std::string& path, const std::string& top, std::string& json,
                        std::vector<std::string>& notes, std::string& error,
                        std::chrono::seconds limit) {
  // Held until the folders are gone: a signal passed on takes its course only then.
  const HeldSignals signals;
  WorkFolder folder;
  if (!folder.create(error)) return false;
  // Yosys takes a word that begins with "-" for an option of its reader.
  const std::string design = path.starts_with("-") ? "./" + path : path;
  // The reader named, not left to Yosys's guess by the name's ending: that one defers every
  // module, and `hierarchy -auto-top` then sees no module use another and takes any as the top.
  const char* reader = path.ends_with(".sv") ? "verilog -sv" : "verilog";
  const Run run = run_yosys({kYosys, "-q", "-f", reader, "-p", synthesis_script(top), "-o",
                             folder.file("netlist.json"), design},
                            folder, limit, signals);
  if (run.ending_signal != 0) {
    pass_on(run.ending_signal, folder);
    error = "Yosys brach bei " + in_quotes(path) + " ab (Signal " +
            std::to_string(run.ending_signal) + ")";
    return false;
  }
  if (!run.started && run.start_error == ENOENT) {
    error = in_quotes(path) +
            " ist Verilog und braucht Yosys (Paket yosys), das hier fehlt – oder eine Netzliste, "
            "die Yosys anderswo schrieb: --circuit DATEI.json";
    return false;
  }
  if (!run.started) {
    error = "kann Yosys nicht starten: " + os_error_text(run.start_error);
    return false;
  }
  if (run.timed_out) {
    error = "Yosys brauchte länger als " + std::to_string(limit.count()) + " s für " +
            in_quotes(path) + kTooBigRemedy;
    return false;
  }
  if ((WIFSIGNALED(run.status) || WEXITSTATUS(run.status) != 0) &&
      out_of_memory(run.status, read_log(folder.file("errors")))) {
    error = "Yosys brauchte mehr als " + std::to_string(kYosysMemoryLimit >> 30) +
            " GiB Speicher für " + in_quotes(path) + kTooBigRemedy;
    return false;
  }
  if (WIFSIGNALED(run.status)) {
    error = "Yosys brach bei " + in_quotes(path) + " ab (Signal " +
            std::to_string(WTERMSIG(run.status)) + ")";
    return false;
  }
  if (WEXITSTATUS(run.status) != 0) {
    error = translation_failure(path, design, read_log(folder.file("errors")), signals);
    return false;
  }
  if (const std::string rivals = rival_tops(read_log(folder.file("log"))); !rivals.empty()) {
    error = in_quotes(path) + " hat mehrere Module, die keines benutzt (" + visible_text(rivals) +
            ") – --top NAME wählt eines";
    return false;
  }
  for (const std::string& net : conflicting_drivers(read_log(folder.file("errors"))))
    notes.push_back("Hinweis: " + in_quotes(net) +
                    " hat im Entwurf mehrere Treiber; Yosys behielt einen davon, die anderen "
                    "fallen weg – jedes Signal nur einmal zuweisen");
  if (const int err = read_file(folder.file("netlist.json"), json, kMaxNetlistBytes); err != 0) {
    error = "kann die Netzliste, die Yosys aus " + in_quotes(path) +
            " schrieb, nicht lesen: " + input_file_problem(err);
    return false;
  }
  return true;
}

}  // namespace platform
