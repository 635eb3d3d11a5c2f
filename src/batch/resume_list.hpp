#pragma once

// What an earlier run already answered, read from its JSON Lines, so that
// a run given the same list can leave those objects out: every line that
// is a document with a "query" and no "error" member names an object
// answered (found or not). A run that was cut short may have left its last
// line torn: a last line with no line end is not taken, whatever it holds.
// Lines that are no run's document are passed over. The file is read as a
// stream; what is kept grows only with the objects answered.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>

#include "batch/line_stream.hpp"
#include "text/result.hpp"

namespace regscope {

// A document holds an answer whole, and answers may be tens of megabytes;
// a longer line is passed over, and its object asked again.
inline constexpr size_t MAX_RESUME_LINE_BYTES = size_t{64} << 20;

struct ResumeList {
  std::unordered_set<std::string> answered;  // each object as its line of the list typed it
  // The file ends inside a line: output appended to it must begin with a
  // line end, or its first document would join the torn one.
  bool ends_inside_a_line = false;
  size_t passed_over = 0;  // lines that are no document of a run, torn line included

  bool was_answered(std::string_view object) const {
    return answered.count(std::string(object)) > 0;
  }
};

// The list, or the error when the file cannot be read.
Result<ResumeList> read_resume_list(ByteSource& source,
                                    size_t max_line_bytes = MAX_RESUME_LINE_BYTES);

}  // namespace regscope
