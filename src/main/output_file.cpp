#include "main/output_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace regscope {
namespace {

constexpr size_t PIPE_BYTES = size_t{1} << 20;

}  // namespace

OutputFileBuffer::OutputFileBuffer(int fd) : fd_(fd) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
#if defined(F_SETPIPE_SZ)
  // A large answer is written in pieces of about a mebibyte as it is made;
  // a pipe that holds one takes each in one go, where the default 64 KiB
  // would wake its reader sixteen times. Only advice: the system may cap
  // it, and it means nothing for a file or a terminal.
  (void)::fcntl(fd_, F_SETPIPE_SZ, static_cast<int>(PIPE_BYTES));
#endif
}

bool OutputFileBuffer::write_all(const char* data, size_t size) {
  if (error_ != 0) return false;
  while (size > 0) {
    const ssize_t written = ::write(fd_, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write that returns 0 sets no errno, so EIO keeps error_ non-zero.
      error_ = written < 0 ? errno : EIO;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool OutputFileBuffer::drain() {
  const bool written = write_all(pbase(), static_cast<size_t>(pptr() - pbase()));
  // The buffer is emptied even after a failed write, so its unwritten bytes are given up and not
  // sent again.
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return written;
}

OutputFileBuffer::int_type OutputFileBuffer::overflow(int_type c) {
  if (!drain()) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

std::streamsize OutputFileBuffer::xsputn(const char* data, std::streamsize size) {
  const auto length = static_cast<size_t>(size);
  if (length <= static_cast<size_t>(epptr() - pptr())) {
    std::memcpy(pptr(), data, length);
    pbump(static_cast<int>(length));
    return size;
  }
  // Large pieces (a whole answer) go out directly, not through the buffer.
  if (!drain() || !write_all(data, length)) return 0;
  return size;
}

int OutputFileBuffer::sync() {
  return drain() ? 0 : -1;
}

int output_error(const std::ostream& out) {
  if (const auto* file = dynamic_cast<const OutputFileBuffer*>(out.rdbuf());
      file != nullptr && file->error() != 0) {
    return file->error();
  }
  return EIO;
}

}  // namespace regscope
