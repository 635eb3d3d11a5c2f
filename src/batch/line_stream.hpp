#pragma once

// Lines of a long file read as a stream: a list of objects or the JSON
// Lines of an earlier run may be far larger than memory should hold, so
// only one line is held at a time, and no line may grow past a bound. A
// pipe's lines come as they are written, so a list can be fed while the
// run goes on.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "text/result.hpp"

namespace regscope {

// Where the bytes come from, so that tests and fuzzers can feed text.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to `size` bytes into `into`: how many, 0 at the end, or why not.
  virtual Result<size_t> read(char* into, size_t size) = 0;
};

// A file, or standard input for "-", read as its bytes come.
class FileSource : public ByteSource {
 public:
  // The error's message names `path`, its cause the system's reason.
  static Result<std::unique_ptr<FileSource>> open(const std::string& path);
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  Result<size_t> read(char* into, size_t size) override;

 private:
  FileSource(int fd, bool owned, std::string name)
      : fd_(fd), owned_(owned), name_(std::move(name)) {}
  int fd_;
  bool owned_;
  std::string name_;
};

// Text in memory, handed out at most `piece` bytes a read, so that tests
// reach the seams between reads.
class TextSource : public ByteSource {
 public:
  explicit TextSource(std::string_view text, size_t piece = 64 * 1024)
      : text_(text), piece_(piece == 0 ? 1 : piece) {}
  Result<size_t> read(char* into, size_t size) override;

 private:
  std::string_view text_;
  size_t piece_;
};

struct StreamLine {
  size_t number = 0;      // from 1, every line counted
  std::string_view text;  // without its "\n" or "\r\n"; valid until the next line is read
  bool too_long = false;  // over the bound: `text` is empty, the line was read past and dropped
  bool ended = true;      // false for a last line with no line end (a file cut short)
};

class LineStream {
 public:
  // Lines of at most `max_line_bytes` bytes, line end not counted. The
  // buffer grows with the longest line, never past the bound.
  LineStream(ByteSource& source, size_t max_line_bytes);

  // The next line; none at the end; the source's error when it fails.
  Result<std::optional<StreamLine>> next();

 private:
  // Reads more after what is held; false at the end.
  Result<bool> fill();
  // The line held from begin_ to `stop` (its line end not included), the
  // next to start at `resume`.
  StreamLine take_line(size_t stop, size_t resume, bool skipped, bool ended);

  ByteSource& source_;
  size_t max_line_bytes_;
  std::string buffer_;
  size_t begin_ = 0;  // the first byte not yet handed out
  size_t end_ = 0;    // one past the last byte read
  size_t number_ = 0;
  bool at_end_ = false;
};

}  // namespace regscope
