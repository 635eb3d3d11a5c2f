#pragma once

// WHOIS servers that limit queries often say so in an answer rather than
// refuse: "%ERROR:201: access denied", "query rate limit exceeded", or a
// record cut short under such a line. Such an answer is never the object's
// answer: the server is held and the object asked again later. The wordings
// are a table of phrases; where a phrase may stand decides whether a line
// is a quota message or a legal notice that merely speaks of limits.

#include <chrono>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace regscope {

enum class QuotaPlace {
  Anywhere,  // a wording no notice uses: anywhere in a message line
  Opening,   // words a notice might use in passing: only as a message line's first words
};

struct QuotaPhrase {
  std::string_view phrase;  // lower case
  QuotaPlace place;
};

std::span<const QuotaPhrase> quota_phrases();

// A quota message comes first, or after a banner: no more of an answer is
// read for one.
inline constexpr size_t QUOTA_HEAD_BYTES = 16 * 1024;

struct QuotaAnswer {
  std::string_view phrase;                   // the row that matched
  std::optional<std::chrono::seconds> wait;  // how long the answer asks us to wait, when it says
};

// Whether `answer` is a quota answer. A line counts as a message when it
// is not a field ("key: value" with no comment mark: its value is the
// record's, whatever it says); its comment marks ("%", "#", "[" and the
// like) and an error code ("%ERROR:201:", "Error: 55000000002") come off
// before the phrases are sought.
std::optional<QuotaAnswer> quota_answer(std::string_view answer);

}  // namespace regscope
