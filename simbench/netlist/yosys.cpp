#include "simbench/netlist/yosys.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/os/os_error.hpp"
#include "platform/os/quoted.hpp"
#include "platform/os/read_file.hpp"
#include "platform/os/unique_fd.hpp"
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
  ~WorkFolder() {
    if (path_.empty()) return;
    for (const char* name : kNames)
      unlink(file(name).c_str());
    rmdir(path_.c_str());
  }
  std::string file(const char* name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Yosys's log or error output, as far as it can be read: it only adds detail to a message.
std::string read_log(const std::string& path) {
  std::string text;
  read_file(path, text);
  return text;
}

struct Run {
  bool started = false;
  int status = 0;
  int start_error = 0;
};

Run run_yosys(const std::vector<std::string>& args, const WorkFolder& folder) {
  Run run;
  UniqueFd log(open(folder.file("log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  UniqueFd errors(
      open(folder.file("errors").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (!log || !errors) {
    run.start_error = errno;
    return run;
  }
  std::vector<char*> argv;
  for (const std::string& arg : args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, log.get(), 1);
  posix_spawn_file_actions_adddup2(&actions, errors.get(), 2);
  pid_t pid = 0;
  run.start_error = posix_spawnp(&pid, kYosys, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (run.start_error != 0) return run;
  run.started = true;
  while (waitpid(pid, &run.status, 0) < 0 && errno == EINTR) {
  }
  return run;
}

}  // namespace

std::string synthesis_script(const std::string& top) {
  std::string script = top.empty() ? "tee -q -a /dev/stdout hierarchy -auto-top; synth -auto-top"
                                   : "synth -top " + top;
  // synth's fine steps would take a tri-state's enable away (its z is any value to them):
  // tribuf before them keeps each as a $_TBUF_, which techmap, abc and opt_clean leave alone.
  return script +
         " -flatten -run :fine; tribuf; synth -run fine:; abc -g AND,OR,XOR,MUX; opt_clean";
}

bool synthesise_verilog(const std::string& path, const std::string& top, std::string& json,
                        std::string& error) {
  WorkFolder folder;
  if (!folder.create(error)) return false;
  // Yosys takes a word that begins with "-" for an option of its reader.
  const std::string design = path.starts_with("-") ? "./" + path : path;
  const Run run = run_yosys(
      {kYosys, "-q", "-p", synthesis_script(top), "-o", folder.file("netlist.json"), design},
      folder);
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
  if (WIFSIGNALED(run.status)) {
    error = "Yosys brach bei " + in_quotes(path) + " ab (Signal " +
            std::to_string(WTERMSIG(run.status)) + ")";
    return false;
  }
  if (WEXITSTATUS(run.status) != 0) {
    error = "Yosys kann " + in_quotes(path) +
            " nicht übersetzen: " + first_error_line(read_log(folder.file("errors")));
    return false;
  }
  if (const std::string rivals = rival_tops(read_log(folder.file("log"))); !rivals.empty()) {
    error = in_quotes(path) + " hat mehrere Module, die keines benutzt (" + rivals +
            ") – --top NAME wählt eines";
    return false;
  }
  if (const int err = read_file(folder.file("netlist.json"), json); err != 0) {
    error = "kann die Netzliste, die Yosys aus " + in_quotes(path) +
            " schrieb, nicht lesen: " + os_error_text(err);
    return false;
  }
  return true;
}

}  // namespace platform
