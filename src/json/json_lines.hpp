#pragma once

// JSON Lines: each document on one line. An indented document written
// through a JsonLineBuffer loses its line breaks and the indentation after
// each, and nothing else: a line break can stand in a JSON text only
// between tokens (within strings it is an escape), so the document means
// what it meant. Written as it comes, so that a large document is never
// held a second time.

#include <streambuf>
#include <string_view>

namespace regscope {

class JsonLineBuffer : public std::streambuf {
 public:
  // Writes to `target`, which must outlive the buffer.
  explicit JsonLineBuffer(std::streambuf& target) : target_(target) {}

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize count) override;
  int sync() override { return target_.pubsync(); }

 private:
  std::streambuf& target_;
  bool line_began_ = false;  // after a line break, until the line's first visible byte
};

// The one-line form of a JSON text, for what is held whole anyway.
std::string one_json_line(std::string_view json_text);

}  // namespace regscope
