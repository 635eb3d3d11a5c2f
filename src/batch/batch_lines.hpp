#pragma once

// The list of a batch run: one object a line, each as it would be typed
// as the command's argument. Blank lines and lines whose first visible
// character is "#" are left out; white space around an object is not part
// of it; "\r\n" line ends and a byte-order mark before the first line are
// taken as they come from other systems' editors. A line that cannot be an
// object is an item of its own with the reason, so the run can report it
// and go on. The list is read as a stream: memory does not grow with its
// length.

#include <cstddef>
#include <optional>
#include <string>

#include "batch/line_stream.hpp"
#include "text/result.hpp"

namespace regscope {

// Far more than any object: a domain name is at most 253 bytes in its
// ASCII form, and not four times that in any other.
inline constexpr size_t MAX_BATCH_LINE_BYTES = 2048;

struct BatchItem {
  size_t line = 0;               // its line number in the list, from 1
  std::string object;            // as typed, without the white space around it
  std::optional<Error> problem;  // why the line cannot be an object; `object` is empty then
};

class BatchLineReader {
 public:
  explicit BatchLineReader(ByteSource& source, size_t max_line_bytes = MAX_BATCH_LINE_BYTES);

  // The next object or unusable line; none at the end of the list; an
  // error when the list itself cannot be read.
  Result<std::optional<BatchItem>> next();

 private:
  LineStream lines_;
  size_t max_line_bytes_;
};

}  // namespace regscope
