#include "batch/quota_answers.hpp"

#include <string>

#include "text/ascii.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

constexpr auto ANYWHERE = QuotaPlace::Anywhere;
constexpr auto OPENING = QuotaPlace::Opening;

// The most telling first: the row that matches is the one a hold reports.
constexpr QuotaPhrase PHRASES[] = {
    {"query rate limit exceeded", ANYWHERE},     // LACNIC and registro.br
    {"whois limit exceeded", ANYWHERE},          // Public Interest Registry
    {"access control limit reached", ANYWHERE},  // RIPE's %ERROR:202, DENIC's 55000000002
    {"whois query quota", ANYWHERE},             // Nominet: "... has been exceeded"
    {"maximum daily connection limit reached", ANYWHERE},
    {"queried interval is too short", ANYWHERE},
    {"allowed queries exceeded", ANYWHERE},
    {"429 too many requests", ANYWHERE},
    {"rate limit exceeded", ANYWHERE},
    {"query limit reached", ANYWHERE},
    {"connection limit reached", ANYWHERE},
    {"quota exceeded", ANYWHERE},
    {"limit exceeded", ANYWHERE},
    {"access denied", OPENING},  // RIPE's %ERROR:201, as APNIC and AFRINIC
    {"too many requests", OPENING},
    {"too many queries", OPENING},
    {"too many connections", OPENING},
    {"you have exceeded", OPENING},
    {"excessive querying", OPENING},  // DNS Belgium: "..., grace period of N seconds"
    {"rate limited", OPENING},
};

// Words that name how long to wait, before the number.
constexpr std::string_view WAIT_WORDS[] = {"replenished in", "grace period of", "try again in",
                                           "retry in",       "retry after",     "wait"};
constexpr int64_t MAX_WAIT_SECONDS = 24 * 3600;

constexpr std::string_view COMMENT_MARKS = "%#;*[>!";
// What the keys of field lines are made of, and how long they run.
constexpr std::string_view KEY_BYTES =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -_./()";
constexpr size_t MAX_KEY_BYTES = 48;

// "error", "err", then a code and its colon: "%ERROR:201:", "Error: 55000000002",
// "-3:". Moves `text` past it; whether there was one.
bool skip_error_code(std::string_view& text) {
  std::string_view rest = text;
  bool word = false;
  for (const std::string_view name : {"error", "err"}) {
    if (rest.size() >= name.size() && ascii_lower(rest.substr(0, name.size())) == name) {
      rest.remove_prefix(name.size());
      word = true;
      break;
    }
  }
  rest = trim_start(rest);
  const bool colon_first = word && !rest.empty() && (rest[0] == ':' || rest[0] == '-');
  if (colon_first) rest = trim_start(rest.substr(1));
  if (!word && !rest.empty() && rest[0] == '-') rest.remove_prefix(1);
  size_t digits = 0;
  while (digits < rest.size() && is_ascii_digit(rest[digits])) ++digits;
  rest = trim_start(rest.substr(digits));
  const bool colon_last = !rest.empty() && rest[0] == ':';
  if (colon_last) rest.remove_prefix(1);
  // A bare word "error" with nothing after it names no code: "Error in
  // ..." is a sentence, not a prefix.
  if (!(word && (colon_first || colon_last)) && !(!word && digits > 0 && colon_last)) return false;
  text = trim_start(rest);
  return true;
}

// What a line says as a message, in lower case; empty for a field line.
std::string message_of(std::string_view line) {
  std::string_view text = trim_start(line);
  bool marked = false;
  while (!text.empty() && COMMENT_MARKS.find(text[0]) != std::string_view::npos) {
    text = trim_start(text.substr(1));
    marked = true;
  }
  const bool coded = skip_error_code(text);
  if (!marked && !coded) {
    const size_t colon = text.find(':');
    const bool field = colon != std::string_view::npos && colon > 0 && colon <= MAX_KEY_BYTES &&
                       text.substr(colon + 1, 2) != "//" &&
                       text.substr(0, colon).find_first_not_of(KEY_BYTES) == std::string_view::npos;
    // A key may itself be the message ("Quota exceeded: ..."); its value
    // is the record's.
    if (field) text = text.substr(0, colon);
  }
  return ascii_lower(trim(text));
}

std::optional<std::string_view> phrase_in(const std::string& message) {
  for (const QuotaPhrase& row : PHRASES) {
    const bool found = row.place == ANYWHERE ? message.find(row.phrase) != std::string::npos
                                             : starts_with(message, row.phrase);
    if (found) return row.phrase;
  }
  return std::nullopt;
}

// "replenished in 42 seconds", "grace period of 5 minutes".
std::optional<std::chrono::seconds> wait_in(std::string_view head) {
  const std::string text = ascii_lower(head);
  for (const std::string_view words : WAIT_WORDS) {
    for (size_t at = text.find(words); at != std::string::npos; at = text.find(words, at + 1)) {
      std::string_view rest = trim_start(std::string_view(text).substr(at + words.size()));
      size_t digits = 0;
      while (digits < rest.size() && is_ascii_digit(rest[digits])) ++digits;
      const auto number = parse_decimal(rest.substr(0, digits), 7, 9'999'999);
      if (!number) continue;
      rest = trim_start(rest.substr(digits));
      int64_t unit = 0;
      if (starts_with(rest, "s")) unit = 1;
      if (starts_with(rest, "min")) unit = 60;
      if (starts_with(rest, "h")) unit = 3600;
      if (unit == 0) continue;
      const int64_t seconds = static_cast<int64_t>(*number) * unit;
      return std::chrono::seconds(std::min(seconds, MAX_WAIT_SECONDS));
    }
  }
  return std::nullopt;
}

}  // namespace

std::span<const QuotaPhrase> quota_phrases() {
  return PHRASES;
}

std::optional<QuotaAnswer> quota_answer(std::string_view answer) {
  std::string_view head = answer.substr(0, QUOTA_HEAD_BYTES);
  std::optional<std::string_view> found;
  for_each_line(head, [&](std::string_view line) {
    if (!found) found = phrase_in(message_of(line));
  });
  if (!found) return std::nullopt;
  return QuotaAnswer{*found, wait_in(head)};
}

}  // namespace regscope
