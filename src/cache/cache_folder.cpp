#include "cache/cache_folder.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <thread>
#include <utility>

namespace regscope {

constexpr const char* FOLDER_NAME = "regscope";
constexpr mode_t FOLDER_MODE = 0700;
constexpr mode_t FILE_MODE = 0600;
constexpr size_t MAX_NAME_BYTES = 64;
constexpr int TEMPORARY_NAME_TRIES = 8;
constexpr size_t TEMPORARY_SUFFIX_DIGITS = 16;
// A writer holds the lock for the few milliseconds of one small file, and
// dozens of runs may end at once on a busy machine; a run stopped while it
// holds it (^Z) must not stop every other run for good, which then writes
// without it.
constexpr std::chrono::milliseconds LOCK_PATIENCE{10000};
// A temporary file that names no writer is taken for abandoned once
// nobody has written to it for this long.
constexpr std::chrono::minutes OLD_TEMPORARY_AGE{10};
constexpr std::chrono::milliseconds LONGEST_NAP{10};

class CacheFolder::Directory {
 public:
  explicit Directory(int fd) : fd_(fd) {}
  ~Directory() { ::close(fd_); }
  Directory(const Directory&) = delete;
  Directory& operator=(const Directory&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

namespace {

// A descriptor closed on every path.
class OwnedFd {
 public:
  explicit OwnedFd(int fd) : fd_(fd) {}
  ~OwnedFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;
  OwnedFd& operator=(OwnedFd&& other) noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
    return *this;
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  // Closes now, reporting whether the close (the last write-back) worked.
  bool close() { return ::close(release()) == 0; }

 private:
  int fd_;
};

bool absolute(const std::optional<std::string>& path) {
  return path && !path->empty() && path->front() == '/';
}

// mkdir -p with private modes; folders that exist are left as they are.
bool make_folders(const std::string& path) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    if (!prefix.empty() && prefix.back() != '/' && ::mkdir(prefix.c_str(), FOLDER_MODE) != 0 &&
        errno != EEXIST) {
      return false;
    }
    if (slash == std::string::npos) return true;
  }
}

// Ours alone: another user could replace what we read or read what we
// write.
bool private_to_us(const struct stat& status, mode_t open_bits) {
  return status.st_uid == ::geteuid() && (status.st_mode & open_bits) == 0;
}

bool write_all(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    content.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// ".NAME.PID.XXXXXXXXXXXXXXXX": hidden, so never a valid name; random, so
// that concurrent writers never share one; and naming its writer, so that
// the next writer knows one whose writer died before the rename.
std::string temporary_name(std::string_view name) {
  uint64_t bits = 0;
  if (::getrandom(&bits, sizeof bits, 0) != sizeof bits) {
    bits = static_cast<uint64_t>(::getpid()) * 0x9E3779B97F4A7C15u ^
           static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&bits));
  }
  constexpr char HEX[] = "0123456789abcdef";
  std::string text = "." + std::string(name) + "." + std::to_string(::getpid()) + ".";
  for (int shift = 60; shift >= 0; shift -= 4) text += HEX[(bits >> shift) & 0xF];
  return text;
}

bool is_lower_hex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

bool is_decimal(std::string_view text) {
  return !text.empty() && text.size() <= 9 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether the temporary file `name`, last changed at `changed`, is one
// that nobody will rename any more.
bool abandoned(std::string_view name, const timespec& changed) {
  const auto writer = CacheFolder::temporary_file_writer(name);
  if (!writer) return false;
  if (*writer > 0) return ::kill(*writer, 0) != 0 && errno == ESRCH;
  return std::chrono::system_clock::now() - std::chrono::system_clock::from_time_t(changed.tv_sec) >
         OLD_TEMPORARY_AGE;
}

}  // namespace

// A lock is held by an open file description: each Lock opens the folder
// anew, so that it excludes other runs and other threads of this one
// alike, and the kernel lets go of it when a run dies.
class CacheFolder::Lock {
 public:
  explicit Lock(int directory)
      : fd_(::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)) {
    if (fd_ < 0) return;
    const auto give_up = std::chrono::steady_clock::now() + LOCK_PATIENCE;
    auto nap = std::chrono::milliseconds(1);
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= give_up) {
        return;
      }
      std::this_thread::sleep_for(nap);
      nap = std::min(nap * 2, LONGEST_NAP);
    }
    held_ = true;
  }
  ~Lock() {
    if (fd_ >= 0) ::close(fd_);
  }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

  bool held() const { return held_; }

  // The temporary files whose writers died before their rename. Only one
  // holder of the lock at a time lists the folder.
  void remove_stale_temporaries(int directory) const {
    if (!held_) return;
    const int listing = ::dup(fd_);
    if (listing < 0) return;
    DIR* entries = ::fdopendir(listing);
    if (!entries) {
      ::close(listing);
      return;
    }
    ::rewinddir(entries);
    while (const dirent* entry = ::readdir(entries)) {
      struct stat status {};
      if (!temporary_file_writer(entry->d_name) ||
          ::fstatat(directory, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
          !S_ISREG(status.st_mode) || status.st_uid != ::geteuid() ||
          !abandoned(entry->d_name, status.st_mtim)) {
        continue;
      }
      ::unlinkat(directory, entry->d_name, 0);
    }
    ::closedir(entries);
  }

 private:
  int fd_;
  bool held_ = false;
};

std::optional<pid_t> CacheFolder::temporary_file_writer(std::string_view name) {
  if (name.size() < 2 + TEMPORARY_SUFFIX_DIGITS + 1 || name.front() != '.') return std::nullopt;
  const std::string_view digits = name.substr(name.size() - TEMPORARY_SUFFIX_DIGITS);
  std::string_view rest = name.substr(1, name.size() - 1 - TEMPORARY_SUFFIX_DIGITS);
  if (rest.back() != '.' || !std::all_of(digits.begin(), digits.end(), is_lower_hex)) {
    return std::nullopt;
  }
  rest.remove_suffix(1);
  const size_t dot = rest.rfind('.');
  if (dot != std::string_view::npos && is_decimal(rest.substr(dot + 1)) &&
      valid_name(rest.substr(0, dot))) {
    int pid = 0;
    for (const char c : rest.substr(dot + 1)) pid = pid * 10 + (c - '0');
    if (pid > 0) return static_cast<pid_t>(pid);
  }
  // Written by a program that did not name itself.
  if (valid_name(rest)) return pid_t{0};
  return std::nullopt;
}

bool CacheFolder::valid_name(std::string_view name) {
  if (name.empty() || name.size() > MAX_NAME_BYTES || name.front() == '.') return false;
  for (const char c : name) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    if (!allowed) return false;
  }
  return true;
}

std::optional<CacheFolder> CacheFolder::open(const EnvLookup& env) {
  const std::optional<std::string> xdg = env("XDG_CACHE_HOME");
  if (absolute(xdg)) return open_at(*xdg + "/" + FOLDER_NAME);
  const std::optional<std::string> home = env("HOME");
  if (absolute(home)) return open_at(*home + "/.cache/" + FOLDER_NAME);
  return std::nullopt;
}

std::optional<CacheFolder> CacheFolder::open_at(const std::string& path) {
  if (path.empty() || path.front() != '/' || !make_folders(path)) return std::nullopt;
  // O_NOFOLLOW: a symlink in the folder's own place is refused.
  OwnedFd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat status {};
  if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0 || !S_ISDIR(status.st_mode) ||
      !private_to_us(status, 077)) {
    return std::nullopt;
  }
  return CacheFolder(path, std::make_shared<const Directory>(fd.release()));
}

std::optional<std::string> CacheFolder::read(std::string_view name, size_t max_bytes) const {
  if (!valid_name(name)) return std::nullopt;
  // O_NONBLOCK: a FIFO planted under the name must not hold the run.
  OwnedFd fd(::openat(directory_->fd(), std::string(name).c_str(),
                      O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat status {};
  if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
      !private_to_us(status, 022) || static_cast<uint64_t>(status.st_size) > max_bytes) {
    return std::nullopt;
  }
  std::string content;
  content.resize(static_cast<size_t>(status.st_size));
  size_t filled = 0;
  // One byte past the size seen: a file that grew beyond the bound since
  // is refused rather than read on.
  while (true) {
    if (filled == content.size()) {
      if (content.size() > max_bytes) return std::nullopt;
      content.resize(content.size() + 1 + (content.size() < 4096 ? content.size() : 4096));
    }
    const ssize_t got = ::read(fd.get(), content.data() + filled, content.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    filled += static_cast<size_t>(got);
  }
  if (filled > max_bytes) return std::nullopt;
  content.resize(filled);
  return content;
}

bool CacheFolder::write(std::string_view name, std::string_view content) const {
  if (!valid_name(name)) return false;
  const Lock lock(directory_->fd());
  lock.remove_stale_temporaries(directory_->fd());
  return write_locked(name, content);
}

bool CacheFolder::update(
    std::string_view name, size_t max_bytes,
    const std::function<std::string(std::optional<std::string>)>& change) const {
  if (!valid_name(name)) return false;
  const Lock lock(directory_->fd());
  lock.remove_stale_temporaries(directory_->fd());
  return write_locked(name, change(read(name, max_bytes)));
}

bool CacheFolder::write_locked(std::string_view name, std::string_view content) const {
  const int dir = directory_->fd();
  std::string temporary;
  OwnedFd fd(-1);
  for (int attempt = 0; attempt < TEMPORARY_NAME_TRIES && fd.get() < 0; ++attempt) {
    temporary = temporary_name(name);
    fd = OwnedFd(::openat(dir, temporary.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, FILE_MODE));
    if (fd.get() < 0 && errno != EEXIST) return false;
  }
  if (fd.get() < 0) return false;
  // The umask may have narrowed the mode; 0600 exactly is what read() and
  // the user expect. No fsync: a file lost to a crash is only a cache miss.
  const bool written =
      ::fchmod(fd.get(), FILE_MODE) == 0 && write_all(fd.get(), content) && fd.close();
  if (!written || ::renameat(dir, temporary.c_str(), dir, std::string(name).c_str()) != 0) {
    ::unlinkat(dir, temporary.c_str(), 0);
    return false;
  }
  return true;
}

}  // namespace regscope
