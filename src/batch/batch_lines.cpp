/*
 * Turns the raw lines of a LineStream into batch items, pulling lines until one is worth
 * returning. Blank and comment lines are passed over, yet the numbers come from the stream and
 * still count them. Length, NUL and UTF-8 are checked before the comment test, so a comment in
 * another encoding is refused too.
 */
#include "batch/batch_lines.hpp"

#include "text/text.hpp"

namespace regscope {
namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

BatchItem refused(size_t line, std::string message) {
  BatchItem item;
  item.line = line;
  item.problem = Error{std::move(message), {}, ErrorKind::Local};
  return item;
}

}  // namespace

BatchLineReader::BatchLineReader(ByteSource& source, size_t max_line_bytes)
    : lines_(source, max_line_bytes), max_line_bytes_(max_line_bytes) {}

Result<std::optional<BatchItem>> BatchLineReader::next() {
  for (;;) {
    auto read = lines_.next();
    if (!read) return read.error();
    if (!read.value()) return std::optional<BatchItem>();
    const StreamLine& line = *read.value();
    if (line.too_long) {
      return std::optional<BatchItem>(refused(
          line.number, "the line is longer than " + std::to_string(max_line_bytes_) + " bytes"));
    }
    std::string_view text = line.text;
    // The mark has already counted towards the length bound, and it goes before trim() so that a
    // "#" behind it still starts a comment.
    if (line.number == 1 && starts_with(text, BYTE_ORDER_MARK))
      text.remove_prefix(BYTE_ORDER_MARK.size());
    // No argument of a command line can hold one.
    if (text.find('\0') != std::string_view::npos) {
      return std::optional<BatchItem>(refused(line.number, "the line holds a NUL byte"));
    }
    if (!is_valid_utf8(text)) {
      return std::optional<BatchItem>(
          refused(line.number, "the line is not UTF-8 text (is the list in another encoding?)"));
    }
    const std::string_view object = trim(text);
    if (object.empty() || object.front() == '#') continue;
    BatchItem item;
    item.line = line.number;
    // Copied, as the text is a view into the stream's buffer, which later reads overwrite.
    item.object = std::string(object);
    return std::optional<BatchItem>(std::move(item));
  }
}

}  // namespace regscope
