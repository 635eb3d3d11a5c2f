/*
 * Holds the quota matcher between two sides: texts that must be recognised, with their phrase and
 * wait, and texts that must pass as ordinary answers. Stored WHOIS answers widen the second side,
 * and a last test feeds each table row back to the matcher by itself. A change to the phrases,
 * their order or the way a line is stripped has to satisfy all four tests.
 */
#include "batch/quota_answers.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "fixture/shared_fixtures.hpp"

namespace regscope {
namespace {

using std::chrono::seconds;

// Shared by both tables. Rows of ordinary answers leave the phrase null, and their test does not
// read it. In the other table an omitted wait is still checked: the answer must then yield none.
struct Case {
  const char* name;
  std::string answer;
  const char* phrase;  // none: not a quota answer
  std::optional<seconds> wait = std::nullopt;
};

// Each line that is not blank carries a comment mark, so it is searched as a message. None may
// match, or the phrase in the error line after it would not be the one reported.
const std::string RIPE_BANNER =
    "% This is the RIPE Database query service.\n"
    "% The objects are in RPSL format.\n"
    "%\n"
    "% The RIPE Database is subject to Terms and Conditions.\n"
    "% See https://apps.db.ripe.net/docs/HTML-Terms-And-Conditions\n\n";

// "%ERROR:201:" is stripped in full, which puts "access denied" first on its line as its row
// demands. "429 Too Many Requests" keeps its number, since digits without a colon are no error
// code. The wait is sought in the whole head, not just the matching line: Nominet's 42 seconds
// stand on the next one, and "5 minutes" becomes 5 * 60 = 300.
TEST(QuotaAnswer, QuotaTextsOfRegistriesAreKnown) {
  const Case cases[] = {
      {"RIPE denies an address",
       RIPE_BANNER + "%ERROR:201: access denied for 192.0.2.1\n%\n"
                     "% Sorry, access from your host has been permanently\n"
                     "% denied because of a repeated excessive querying.\n",
       "access denied"},
      {"RIPE's access control limit",
       RIPE_BANNER + "%ERROR:202: access control limit reached for 192.0.2.1\n",
       "access control limit reached"},
      {"DENIC", "% Error: 55000000002 Connection refused; access control limit reached.\n",
       "access control limit reached"},
      {"PIR", "WHOIS LIMIT EXCEEDED - SEE WWW.PIR.ORG/WHOIS FOR DETAILS\r\n",
       "whois limit exceeded"},
      {"Nominet, with how long to wait",
       "\r\n    The WHOIS query quota for 2001:db8::1 has been exceeded\r\n"
       "    and will be replenished in 42 seconds.\r\n",
       "whois query quota", seconds(42)},
      {"LACNIC", "% Query rate limit exceeded\n", "query rate limit exceeded"},
      {"a record cut short under a quota line",
       "% Copyright (c) Nic.br\n% Query rate limit exceeded. Reduced information.\n\n"
       "inetnum:     192.0.2.0/24\nowner:       Example\n",
       "query rate limit exceeded"},
      {"an HTTP status line over WHOIS", "429 Too Many Requests\n", "429 too many requests"},
      {"a bare sentence", "Too many requests, slow down.\n", "too many requests"},
      {"an error code before it", "Error: Quota exceeded\n", "quota exceeded"},
      {"a signed code before it", "-3: Too many queries from your address\n", "too many queries"},
      {"grace period in minutes", "% Excessive querying, grace period of 5 minutes.\n",
       "excessive querying", seconds(300)},
      {"a key that is itself the message", "Quota exceeded: try again in 1 hour\n",
       "quota exceeded", seconds(3600)},
      {"a registrar's daily limit", "Maximum Daily connection limit reached. Lookup refused.\n",
       "maximum daily connection limit reached"},
      {"an interval too short", "Queried interval is too short.\n",
       "queried interval is too short"},
      {"a bracketed banner line", "[ Your connection limit exceeded. Please slow down. ]\n",
       "limit exceeded"},
      {"a comment mark and shouting", "#   YOU HAVE EXCEEDED YOUR QUERY LIMIT\n",
       "you have exceeded"},
  };
  for (const auto& c : cases) {
    const auto found = quota_answer(c.answer);
    // Stops the test when nothing was found, as the checks after it read through the optional.
    ASSERT_TRUE(found) << c.name;
    EXPECT_EQ(found->phrase, c.phrase) << c.name;
    EXPECT_EQ(found->wait, c.wait) << c.name;
  }
}

// Each row comes close to a phrase but breaks a rule. "rate limited" and "access denied" stand
// mid-line, where opening phrases do not count. In "TERMS OF USE: ..." and "Error in query: ..."
// only the key is searched, because "error" without a colon or code is no prefix. In the last row
// newlines fill all 16384 bytes of the head, so the message starts just past it.
TEST(QuotaAnswer, AnswersThatMerelySpeakOfLimitsAreAnswers) {
  const Case cases[] = {
      {"a notice on query volume",
       "% Access to this service is rate limited; queries beyond the limit\n"
       "% will be refused, and access denied to addresses that exceed it.\n"
       "% The number of queries is limited to 1000 a day.\n\ndomain: example.com\n"},
      {"a terms of use field", "TERMS OF USE: too many requests will get you blocked.\n"},
      {"a record that mentions a quota in its values",
       "inetnum: 192.0.2.0/24\nremarks: Too many requests? Write to noc@example.net\n"
       "descr:   Rate limit exceeded alarms, NOC\nnetname: ACCESS-DENIED-NET\n"},
      {"an error that is not a quota", RIPE_BANNER + "%ERROR:101: no entries found\n"},
      {"an error sentence", "Error in query: too many queries is no form of a domain name\n"},
      {"nothing at all", ""},
      {"a quota message past the head",
       std::string(QUOTA_HEAD_BYTES, '\n') + "% Query rate limit exceeded\n"},
  };
  for (const auto& c : cases) {
    const auto found = quota_answer(c.answer);
    // The message is built only when the check fails, so the phrase is not read from an empty
    // optional.
    EXPECT_FALSE(found) << c.name << ": " << found->phrase;
  }
}

// Guards against phrases too wide for use: a new row that matches any stored WHOIS answer fails
// here, with the file and the phrase named.
TEST(QuotaAnswer, NoRealAnswerIsAQuotaAnswer) {
  REGSCOPE_REQUIRE_SHARED_FIXTURES();
  for (const auto& path : test_support::shared_fixture_files("whois")) {
    // Binary mode hands line endings to the matcher just as they were stored.
    std::ifstream file(path, std::ios::binary);
    const std::string answer{std::istreambuf_iterator<char>(file), {}};
    const auto found = quota_answer(answer);
    EXPECT_FALSE(found) << path.filename() << ": " << found->phrase;
  }
}

// Lines are lowered before the search, so a row with a capital could never match. Order matters
// too: with "limit exceeded" above "query rate limit exceeded", the longer row would never be
// reported. The "% " put before each phrase makes a message line that still opens with it, so
// opening rows match as well.
TEST(QuotaPhrases, LowerCaseAndEachFoundByItself) {
  for (const QuotaPhrase& row : quota_phrases()) {
    std::string lower(row.phrase);
    // The cast is needed because tolower is undefined for negative char values.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(lower, row.phrase);
    // Every row can match: none is hidden behind an earlier, wider one.
    const auto found = quota_answer("% " + std::string(row.phrase) + "\n");
    ASSERT_TRUE(found) << row.phrase;
    EXPECT_EQ(found->phrase, row.phrase);
  }
}

}  // namespace
}  // namespace regscope
