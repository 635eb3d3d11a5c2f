#include "whois/radb_fallback.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

#include "fixture/shared_fixtures.hpp"
#include "support/case_name.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

using test_support::case_name;

// An answer and whether it carries no data. Small answers are judged in
// one piece, large ones piece by piece: both tables run through the same
// check, so the verdict cannot depend on where the pieces end.
struct EmptyCase {
  std::string name;
  std::string answer;
  bool empty;
};

void PrintTo(const EmptyCase& c, std::ostream* out) {
  *out << c.name;
}

class IsEmptyResult : public ::testing::TestWithParam<EmptyCase> {};

TEST_P(IsEmptyResult, JudgesWhetherAnAnswerCarriesData) {
  EXPECT_EQ(is_empty_result(GetParam().answer), GetParam().empty);
}

const EmptyCase SMALL_ANSWERS[] = {
    {"nothing", "", true},
    {"white space only", " \r\n\t\u00a0\n", true},
    {"no match in capitals", "%  NO MATCH for \"example.invalid\" in a very long answer text\n",
     true},
    {"no match mixed case", "route: 192.0.2.0/24\norigin: AS1\nNo Match somewhere\n", true},
    {"error phrase", "%ERROR: no objects found\n", true},
    {"not found inside a word run", "domain: example.com\nStatus: Not Found\n", true},
    {"phrase broken across lines", "domain: example.com\nstatus: no\nmatch: yes\n", false},
    {"comments only", "% comment\n# another\n\n%\n", true},
    {"nine bytes", "abcdefghi", true},
    {"ten bytes", "abcdefghij", false},
    {"two short lines joined to nine bytes", "abcd\nefgh", true},   // "abcd efgh"
    {"two short lines joined to ten bytes", "abcd\nefghi", false},  // "abcd efghi"
    {"long answer, one short line", "% a comment long enough to pass thirty bytes\nab\n", false},
    {"twenty nine bytes of comment and a short line", "% 34567890123456789012345\nabc", true},
    {"thirty bytes with a short line", "% 345678901234567890123456\nabc", false},
};
INSTANTIATE_TEST_SUITE_P(Small, IsEmptyResult, ::testing::ValuesIn(SMALL_ANSWERS),
                         case_name<EmptyCase>);

std::string lines_of(std::string_view line, size_t bytes) {
  std::string text;
  while (text.size() < bytes) text += line;
  return text;
}

// Larger than one piece of the check.
const EmptyCase LARGE_ANSWERS[] = {
    {"routes", lines_of("route: 192.0.2.0/24\norigin: AS64500\n", 300'000), false},
    {"comments only", lines_of("% comment\n\n# remark\n", 300'000), true},
    {"comments, then one line of data at the end",
     lines_of("% comment\n", 300'000) + "route: 192.0.2.0/24\n", false},
    {"a phrase far behind the first piece",
     lines_of("route: 192.0.2.0/24\n", 300'000) + "% No entries found\n", true},
    {"a phrase on a line longer than a piece",
     std::string(100'000, 'x') + " NOT FOUND " + std::string(100'000, 'y'), true},
    {"a phrase broken across lines", lines_of("route: 192.0.2.0/24\n", 100'000) + "no\nmatch\n",
     false},
    // The Kelvin sign lower-cases to "k", the dotted capital I to "i" and
    // a combining dot.
    {"a phrase spelt with the Kelvin sign",
     lines_of("descr: \u00e9t\u00e9\n", 100'000) + "No whois server is \u212Anown\n", true},
    {"a phrase broken by the dotted capital I",
     lines_of("descr: \u00e9t\u00e9\n", 100'000) + "OBJECT DOES NOT EX\u0130ST\n", false},
};
INSTANTIATE_TEST_SUITE_P(Large, IsEmptyResult, ::testing::ValuesIn(LARGE_ANSWERS),
                         case_name<EmptyCase>);

// Real answers: the "nothing found" ones of several registries, and every
// other (UTF-8) answer, which carries data.
TEST(IsEmptyResultOfRealAnswers, CarriesDataUnlessTheRegistryFoundNothing) {
  REGSCOPE_REQUIRE_SHARED_FIXTURES();
  const std::set<std::string> no_data = {
      "iana-nomatch.txt",         "nominet-uk-nomatch.txt",        "pir-org-notfound.txt",
      "ripe-nomatch.txt",         "rwhois-referral.txt",           "ua-notfound.txt",
      "verisign-com-nomatch.txt", "verisign-com-nomatch-2014.txt",
  };
  for (const auto& path : test_support::shared_fixture_files("whois")) {
    const auto answer = test_support::read_shared_fixture("whois/" + path.filename().string());
    ASSERT_TRUE(answer);
    if (!is_valid_utf8(*answer)) continue;  // never reaches this check
    const bool expected = no_data.count(path.filename().string()) > 0;
    EXPECT_EQ(is_empty_result(*answer), expected) << path.filename();
  }
}

}  // namespace
}  // namespace regscope
