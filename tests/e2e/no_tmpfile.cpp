// Loaded with LD_PRELOAD: a file system without unnamed files (O_TMPFILE). Every open that
// asks for one fails with EOPNOTSUPP, as on such a file system, and adds its path as a line
// to the file NO_TMPFILE_LOG names, so that a test sees the refusal happen; every other open
// goes on to the C library as it is.
#undef _FORTIFY_SOURCE  // its inline open would stand in for the one defined here

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <string>

namespace {

using OpenFunction = int (*)(const char*, int, ...);
using OpenAtFunction = int (*)(int, const char*, int, ...);

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

bool wants_tmpfile(int flags) {
  return (flags & O_TMPFILE) == O_TMPFILE;  // O_TMPFILE holds O_DIRECTORY's bit too
}

// The third argument, there only where a file may be created.
mode_t mode_of(int flags, std::va_list rest) {
  const bool creates = (flags & O_CREAT) != 0 || wants_tmpfile(flags);
  return creates ? static_cast<mode_t>(va_arg(rest, int)) : 0;
}

int refuse(const char* path) {
  if (const char* log = std::getenv("NO_TMPFILE_LOG")) {
    static const OpenFunction real_open = next<OpenFunction>("open");
    const int fd = real_open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0) {
      const std::string line = std::string(path) + "\n";
      [[maybe_unused]] const ssize_t wrote = write(fd, line.data(), line.size());
      close(fd);
    }
  }
  errno = EOPNOTSUPP;
  return -1;
}

int opened(const char* function, const char* path, int flags, mode_t mode) {
  if (wants_tmpfile(flags)) return refuse(path);
  return next<OpenFunction>(function)(path, flags, mode);
}

int opened_at(const char* function, int dir, const char* path, int flags, mode_t mode) {
  if (wants_tmpfile(flags)) return refuse(path);
  return next<OpenAtFunction>(function)(dir, path, flags, mode);
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  std::va_list rest;
  va_start(rest, flags);
  const mode_t mode = mode_of(flags, rest);
  va_end(rest);
  return opened("open", path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  std::va_list rest;
  va_start(rest, flags);
  const mode_t mode = mode_of(flags, rest);
  va_end(rest);
  return opened("open64", path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
  std::va_list rest;
  va_start(rest, flags);
  const mode_t mode = mode_of(flags, rest);
  va_end(rest);
  return opened_at("openat", dir, path, flags, mode);
}

int openat64(int dir, const char* path, int flags, ...) {
  std::va_list rest;
  va_start(rest, flags);
  const mode_t mode = mode_of(flags, rest);
  va_end(rest);
  return opened_at("openat64", dir, path, flags, mode);
}

}  // extern "C"
