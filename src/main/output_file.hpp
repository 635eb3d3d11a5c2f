#pragma once

// Standard output as a stream that remembers why writing failed, so the run
// can say so ("No space left on device") or stop quietly when the reader of
// a pipe has gone.

#include <array>
#include <ostream>
#include <streambuf>

namespace regscope {

class OutputFileBuffer : public std::streambuf {
 public:
  explicit OutputFileBuffer(int fd);
  OutputFileBuffer(const OutputFileBuffer&) = delete;
  OutputFileBuffer& operator=(const OutputFileBuffer&) = delete;

  // The errno of the first failed write; 0 while none failed. After a
  // failure nothing more is written.
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* data, std::streamsize size) override;
  int sync() override;

 private:
  bool write_all(const char* data, size_t size);
  bool drain();

  int fd_;
  int error_ = 0;
  std::array<char, 64 * 1024> buffer_;
};

// Why writing to `out` failed: the recorded errno when its buffer is an
// OutputFileBuffer, else EIO.
int output_error(const std::ostream& out);

}  // namespace regscope
