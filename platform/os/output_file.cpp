#include "platform/os/output_file.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <random>
#include <string_view>

#include "platform/os/os_error.hpp"

namespace platform {
namespace {

std::string folder_of(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_in_folder(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What kind of file stands at a name, for the refusal of anything but a plain file.
const char* kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "ein Ordner";
  if (S_ISFIFO(mode)) return "eine FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "ein Gerät";
  if (S_ISSOCK(mode)) return "ein Socket";
  return nullptr;
}

// A folder every user may write to that only owners may delete from, as /tmp.
bool sticky_and_world_writable(const struct stat& folder) {
  return (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
}

// A new file's own name beside its target: ".NAME.xxxxxxxx.neu", eight hex digits at random.
constexpr std::string_view kTempEnd = ".neu";
constexpr std::size_t kTempDigits = 8;

std::string temp_name(const std::string& path) {
  static std::mt19937 random{std::random_device{}()};
  char digits[kTempDigits + 1];
  std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(random()));
  return folder_of(path) + "/." + name_in_folder(path) + "." + digits + std::string(kTempEnd);
}

// Whether `entry` is a name temp_name gives the new files of the target named `name`.
bool temp_name_of(std::string_view entry, std::string_view name) {
  const std::size_t size = 1 + name.size() + 1 + kTempDigits + kTempEnd.size();
  if (entry.size() != size || entry[0] != '.' || entry.substr(1, name.size()) != name ||
      entry[1 + name.size()] != '.' || !entry.ends_with(kTempEnd))
    return false;
  const std::string_view digits = entry.substr(2 + name.size(), kTempDigits);
  return digits.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// A new file older than this that no run holds is left from one that was killed (kill -9,
// a power cut) before its rename.
constexpr time_t kStaleSeconds = 60 * 60;

// Removes the new files of `path` that killed runs left beside it: of its own name pattern
// only, regular files of this user, older than an hour and locked by no running program
// (each holds its own, see create). Anything it cannot look at it leaves alone.
void remove_stale_temps(const std::string& path) {
  const UniqueFd folder(::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder) return;
  const int listing_fd = ::dup(folder.get());
  if (listing_fd < 0) return;
  DIR* listing = ::fdopendir(listing_fd);
  if (listing == nullptr) {
    ::close(listing_fd);
    return;
  }
  const std::string name = name_in_folder(path);
  const time_t now = ::time(nullptr);
  while (const dirent* entry = ::readdir(listing)) {
    if (!temp_name_of(entry->d_name, name)) continue;
    struct stat st {};
    if (::fstatat(folder.get(), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || now - st.st_mtime < kStaleSeconds)
      continue;
    const UniqueFd file(::openat(folder.get(), entry->d_name,
                                 O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    if (!file || ::flock(file.get(), LOCK_EX | LOCK_NB) != 0) continue;
    ::unlinkat(folder.get(), entry->d_name, 0);
  }
  ::closedir(listing);
}

}  // namespace

std::optional<FileIdentity> identify_file(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return FileIdentity{st.st_dev, st.st_ino, ""};
  if (errno != ENOENT || ::stat(folder_of(path).c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{st.st_dev, st.st_ino, name_in_folder(path)};
}

std::string ReplacingFile::refusal(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (const char* kind = kind_of(st.st_mode))
      return std::string("das ist ") + kind +
             ", keine gewöhnliche Datei (--report - schreibt auf die Standardausgabe)";
  }
  if (::access(folder_of(path).c_str(), W_OK | X_OK) != 0) return os_error_text(errno);
  return "";
}

std::unique_ptr<ReplacingFile> ReplacingFile::create(const std::string& path, std::string& error) {
  error = refusal(path);
  if (!error.empty()) return nullptr;
  remove_stale_temps(path);
  const std::string folder = folder_of(path);
  // An unnamed file vanishes by itself if the program is killed before the rename.
  UniqueFd fd(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
  std::string named;
  if (!fd && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    for (int attempt = 0; attempt < 16 && !fd; ++attempt) {
      named = temp_name(path);
      fd.reset(::open(named.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0666));
      if (!fd && errno != EEXIST) break;
    }
  }
  if (!fd) {
    error = os_error_text(errno);
    return nullptr;
  }
  // Held until the file is renamed or closed, so that no other run takes it for stale; a
  // file system without locks leaves only the age to go by.
  ::flock(fd.get(), LOCK_EX | LOCK_NB);
  return std::unique_ptr<ReplacingFile>(new ReplacingFile(path, std::move(fd), named));
}

ReplacingFile::ReplacingFile(std::string path, UniqueFd fd, std::string named_temp)
    : path_(std::move(path)), fd_(std::move(fd)), named_temp_(std::move(named_temp)) {}

ReplacingFile::~ReplacingFile() {
  fd_.reset();
  if (!named_temp_.empty()) ::unlink(named_temp_.c_str());
}

bool ReplacingFile::write_and_commit(const std::string& text, std::string& error) {
  const auto fail = [&](int err) {
    error = os_error_text(err);
    return false;
  };
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd_.get(), text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(n < 0 ? errno : ENOSPC);
    done += static_cast<size_t>(n);
  }
  if (named_temp_.empty()) {
    // Named after the fact; the name is then moved over the target in one step.
    const std::string self = "/proc/self/fd/" + std::to_string(fd_.get());
    for (int attempt = 0; attempt < 16 && named_temp_.empty(); ++attempt) {
      const std::string name = temp_name(path_);
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        named_temp_ = name;
      else if (errno != EEXIST)
        return fail(errno);
    }
    if (named_temp_.empty()) return fail(EEXIST);
  }
  // The last of the data may only fail here (a full disk over NFS, a quota).
  if (const int err = fd_.close_checked(); err != 0) return fail(err);
  if (::rename(named_temp_.c_str(), path_.c_str()) != 0) return fail(errno);
  named_temp_.clear();
  return true;
}

UniqueFd open_recording_file(const std::string& path, std::string& error) {
  struct stat folder {};
  const bool guarded =
      ::stat(folder_of(path).c_str(), &folder) == 0 && sticky_and_world_writable(folder);
  constexpr const char* kNotFollowed =
      "ein symbolischer Link in einem Ordner, in den jeder schreiben darf, wird nicht verfolgt";
  struct stat link {};
  if (guarded && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    error = kNotFollowed;
    return {};
  }
  // Non-blocking, so that a FIFO without a reader is refused (ENXIO) instead of waited on;
  // O_NOFOLLOW holds where a link is put in place after the look.
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | (guarded ? O_NOFOLLOW : 0);
  UniqueFd fd(::open(path.c_str(), flags, 0666));
  if (!fd) {
    const int err = errno;
    if (err == ELOOP && guarded)
      error =
          "ein symbolischer Link in einem Ordner, in den jeder schreiben darf, wird nicht "
          "verfolgt";
    else if (err == ENXIO)
      error = "niemand liest die FIFO (erst den Leser starten)";
    else
      error = os_error_text(err);
    return {};
  }
  struct stat st {};
  const auto refuse = [&](const std::string& why) {
    error = why;
    return UniqueFd();
  };
  if (::fstat(fd.get(), &st) != 0) return refuse(os_error_text(errno));
  if (S_ISREG(st.st_mode)) {
    if (guarded && st.st_uid != geteuid() && st.st_uid != folder.st_uid)
      return refuse(
          "die Datei gehört einem anderen Benutzer, und jeder darf in ihren Ordner "
          "schreiben");
    if (::ftruncate(fd.get(), 0) != 0) return refuse(os_error_text(errno));
  }
  // Writes block again as usual: a slow reader of a FIFO holds the program, it loses nothing.
  if (::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK) != 0)
    return refuse(os_error_text(errno));
  return fd;
}

}  // namespace platform
