#include "batch/resume_list.hpp"

#include "batch/batch_lines.hpp"
#include "json/bounded_json.hpp"
#include "json/json_members.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

// A run's documents nest as deep as the RDAP answers they hold, a level or
// two more, and hold as many values as the largest answer and its fields.
constexpr JsonLimits DOCUMENT_LIMITS{MAX_JSON_DEPTH + 4, 2 * MAX_JSON_VALUES};

enum class LineVerdict { Answered, Failed, NotADocument };

// A parser that cannot be loaded is the one failure of a line that is no
// verdict on it.
Result<LineVerdict> judge(std::string_view line, std::string& query) {
  auto document = parse_bounded_json(line, DOCUMENT_LIMITS);
  if (!document) {
    if (document.error().kind == ErrorKind::Local) return document.error();
    return LineVerdict::NotADocument;
  }
  const JsonValue root = document.value().root();
  if (!root.is_object()) return LineVerdict::NotADocument;
  const auto text = json_string(root, "query");
  if (!text) return LineVerdict::NotADocument;
  if (json_member(root, "error")) return LineVerdict::Failed;
  query = *text;
  return LineVerdict::Answered;
}

}  // namespace

Result<ResumeList> read_resume_list(ByteSource& source, size_t max_line_bytes) {
  LineStream lines(source, max_line_bytes);
  ResumeList list;
  for (;;) {
    auto next = lines.next();
    if (!next) return next.error();
    if (!next.value()) return list;
    const StreamLine& line = *next.value();
    if (!line.ended) {
      list.ends_inside_a_line = true;
      ++list.passed_over;
      continue;
    }
    if (line.too_long) {
      ++list.passed_over;
      continue;
    }
    if (trim(line.text).empty()) continue;
    std::string query;
    const auto judged = judge(line.text, query);
    if (!judged) return judged.error();
    const LineVerdict verdict = judged.value();
    if (verdict == LineVerdict::NotADocument) ++list.passed_over;
    // No line of a list can be longer: such a query matches no object.
    if (verdict == LineVerdict::Answered && query.size() <= MAX_BATCH_LINE_BYTES) {
      list.answered.insert(std::move(query));
    }
  }
}

}  // namespace regscope
