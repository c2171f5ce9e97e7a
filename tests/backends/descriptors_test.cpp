// Descriptors have one owner each and are closed on every way out: a backend or file that is
// refused half-way leaves nothing open behind it, nor does one that ran and ended.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "platform/backends/ppdev/ppdev_port.hpp"
#include "platform/backends/raw/raw_port.hpp"
#include "platform/os/output_file.hpp"
#include "platform/os/unique_fd.hpp"
#include "platform/recorder/pin_recorder.hpp"
#include "simbench/sim_bench.hpp"

namespace platform {
namespace {

// Lists the process's open descriptor numbers from Linux's /proc/self/fd, where each entry is
// named by its number. A leak shows as a larger set: with 0, 1 and 2 open the iterator takes 3 and
// the set is {0, 1, 2, 3}; with 3 leaked it takes 4, giving {0, 1, 2, 3, 4}.
std::set<int> open_descriptors() {
  std::set<int> fds;
  // The iterator's own descriptor is among them, on every call alike.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    fds.insert(std::stoi(entry.path().filename().string()));
  return fds;
}

// Asks for the descriptor's flags, which changes nothing and fails on a closed number. The answer
// holds only while nobody has reopened the number, since the kernel hands out the lowest free one.
bool is_open(int fd) {
  return ::fcntl(fd, F_GETFD) != -1;
}

// The process id keeps test processes running side by side apart, while one name gives the same
// path on every call, which the cleanup at the end of the test relies on.
std::string scratch(const std::string& name) {
  return ::testing::TempDir() + "/descriptors_" + std::to_string(getpid()) + "_" + name;
}

// The stream is a temporary, gone at the end of its statement, so the zero bytes are flushed and
// its descriptor is closed before the path is handed back.
std::string stand_in(const std::string& name, long size) {
  const std::string path = scratch(name);
  std::ofstream(path) << std::string(static_cast<std::size_t>(size), '\0');
  return path;
}

// A port that has gone before the recorder's first look at it.
struct GonePort : PortBackend {
  uint8_t read(Reg) override { throw PortFailure("weg"); }
  void write(Reg, uint8_t) override { throw PortFailure("weg"); }
};

TEST(UniqueFd, ClosesWhatItHoldsOnceAndGivesUpWhatItReleases) {
  int held = -1;
  {
    UniqueFd fd(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(fd.valid());
    // Noted as a plain number, because after the moves `fd` can no longer be asked for it.
    held = fd.get();
    UniqueFd moved = std::move(fd);
    EXPECT_FALSE(fd);
    EXPECT_EQ(moved.get(), held);
    UniqueFd other(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    const int replaced = other.get();
    other = std::move(moved);  // the descriptor it held goes
    EXPECT_FALSE(is_open(replaced));
    EXPECT_TRUE(is_open(held));
    // A marker that a close would not set, so a change to errno by reset() shows.
    errno = EDOM;
    other.reset();
    EXPECT_EQ(errno, EDOM) << "closing must leave a caller's errno alone";
  }
  EXPECT_FALSE(is_open(held));

  UniqueFd kept(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  const int released = kept.release();
  EXPECT_FALSE(kept);
  EXPECT_TRUE(is_open(released));
  ::close(released);

  UniqueFd checked(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  EXPECT_EQ(checked.close_checked(), 0);
  EXPECT_FALSE(checked);
  // A descriptor someone else closed: close(2) fails, and the error comes back.
  UniqueFd stolen(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  ::close(stolen.get());
  EXPECT_EQ(stolen.close_checked(), EBADF);
  // Holding nothing counts as a failed close too, so the caller gets EBADF and not 0.
  EXPECT_EQ(UniqueFd().close_checked(), EBADF);
}

TEST(Descriptors, EveryWayOutOfABackendOrFileClosesWhatItOpened) {
  const std::string good = stand_in("good", RawPort::kPortSpaceSize);
  // Port address 0x378 is 888, far past the end of 16 bytes.
  const std::string small = stand_in("small", 16);
  const std::string folder = scratch("folder");
  std::filesystem::create_directory(folder);
  SimBench bench(Circuit::none, [] { return uint64_t{0}; });
  const auto clock = [] { return uint64_t{0}; };

  struct Case {
    const char* name;
    bool opens;
    std::function<bool(std::string&)> open;  // true when it opened; the object is gone after
  };
  const Case cases[] = {
      {"raw: a stand-in too small", false,
       [&](std::string& error) { return RawPort::open(0x378, small, {}, error) != nullptr; }},
      {"raw: a folder", false,
       [&](std::string& error) { return RawPort::open(0x378, folder, {}, error) != nullptr; }},
      {"raw: opened and ended", true,
       [&](std::string& error) { return RawPort::open(0x378, good, {}, error) != nullptr; }},
      // Opened, then refused by the claim: no parallel port.
      {"ppdev: /dev/null", false,
       [&](std::string& error) { return PpdevPort::open("/dev/null", error) != nullptr; }},
      {"recording: the header finds the disk full", false,
       [&](std::string& error) {
         // Linux's /dev/full can be opened but fails writes with ENOSPC, so the error comes from
         // the writing and not from the path.
         return PinRecorder::open("/dev/full", bench, {}, clock, error) != nullptr;
       }},
      {"recording: the port gone at the first read", false,
       [&](std::string& error) {
         GonePort gone;
         return PinRecorder::open(scratch("gone.vcd"), gone, {}, clock, error) != nullptr;
       }},
      {"recording: opened and ended", true,
       [&](std::string& error) {
         return PinRecorder::open(scratch("ok.vcd"), bench, {}, clock, error) != nullptr;
       }},
      {"report: made and given up", true,
       [&](std::string& error) {
         return ReplacingFile::create(scratch("a.json"), error) != nullptr;
       }},
      {"report: made and committed", true,
       [&](std::string& error) {
         // `file` lives until the lambda returns, so it is gone when the descriptors are counted
         // again.
         auto file = ReplacingFile::create(scratch("b.json"), error);
         return file != nullptr && file->write_and_commit("{}\n", error);
       }},
      {"report: a folder in its place by the commit", false,
       [&](std::string& error) {
         // Created first, while the target's name is still free, so that the folder gets in the
         // way only of the commit.
         auto file = ReplacingFile::create(scratch("c.json"), error);
         std::filesystem::create_directory(scratch("c.json"));
         return file != nullptr && file->write_and_commit("{}\n", error);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::set<int> before = open_descriptors();
    std::string error;
    EXPECT_EQ(c.open(error), c.opens) << error;
    EXPECT_EQ(error.empty(), c.opens) << error;
    EXPECT_EQ(open_descriptors(), before);
  }
  std::filesystem::remove_all(folder);
  // c.json is an empty folder by now, which remove() deletes like a file. A missing name is no
  // error for it, so it does not matter which of these files a case left behind.
  for (const char* name : {"good", "small", "gone.vcd", "ok.vcd", "a.json", "b.json", "c.json"})
    std::filesystem::remove(scratch(name));
}

}  // namespace
}  // namespace platform
