// The raw backend on its own: which files it takes for the port space, and that what it
// opens is the object it examined.
#include "platform/backends/raw/raw_port.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/os_error.hpp"
#include "tests/support/port_space.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr auto npos = std::string::npos;

// A directory of its own for one test, removed with it.
class ScratchDir {
 public:
  ScratchDir() {
    std::string name = testing::TempDir() + "raw_port_XXXXXX";
    if (::mkdtemp(name.data()) != nullptr) path_ = name;
  }
  ~ScratchDir() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

void write_file(const std::string& path, long size, char fill) {
  std::ofstream(path, std::ios::binary) << std::string(static_cast<size_t>(size), fill);
}

std::string contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Runs `body` in a child process with a mount namespace of its own, given a fresh tmpfs
// mounted nodev (a device node on it can be examined but not opened): whatever it mounts
// or makes there vanishes with the child. Returns the lines `body` produced; where the
// namespace, a mount or a node cannot be had, sets `why_not` instead.
using IsolatedBody = std::function<bool(const std::string& dir, std::vector<std::string>& lines,
                                        std::string& why_not)>;
std::vector<std::string> in_own_mount_namespace(const IsolatedBody& body, std::string& why_not) {
  if (::geteuid() != 0) {
    why_not = "not root: a mount namespace, mount and mknod need root";
    return {};
  }
  ScratchDir dir;
  int channel[2];
  if (dir.path().empty() || ::pipe(channel) != 0) {
    ADD_FAILURE() << "no scratch directory or pipe: " << os_error_text(errno);
    return {};
  }
  const pid_t child = ::fork();
  if (child < 0) {
    ADD_FAILURE() << "fork: " << os_error_text(errno);
    ::close(channel[0]);
    ::close(channel[1]);
    return {};
  }
  if (child == 0) {
    ::close(channel[0]);
    std::vector<std::string> lines;
    std::string refused;
    if (::unshare(CLONE_NEWNS) != 0) {
      refused = "unshare(CLONE_NEWNS) refused: " + os_error_text(errno);
    } else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      refused = "making the mounts private refused: " + os_error_text(errno);
    } else if (::mount("tmpfs", dir.path().c_str(), "tmpfs", MS_NODEV | MS_NOSUID, "size=1m") !=
               0) {
      refused = "mounting a tmpfs refused: " + os_error_text(errno);
    } else if (!body(dir.path(), lines, refused)) {
      lines.clear();
    }
    // The first line says whether the body ran; what follows is its lines, or why not.
    std::string out = refused.empty() ? "ran\n" : "refused\n" + refused + "\n";
    for (const std::string& line : lines)
      out += line + "\n";
    const char* next = out.data();
    for (size_t left = out.size(); left > 0;) {
      const ssize_t count = ::write(channel[1], next, left);
      if (count <= 0) ::_exit(1);
      next += count;
      left -= static_cast<size_t>(count);
    }
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t count; (count = ::read(channel[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<size_t>(count));
  ::close(channel[0]);
  int status = 0;
  if (::waitpid(child, &status, 0) != child) status = -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    ADD_FAILURE() << "the child in its own mount namespace failed: " << text;
    return {};
  }
  std::vector<std::string> lines;
  std::istringstream stream(text);
  std::string first;
  std::getline(stream, first);
  for (std::string line; std::getline(stream, line);)
    lines.push_back(line);
  if (first != "ran") {
    why_not = lines.empty() ? "the namespace could not be set up" : lines.front();
    return {};
  }
  return lines;
}

// The fields of a line the child process sent, separated by tabs.
std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream stream(line);
  for (std::string field; std::getline(stream, field, '\t');)
    out.push_back(field);
  return out;
}

// Only /dev/port or a regular file stands for the port space: any other file is refused
// before it is opened, since opening a device can already act on it. A symbolic link is
// taken for what it leads to.
TEST(RawPort, TakesNoOtherKindOfFile) {
  ScratchDir dir;
  const std::string fifo = dir.path() + "/fifo";
  const std::string link = dir.path() + "/link";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink("fifo", link);
  for (const std::string& path :
       {std::string("/dev/null"), std::string("/dev/zero"), dir.path(), fifo, link}) {
    SCOPED_TRACE(path);
    std::string error;
    EXPECT_EQ(RawPort::open(0x378, path, {}, error), nullptr);
    EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
    EXPECT_NE(error.find("weder /dev/port noch eine gewöhnliche Datei"), npos) << error;
  }
}

// A stand-in holds the port space, no more and no less: a document named by a slip (raw:1:
// notes.txt) is refused untouched, with the size it would need and how to make one.
TEST(RawPort, AStandInIsExactlyThePortSpace) {
  ScratchDir dir;
  const std::string path = dir.path() + "/notes.txt";
  for (long size : {0L, 3L, RawPort::kPortSpaceSize - 1, RawPort::kPortSpaceSize + 1}) {
    SCOPED_TRACE(size);
    write_file(path, size, 'n');
    std::string error;
    EXPECT_EQ(RawPort::open(1, path, {}, error), nullptr);
    EXPECT_EQ(error.rfind(path + ": " + std::to_string(size) + " Bytes groß", 0), 0u) << error;
    EXPECT_NE(error.find("genau 65536 Bytes"), npos) << error;
    EXPECT_NE(error.find("truncate -s 64K"), npos) << error;
    EXPECT_EQ(error.find('\n'), npos) << error;
    EXPECT_EQ(contents(path), std::string(static_cast<size_t>(size), 'n'));
  }
  // Of the port space's size it is taken, named directly or through a symbolic link.
  write_file(path, RawPort::kPortSpaceSize, '\0');
  const std::string link = dir.path() + "/ports";
  fs::create_symlink("notes.txt", link);
  std::string error;
  auto port = RawPort::open(1, link, {}, error);
  ASSERT_NE(port, nullptr) << error;
  port->write(Reg::status, 0x43);
  EXPECT_EQ(contents(path)[2], 0x43);
}

// Whatever the name comes to refer to between the check and the open is never opened: the
// object examined is. Each swap moves the checked stand-in aside to "checked" and puts
// something else under its name at exactly that moment; a watch on the directory, set right
// after the swap, sees every open of a file in it.
TEST(RawPort, OpensOnlyTheObjectItChecked) {
  struct Swap {
    const char* what;
    std::function<int(const std::string& name)> put;  // 0, or -1 with errno
  };
  const Swap swaps[] = {
      {"another stand-in moved in",
       [](const std::string& name) {
         return ::rename((fs::path(name).parent_path() / "other").c_str(), name.c_str());
       }},
      {"a link to another stand-in",
       [](const std::string& name) { return ::symlink("other", name.c_str()); }},
      {"a FIFO", [](const std::string& name) { return ::mkfifo(name.c_str(), 0600); }},
      {"a link to a FIFO", [](const std::string& name) { return ::symlink("fifo", name.c_str()); }},
  };
  constexpr uint16_t kBase = 0x70;  // a stand-in takes any base: here the CMOS clock's
  for (const Swap& swap : swaps) {
    SCOPED_TRACE(swap.what);
    ScratchDir dir;
    const std::string name = dir.path() + "/port";
    const std::string checked = dir.path() + "/checked";
    write_file(name, RawPort::kPortSpaceSize, '\0');
    write_file(dir.path() + "/other", RawPort::kPortSpaceSize, 'o');
    ASSERT_EQ(::mkfifo((dir.path() + "/fifo").c_str(), 0600), 0);
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0) << os_error_text(errno);

    int swaps_made = 0;
    RawPortOptions options;
    options.between_check_and_open = [&] {
      ++swaps_made;
      ASSERT_EQ(::rename(name.c_str(), checked.c_str()), 0) << os_error_text(errno);
      ASSERT_EQ(swap.put(name), 0) << os_error_text(errno);
      ASSERT_GE(::inotify_add_watch(watch, dir.path().c_str(), IN_OPEN), 0) << os_error_text(errno);
    };
    std::string error;
    auto port = RawPort::open(kBase, name, options, error);

    std::multiset<std::string> opened;
    alignas(inotify_event) char events[4096];
    for (ssize_t count; (count = ::read(watch, events, sizeof events)) > 0;) {
      for (ssize_t at = 0; at < count;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        if (event->len > 0) opened.insert(event->name);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    ::close(watch);
    EXPECT_EQ(swaps_made, 1);
    EXPECT_EQ(opened, std::multiset<std::string>{"checked"});
    if (port == nullptr) {
      ADD_FAILURE() << error;
      continue;
    }

    port->write(Reg::data, 0x43);
    port.reset();
    EXPECT_EQ(contents(checked)[kBase], 0x43);
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.path())) {
      if (entry.is_symlink() || !entry.is_regular_file() || entry.path() == checked) continue;
      EXPECT_EQ(contents(entry.path()), std::string(RawPort::kPortSpaceSize, 'o')) << entry.path();
    }
  }
}

// None of the kernel's own file systems stands in for the port space: their files are the
// kernel's settings, and a byte written there changes the machine. Each is mounted afresh,
// and its first regular file is named directly, through a symbolic link, and bound over a
// stand-in: the file system is read off the object, not off its name.
TEST(RawPort, TakesNoFileOfTheKernelsOwnFileSystems) {
  struct Kind {
    const char* type;
    const char* options;
    const char* name;  // as the refusal names it
  };
  static constexpr Kind kKinds[] = {
      {"proc", "", "procfs"},           {"sysfs", "", "sysfs"},
      {"debugfs", "", "debugfs"},       {"tracefs", "", "tracefs"},
      {"securityfs", "", "securityfs"}, {"cgroup", "none,name=raw_port_test", "cgroupfs"},
      {"cgroup2", "", "cgroupfs"},
  };
  std::string why_not;
  // Lines of the child: "NAME\tPATH\tERROR" for each file tried, "-\tTYPE\tWHY" for a
  // file system that could not be mounted here.
  const std::vector<std::string> lines = in_own_mount_namespace(
      [](const std::string& dir, std::vector<std::string>& out, std::string&) {
        int n = 0;
        for (const Kind& kind : kKinds) {
          const std::string mounted = dir + "/" + std::to_string(n++);
          fs::create_directory(mounted);
          if (::mount(kind.type, mounted.c_str(), kind.type, 0, kind.options) != 0) {
            out.push_back(std::string("-\t") + kind.type + "\t" + os_error_text(errno));
            continue;
          }
          // The first regular file within two levels (sysfs keeps none at its top).
          std::string file;
          std::error_code ec;
          for (auto it = fs::recursive_directory_iterator(
                   mounted, fs::directory_options::skip_permission_denied, ec);
               it != fs::recursive_directory_iterator() && file.empty(); it.increment(ec)) {
            if (ec) break;
            if (it.depth() >= 1) it.disable_recursion_pending();
            if (!it->is_symlink(ec) && it->is_regular_file(ec)) file = it->path();
          }
          if (file.empty()) {
            out.push_back(std::string("-\t") + kind.type + "\tno regular file found");
            continue;
          }
          const std::string link = mounted + ".link";
          const std::string bound = mounted + ".bound";
          write_file(bound, RawPort::kPortSpaceSize, '\0');
          fs::create_symlink(file, link);
          const bool bind = ::mount(file.c_str(), bound.c_str(), nullptr, MS_BIND, nullptr) == 0;
          for (const std::string& path : {file, link, bind ? bound : file}) {
            std::string error;
            if (RawPort::open(0x378, path, {}, error) != nullptr) error = "opened";
            out.push_back(std::string(kind.name) + "\t" + path + "\t" + error);
          }
        }
        return true;
      },
      why_not);
  if (!why_not.empty()) GTEST_SKIP() << "mounting the kernel's file systems afresh: " << why_not;
  ASSERT_FALSE(lines.empty());
  std::set<std::string> tried;
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    const std::vector<std::string> field = fields(line);
    ASSERT_EQ(field.size(), 3u);
    const std::string& name = field[0];
    const std::string& path = field[1];
    const std::string& error = field[2];
    if (name == "-") {
      std::cout << "not on this machine: " << path << " (" << error << ")\n";
      continue;
    }
    tried.insert(name);
    EXPECT_EQ(error.rfind(path + ": eine Datei des Kernels (" + name + ")", 0), 0u);
    EXPECT_NE(error.find("truncate -s 64K"), npos);
  }
  // procfs and sysfs are on every Linux machine.
  EXPECT_TRUE(tried.count("procfs") == 1 && tried.count("sysfs") == 1);
}

// Over the machine's real port space, an address that is no parallel port is refused with
// the override named. The 1:4 node checked is made on a tmpfs mounted nodev, where it can
// be examined but not opened: so this runs on any machine, /dev/port or not, and a node
// that passes the check shows that by the open refused.
TEST(RawPort, DevPortTakesOnlyAParallelPortsBase) {
  struct Case {
    uint16_t base;
    bool any_base;
    bool refused_for_the_base;
  };
  static constexpr Case kCases[] = {
      {0x70, false, true},   // the CMOS clock
      {0xCF8, false, true},  // the PCI configuration
      {0x378, false, false},
      {0x70, true, false},
  };
  std::string why_not;
  const std::vector<std::string> errors = in_own_mount_namespace(
      [](const std::string& dir, std::vector<std::string>& out, std::string& refused) {
        const std::string node = dir + "/port";
        if (::mknod(node.c_str(), S_IFCHR | 0600, makedev(1, 4)) != 0) {
          refused = "mknod of a 1:4 node refused: " + os_error_text(errno);
          return false;
        }
        for (const Case& c : kCases) {
          RawPortOptions options;
          options.any_base = c.any_base;
          std::string error;
          if (RawPort::open(c.base, node, options, error) != nullptr) error = "opened";
          out.push_back(node + "\t" + error);
        }
        return true;
      },
      why_not);
  if (!why_not.empty()) GTEST_SKIP() << "a 1:4 node on a nodev tmpfs: " << why_not;
  ASSERT_EQ(errors.size(), std::size(kCases));
  for (size_t i = 0; i < errors.size(); ++i) {
    SCOPED_TRACE(errors[i]);
    const std::vector<std::string> field = fields(errors[i]);
    ASSERT_EQ(field.size(), 2u);
    const std::string& node = field[0];
    const std::string& error = field[1];
    EXPECT_EQ(error.rfind(node + ": ", 0), 0u);
    EXPECT_EQ(error.find("keinen Parallelport") != npos, kCases[i].refused_for_the_base);
    EXPECT_EQ(error.find(RawPort::kAnyBaseOption) != npos, kCases[i].refused_for_the_base);
  }
}

// The object checked is opened through /proc; where /proc is missing (a bare chroot), nothing
// is opened by name instead, and the line says what is missing.
TEST(RawPort, WithoutProcItOpensNothing) {
  std::string why_not;
  const std::vector<std::string> errors = in_own_mount_namespace(
      [](const std::string& dir, std::vector<std::string>& out, std::string& refused) {
        const std::string path = dir + "/ports";
        write_file(path, RawPort::kPortSpaceSize, '\0');
        if (::umount2("/proc", MNT_DETACH) != 0) {
          refused = "unmounting /proc refused: " + os_error_text(errno);
          return false;
        }
        std::string error;
        if (RawPort::open(0x378, path, {}, error) != nullptr) error = "opened";
        out.push_back(path + "\t" + error);
        return true;
      },
      why_not);
  if (!why_not.empty()) GTEST_SKIP() << "/proc taken away in a mount namespace: " << why_not;
  ASSERT_EQ(errors.size(), 1u);
  const std::vector<std::string> field = fields(errors[0]);
  ASSERT_EQ(field.size(), 2u);
  EXPECT_EQ(field[1], field[0] +
                          ": ohne /proc lässt sich die Datei nicht sicher öffnen – /proc "
                          "einhängen (mount -t proc proc /proc)");
}

// A port that fails after the start ends the program instead of reading as a floating bus:
// a port space that refuses writes fails each write, named by its file and base.
TEST(RawPort, AFailingPortThrowsWithItsName) {
  const int space = testsupport::write_refusing_port_space();
  ASSERT_GE(space, 0) << os_error_text(errno);
  const std::string path = "/proc/self/fd/" + std::to_string(space);
  std::string error;
  auto port = RawPort::open(0x378, path, {}, error);
  ::close(space);
  ASSERT_NE(port, nullptr) << error;
  EXPECT_EQ(port->read(Reg::status), 0x00);
  for (Reg reg : {Reg::data, Reg::status, Reg::control}) {
    try {
      port->write(reg, 0x43);
      ADD_FAILURE() << "write did not fail";
    } catch (const PortFailure& failure) {
      const std::string what = failure.what();
      EXPECT_EQ(what.rfind(path + ": der Port an 0x378 antwortet nicht mehr (Schreiben: ", 0), 0u)
          << what;
    }
  }
}

}  // namespace
}  // namespace platform
