#include "markdown/image_display.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace regscope {
namespace {

// Larger files are not read into memory; no picture we could show is that
// big on disk.
constexpr off_t MAX_PICTURE_FILE_BYTES = off_t{256} << 20;

Error system_error(const char* what) {
  return Error{what, std::strerror(errno)};
}

// Closes a descriptor on every path.
struct FileDescriptor {
  int fd;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

Result<std::vector<uint8_t>> read_picture_file(const std::string& path) {
  // The path comes from a remote answer. Check what it names before opening:
  // opening a FIFO would block and opening a device can have effects.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return system_error("Cannot open picture file");
  if (!S_ISREG(info.st_mode)) return Error{"Cannot open picture file", "not a regular file"};

  // O_NONBLOCK in case the path was swapped for a FIFO since; fstat below
  // then refuses it.
  FileDescriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
  if (file.fd < 0) return system_error("Cannot open picture file");
  if (::fstat(file.fd, &info) != 0) return system_error("Cannot read picture file");
  if (!S_ISREG(info.st_mode)) return Error{"Cannot open picture file", "not a regular file"};
  if (info.st_size > MAX_PICTURE_FILE_BYTES) {
    return Error{"Picture file too large", std::to_string(info.st_size) + " bytes"};
  }

  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(info.st_size));
  uint8_t buffer[65536];
  for (;;) {
    const ssize_t got = ::read(file.fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return system_error("Cannot read picture file");
    }
    if (got == 0) break;
    if (bytes.size() + static_cast<size_t>(got) > static_cast<size_t>(MAX_PICTURE_FILE_BYTES)) {
      return Error{"Picture file too large", "it grew while being read"};
    }
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  return bytes;
}

TerminalImageDisplay::TerminalImageDisplay(EnvLookup env, TerminalSize terminal)
    : env_(std::move(env)), settings_(image_print_settings(env_, terminal)) {}

Result<void> TerminalImageDisplay::display_image_file(const std::string& path,
                                                      PictureBudget& budget, std::string& output) {
  try {
    auto bytes = read_picture_file(path);
    if (!bytes) return bytes.error();
    const auto size = picture_size(bytes.value());
    if (!size) return size.error();
    if (auto taken = budget.take_pixels(size.value().width, size.value().height); !taken) {
      return taken.error();
    }
    if (auto drawable = pictures_drawable(); !drawable) return drawable.error();
    auto image = decode_image(bytes.value());
    if (!image) return image.error();
    bytes.value() = {};  // no longer needed while drawing
    print_image(image.value(), settings_, env_, output);
    return {};
  } catch (const std::bad_alloc&) {
    return Error{"Out of memory", "drawing a picture"};
  }
}

}  // namespace regscope
