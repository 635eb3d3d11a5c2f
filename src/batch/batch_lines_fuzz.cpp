// A list of objects, whatever a user feeds: read in pieces of any size,
// under a small bound or the real one, it gives what reading it whole line
// by line gives, and every object is one trimmed line of UTF-8 text within
// the bound.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_lines.hpp"
#include "text/text.hpp"

using namespace regscope;

namespace {

// "LINE object" or "LINE !" for a line refused.
std::vector<std::string> model(std::string_view list, size_t bound) {
  std::vector<std::string> items;
  size_t number = 0;
  while (!list.empty()) {
    const size_t newline = list.find('\n');
    std::string_view line = list.substr(0, newline);
    list = newline == std::string_view::npos ? std::string_view() : list.substr(newline + 1);
    ++number;
    if (ends_with(line, "\r")) line.remove_suffix(1);
    if (line.size() > bound) {
      items.push_back(std::to_string(number) + " !");
      continue;
    }
    if (number == 1 && starts_with(line, "\xEF\xBB\xBF")) line.remove_prefix(3);
    if (line.find('\0') != std::string_view::npos || !is_valid_utf8(line)) {
      items.push_back(std::to_string(number) + " !");
      continue;
    }
    line = trim(line);
    if (line.empty() || line[0] == '#') continue;
    items.push_back(std::to_string(number) + " " + std::string(line));
  }
  return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t options = data[0];
  const std::string_view list(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t piece = 1 + (options & 0x3f);
  const size_t bound = (options & 0x80) ? 16 : MAX_BATCH_LINE_BYTES;
  TextSource source(list, piece);
  BatchLineReader reader(source, bound);
  std::vector<std::string> items;
  size_t last_line = 0;
  for (;;) {
    auto next = reader.next();
    if (!next) std::abort();  // text in memory cannot fail to read
    if (!next.value()) break;
    const BatchItem& item = *next.value();
    if (item.line <= last_line) std::abort();
    last_line = item.line;
    if (item.problem) {
      if (!item.object.empty() || item.problem->message.empty()) std::abort();
      items.push_back(std::to_string(item.line) + " !");
      continue;
    }
    const std::string& object = item.object;
    if (object.empty() || object.size() > bound || object[0] == '#' || trim(object) != object ||
        object.find('\n') != std::string::npos || !is_valid_utf8(object)) {
      std::abort();
    }
    items.push_back(std::to_string(item.line) + " " + object);
  }
  if (items != model(list, bound)) std::abort();
  return 0;
}
