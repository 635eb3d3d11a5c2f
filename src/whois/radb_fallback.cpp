#include "whois/radb_fallback.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "text/ascii.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

constexpr size_t MIN_ANSWER_BYTES = 30;
constexpr size_t MIN_MEANINGFUL_BYTES = 10;
// A large answer is judged in pieces of whole lines of about this size.
constexpr size_t PIECE_BYTES = 64 * 1024;

// Every phrase holds "no": the search looks for that pair and tries the
// phrases only around it.
constexpr std::string_view PHRASE_ANCHOR = "no";
static_assert(std::all_of(NO_DATA_PHRASES.begin(), NO_DATA_PHRASES.end(),
                          [](std::string_view phrase) {
                            return phrase.find(PHRASE_ANCHOR) != std::string_view::npos;
                          }),
              "the no-data phrase search anchors on \"no\"");

bool is_meaningful(std::string_view line) {
  return !line.empty() && line.front() != '%' && line.front() != '#';
}

// Whether the lower-cased text holds a phrase.
bool has_no_data_phrase(std::string_view lower) {
  for (size_t anchor = lower.find(PHRASE_ANCHOR); anchor != std::string_view::npos;
       anchor = lower.find(PHRASE_ANCHOR, anchor + 1)) {
    for (const std::string_view phrase : NO_DATA_PHRASES) {
      const size_t offset = phrase.find(PHRASE_ANCHOR);
      if (anchor >= offset && lower.substr(anchor - offset, phrase.size()) == phrase) return true;
    }
  }
  return false;
}

// The rules as stated, for answers short enough that their meaningful
// lines' joined length decides.
bool short_answer_is_empty(std::string_view trimmed) {
  if (has_no_data_phrase(to_lower(trimmed))) return true;
  std::vector<std::string> meaningful;
  for (const std::string_view line : split_lines(trimmed)) {
    const std::string_view content = trim(line);
    if (is_meaningful(content)) meaningful.emplace_back(content);
  }
  if (meaningful.empty()) return true;
  return join(meaningful, " ").size() < MIN_MEANINGFUL_BYTES;
}

}  // namespace

bool is_empty_result(std::string_view answer) {
  std::string_view trimmed = trim(answer);
  if (trimmed.empty()) return true;
  if (trimmed.size() < MIN_ANSWER_BYTES) return short_answer_is_empty(trimmed);

  // From thirty bytes on, the answer has data unless it holds a phrase or
  // has no meaningful line. One pass over pieces of whole lines (no phrase
  // spans a line end, and lower-casing looks at no neighbour across one),
  // each lower-cased into the same buffer, ends at the first phrase.
  bool meaningful = false;
  std::string lower;
  while (!trimmed.empty()) {
    size_t end = trimmed.find('\n', std::min(PIECE_BYTES, trimmed.size()) - 1);
    end = end == std::string_view::npos ? trimmed.size() : end + 1;
    const std::string_view piece = trimmed.substr(0, end);
    trimmed.remove_prefix(end);

    if (is_ascii(piece)) {
      lower.assign(piece);
      for (char& c : lower) c = ascii_lower(c);
    } else {
      lower = to_lower(piece);
    }
    if (has_no_data_phrase(lower)) return true;
    if (!meaningful) {
      for_each_line(piece, [&meaningful](std::string_view line) {
        meaningful = meaningful || is_meaningful(trim(line));
      });
    }
  }
  return !meaningful;
}

bool judged_empty(std::string_view answer) {
  return is_empty_result(answer_head(answer));
}

bool radb_may_hold(const ParsedQuery& query) {
  return !query.is_domain();
}

Result<WhoisReply> apply_radb_fallback(WhoisReply first, const ParsedQuery& query,
                                       const WhoisServer& radb, const LookupSettings& settings,
                                       const VerboseLog& log) {
  if (!judged_empty(first.response)) return first;
  if (!radb_may_hold(query)) {
    log.line(RADB_HOLDS_NO_DOMAINS);
    return first;
  }
  log.line("Empty result from RIR servers, trying RADB fallback...");
  log.line("Querying RADB at: " + radb.endpoint());
  // Whatever RADB says replaces the first answer, its failure included.
  return run_query(radb, query.sent, settings, log);
}

}  // namespace regscope
