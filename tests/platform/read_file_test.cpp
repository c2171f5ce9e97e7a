// The one opening of the files the programs read: what is no regular file, or too large, is
// refused with its reason before anything is read, and nothing waits on a FIFO's writer.
#include "platform/os/read_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

namespace platform {
namespace {

TEST(ReadFile, WhatIsNoRegularFileOrTooLargeIsRefusedWithItsReason) {
  const std::string dir = ::testing::TempDir();
  const std::string fifo = dir + "read_file.fifo";
  std::filesystem::remove(fifo);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string large = dir + "read_file_large.txt";
  std::ofstream(large) << std::string(101, 'x');
  const struct {
    const char* what;
    std::string path;
    int error;
    const char* problem;
  } cases[] = {
      {"a FIFO", fifo, kNotRegularFile, "keine gewöhnliche Datei"},
      {"a device without end", "/dev/zero", kNotRegularFile, "keine gewöhnliche Datei"},
      {"an empty device", "/dev/null", kNotRegularFile, "keine gewöhnliche Datei"},
      {"a folder", dir, EISDIR, "Ist ein Verzeichnis"},
      {"a file past the limit", large, EFBIG, "Die Datei ist zu groß"},
      {"a name of nothing", dir + "fehlt", ENOENT, "Datei oder Verzeichnis nicht gefunden"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = "vorher";
    EXPECT_EQ(read_file(c.path, text, 100), c.error);
    EXPECT_EQ(input_file_problem(c.error), c.problem);
    int error = 0;
    EXPECT_FALSE(open_input_file(c.path, 100, error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(ReadFile, ARegularFileWithinTheLimitIsReadWhole) {
  const std::string path = ::testing::TempDir() + "read_file_small.txt";
  std::ofstream(path) << std::string(100, 'x');
  std::string text = "vorher";
  EXPECT_EQ(read_file(path, text, 100), 0);
  EXPECT_EQ(text, std::string(100, 'x'));
}

}  // namespace
}  // namespace platform
