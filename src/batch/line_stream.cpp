/*
 * Reads bytes from a file, standard input or a text in memory and cuts them into numbered lines,
 * holding no more than one bounded buffer. LineStream::next() looks for a newline in what is held,
 * moves the unfinished rest to the front and lets fill() read more; a line over the bound is
 * thrown away as it arrives but still reported. A line's text is a view into that buffer, valid
 * until the next call.
 */
#include "batch/line_stream.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace regscope {
namespace {

constexpr size_t FIRST_BUFFER_BYTES = 64 * 1024;

std::string system_reason(int error) {
  // Unlike strerror, safe while other threads report their own failures.
  return std::generic_category().message(error);
}

}  // namespace

Result<std::unique_ptr<FileSource>> FileSource::open(const std::string& path) {
  if (path == "-")
    return std::unique_ptr<FileSource>(new FileSource(STDIN_FILENO, false, "standard input"));
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return Error{"cannot open " + path, system_reason(errno) + " (" + path + ")", ErrorKind::Local};
  }
  return std::unique_ptr<FileSource>(new FileSource(fd, true, path));
}

FileSource::~FileSource() {
  if (owned_) ::close(fd_);
}

Result<size_t> FileSource::read(char* into, size_t size) {
  for (;;) {
    const ssize_t got = ::read(fd_, into, size);
    if (got >= 0) return static_cast<size_t>(got);
    if (errno == EINTR) continue;
    return Error{"cannot read " + name_, system_reason(errno) + " (" + name_ + ")",
                 ErrorKind::Local};
  }
}

Result<size_t> TextSource::read(char* into, size_t size) {
  const size_t count = std::min({size, piece_, text_.size()});
  std::memcpy(into, text_.data(), count);
  text_.remove_prefix(count);
  return count;
}

LineStream::LineStream(ByteSource& source, size_t max_line_bytes)
    : source_(source), max_line_bytes_(std::max<size_t>(max_line_bytes, 1)) {}

Result<bool> LineStream::fill() {
  if (at_end_) return false;
  // A held line may be the bound long plus a "\r" still waiting for its
  // "\n", and one byte more shows it is too long.
  const size_t most = max_line_bytes_ + 2;
  if (end_ == buffer_.size()) {
    const size_t grown = buffer_.empty() ? FIRST_BUFFER_BYTES : buffer_.size() * 2;
    // Leaves room for at least one byte, as a read of zero bytes would look like the end. With a
    // bound of 2048 the first buffer is 2050 bytes, not 64 KiB.
    buffer_.resize(std::max(std::min(grown, most), end_ + 1));
  }
  auto got = source_.read(buffer_.data() + end_, buffer_.size() - end_);
  if (!got) return got.error();
  if (got.value() == 0) {
    at_end_ = true;
    return false;
  }
  end_ += got.value();
  return true;
}

StreamLine LineStream::take_line(size_t stop, size_t resume, bool skipped, bool ended) {
  StreamLine line;
  line.number = ++number_;
  line.ended = ended;
  // For "ab\r\n" stop goes from 3 to 2 and the text is "ab"; resume is 4 and stays, so the next
  // line starts after the newline.
  if (stop > begin_ && buffer_[stop - 1] == '\r') --stop;
  if (skipped || stop - begin_ > max_line_bytes_) {
    line.too_long = true;
  } else {
    line.text = std::string_view(buffer_.data() + begin_, stop - begin_);
  }
  begin_ = resume;
  return line;
}

Result<std::optional<StreamLine>> LineStream::next() {
  size_t scanned = begin_;
  bool skipping = false;
  for (;;) {
    const void* newline = std::memchr(buffer_.data() + scanned, '\n', end_ - scanned);
    if (newline) {
      const size_t at = static_cast<size_t>(static_cast<const char*>(newline) - buffer_.data());
      return std::optional<StreamLine>(take_line(at, at + 1, skipping, true));
    }
    // With a bound of 4, "abcd\r" may still be a good line, so 5 bytes held are kept and a sixth
    // starts the skipping.
    if (!skipping && end_ - begin_ > max_line_bytes_ + 1) skipping = true;
    if (skipping) {
      // Only the line's end matters now: what is held can go.
      begin_ = end_ = scanned = 0;
    } else {
      std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
      end_ -= begin_;
      begin_ = 0;
      // What is held has no newline, so the search goes on with the new bytes.
      scanned = end_;
    }
    auto more = fill();
    if (!more) return more.error();
    if (more.value()) continue;
    // A skipped line may leave nothing in the buffer, and it must still be reported.
    if (!skipping && begin_ == end_) return std::optional<StreamLine>();
    return std::optional<StreamLine>(take_line(end_, end_, skipping, false));
  }
}

}  // namespace regscope
