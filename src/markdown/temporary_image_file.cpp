#include "markdown/temporary_image_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "markdown/signal_cleanup.hpp"

namespace regscope {
namespace {

Error system_error(const char* what) {
  return Error{what, std::strerror(errno)};
}

// Writes everything, going on after partial writes and interruptions.
bool write_all(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

}  // namespace

std::string temporary_directory(const EnvLookup& env) {
  auto tmpdir = env("TMPDIR");
  if (!tmpdir || tmpdir->empty()) return "/tmp";
  std::string directory = std::move(*tmpdir);
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  return directory;
}

Result<TemporaryImageFile> TemporaryImageFile::create(std::string_view directory,
                                                      std::string_view extension,
                                                      const std::vector<uint8_t>& bytes) {
  std::string name = std::string(directory) + "/whois_image_" + std::to_string(::getpid()) +
                     "_XXXXXX." + std::string(extension);
  int fd = -1;
  {
    // An interrupted run removes the file too; it is created and registered
    // for that with those signals held back, so none falls in between.
    const SignalCleanupBlock held;
    // mkostemps picks the random part and creates the file with O_EXCL and
    // mode 0600, so it never follows a link someone else put there.
    fd = ::mkostemps(name.data(), static_cast<int>(extension.size() + 1), O_CLOEXEC);
    if (fd < 0) return system_error("Cannot create temporary file");
    register_signal_cleanup(name);
  }
  TemporaryImageFile file(std::move(name));
  const bool written = write_all(fd, bytes.data(), bytes.size());
  const int saved_errno = errno;
  if (::close(fd) != 0 || !written) {
    // The file is removed by `file`'s destructor: half a picture is no use.
    errno = written ? errno : saved_errno;
    return system_error("Cannot write temporary file");
  }
  return file;
}

TemporaryImageFile::TemporaryImageFile(TemporaryImageFile&& other) noexcept
    : path_(std::exchange(other.path_, {})) {}

TemporaryImageFile& TemporaryImageFile::operator=(TemporaryImageFile&& other) noexcept {
  if (this != &other) {
    remove();
    path_ = std::exchange(other.path_, {});
  }
  return *this;
}

TemporaryImageFile::~TemporaryImageFile() {
  remove();
}

void TemporaryImageFile::remove() {
  if (path_.empty()) return;
  ::unlink(path_.c_str());
  unregister_signal_cleanup(path_);
  path_.clear();
}

}  // namespace regscope
