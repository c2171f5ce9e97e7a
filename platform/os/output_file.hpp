// The files the programs write, a report or a recording: never through a link that another
// user planted, never half a report in place of a good one, never one file under two names.
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/os/unique_fd.hpp"

namespace platform {

// Which file a path names: the file's device and inode where it exists, else its folder's
// and the name in it, so that two spellings of one new file are told apart from two files.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  std::string new_name;  // "" for an existing file
  bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> identify_file(const std::string& path);

// A report: written to a new file in the target's folder, which takes the target's name, by
// rename, only when it is complete. An interrupted run leaves the old file as it was, and a
// symbolic link at the name is replaced, never followed. Where the folder has no unnamed
// files (O_TMPFILE), the new file is named ".NAME.xxxxxxxx.neu"; one of those that a killed
// run left and that is older than an hour, the next run for NAME removes.
class ReplacingFile {
 public:
  // Refuses a target that is a folder, a FIFO or a device (--report - is the way to a pipe);
  // nullptr with a German `error` (without the path) when the file cannot be made.
  static std::unique_ptr<ReplacingFile> create(const std::string& path, std::string& error);
  // What create would refuse, asked before anything is opened: a target that is no plain
  // file, a folder that is missing or may not be written; "" where nothing stands against it.
  static std::string refusal(const std::string& path);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // The whole text, then the file under its name; false with `error` set as above.
  bool write_and_commit(const std::string& text, std::string& error);

 private:
  ReplacingFile(std::string path, UniqueFd fd, std::string named_temp);
  std::string path_;
  UniqueFd fd_;
  std::string named_temp_;  // where the folder has no unnamed files: the new file's own name
};

// A recording, which must be readable while it runs and so is written in place. In a folder
// every user may write to (sticky, as /tmp), a symbolic link is not followed and a file of
// another user is not written, as the kernel's protected_symlinks and protected_regular would
// have it; a FIFO without a reader is refused rather than waited on. Returns the descriptor,
// emptied, or none with a German `error` (without the path).
UniqueFd open_recording_file(const std::string& path, std::string& error);

}  // namespace platform
