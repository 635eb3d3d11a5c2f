// The JSON Lines of an earlier run, whatever a file holds: read in pieces
// of any size it gives what reading it at once gives; every object it
// names is text a list's line could hold; a torn line added at the end
// changes nothing but the file's end, and a document added after a line
// end is taken.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "batch/batch_lines.hpp"
#include "batch/resume_list.hpp"
#include "text/text.hpp"

using namespace regscope;

namespace {

ResumeList read_all(std::string_view text, size_t piece) {
  TextSource source(text, piece);
  auto list = read_resume_list(source, 4096);
  if (!list) std::abort();  // text in memory cannot fail to read
  return std::move(list).value();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = 1 + (data[0] & 0x3f);
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const ResumeList whole = read_all(text, 65536);
  const ResumeList pieces = read_all(text, piece);
  if (whole.answered != pieces.answered || whole.passed_over != pieces.passed_over ||
      whole.ends_inside_a_line != pieces.ends_inside_a_line) {
    std::abort();
  }
  for (const std::string& object : whole.answered) {
    if (object.size() > MAX_BATCH_LINE_BYTES || !is_valid_utf8(object)) std::abort();
  }
  // What a later run appends: a line end when the file ends inside a line,
  // then its documents, the last one torn.
  std::string appended = text;
  if (whole.ends_inside_a_line) appended += "\n";
  appended += "{\"query\":\"fuzz-added\"}\n{\"query\":\"fuzz-torn\"";
  const ResumeList later = read_all(appended, 65536);
  if (!later.answered.count("fuzz-added") || later.answered.count("fuzz-torn") ||
      !later.ends_inside_a_line) {
    std::abort();
  }
  for (const std::string& object : whole.answered) {
    if (!later.answered.count(object)) std::abort();
  }
  return 0;
}
