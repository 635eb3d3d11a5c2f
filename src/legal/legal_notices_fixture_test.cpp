// Real answers from the shared fixtures, read in place: the lines that
// hiding the legal notices takes out of each, and the fields that stay.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "fields/whois_fields.hpp"
#include "fixture/shared_fixtures.hpp"
#include "legal/legal_notices.hpp"
#include "support/rdap_text_support.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

using LineRange = std::pair<size_t, size_t>;  // first and last line, from 1

struct Hidden {
  const char* file;
  std::vector<LineRange> lines;
};

// Read off each answer: the terms paragraphs, comment blocks and trailers
// with the frame lines before and the blank lines after them.
const Hidden WHOIS_ANSWERS[] = {
    // The status-code line, the expiration NOTICE and the TERMS OF USE
    // after the last update line.
    {"verisign-com.txt", {{26, 58}}},
    {"verisign-net.txt", {{26, 58}}},
    {"verisign-com-nomatch.txt", {{4, 34}}},
    {"verisign-com-nomatch-2014.txt", {{11, 41}}},
    {"pir-org-notfound.txt", {{4, 4}}},
    // The RIRs' terms and copyright blocks, at the top and (ARIN) the end.
    {"ripe-inetnum.txt", {{1, 6}}},
    {"ripe-nomatch.txt", {{1, 6}}},
    {"arin-asn.txt", {{2, 12}, {46, 54}}},
    {"arin-net-rwhois-referral.txt", {{3, 13}, {67, 76}}},
    {"arin-net-apnic-erx-2014.txt", {{2, 10}, {71, 78}}},
    {"apnic-inetnum.txt", {{3, 4}}},
    {"apnic-autnum-krnic.txt", {{2, 3}}},
    {"lacnic-inetnum.txt", {{9, 16}}},
    {"lacnic-nicbr-inetnum.txt", {{4, 11}}},
    {"afrinic-inetnum.txt", {{1, 3}}},
    // ccTLDs.
    {"afnic-fr.txt", {{3, 19}}},
    {"nominet-uk.txt", {{38, 50}}},
    {"nominet-uk-nomatch.txt", {{8, 20}}},
    {"jprs-jp.txt", {{1, 5}}},
    {"fi-latin1.txt", {{41, 42}}},
    {"registro-br-latin1.txt", {{2, 9}}},
    {"ua-notfound.txt", {{2, 11}}},
    // Nothing legal to hide.
    {"iana-chain-live.txt", {}},
    {"nic-it.txt", {}},
    {"kr-utf8.txt", {}},
    {"radb-routes-multisource.txt", {}},
};

std::vector<size_t> numbers(const std::vector<LineRange>& ranges) {
  std::vector<size_t> lines;
  for (const auto& [first, last] : ranges) {
    for (size_t line = first; line <= last; ++line) lines.push_back(line);
  }
  return lines;
}

TEST(HideLegalNoticesInRealAnswers, TakesOutTheNoticesLineByLine) {
  REGSCOPE_REQUIRE_SHARED_FIXTURES();
  for (const Hidden& answer : WHOIS_ANSWERS) {
    const auto text = test_support::read_shared_fixture(std::string("whois/") + answer.file);
    ASSERT_TRUE(text) << answer.file;
    EXPECT_EQ(testing_only::hidden_line_numbers(*text), numbers(answer.lines)) << answer.file;
  }
}

// Whatever the answer, every field that --json finds in it is found the
// same without its notices.
TEST(HideLegalNoticesInRealAnswers, KeepsEveryField) {
  REGSCOPE_REQUIRE_SHARED_FIXTURES();
  for (const auto& path : test_support::shared_fixture_files("whois")) {
    const auto text = test_support::read_shared_fixture("whois/" + path.filename().string());
    ASSERT_TRUE(text);
    std::string kept = *text;
    hide_legal_notices(kept);
    for (const ObjectKind kind : {ObjectKind::Domain, ObjectKind::Network, ObjectKind::Autnum}) {
      EXPECT_EQ(whois_fields(kept, kind, 0).fields, whois_fields(*text, kind, 0).fields)
          << path.filename();
    }
  }
}

// An RDAP answer as text: its notices are comment blocks; every other line
// stays, in its order.
TEST(HideLegalNoticesInRealAnswers, KeepsEveryLineOfAnRdapAnswerButItsNotices) {
  REGSCOPE_REQUIRE_SHARED_FIXTURES();
  const auto data_lines = [](std::string_view text) {
    std::vector<std::string_view> lines;
    for (const std::string_view line : split_lines(text)) {
      if (!starts_with(line, "%") && !trim(line).empty()) lines.push_back(line);
    }
    return lines;
  };
  const struct {
    const char* file;
    size_t notices;
  } answers[] = {
      {"verisign-google.com.json", 2},         {"csc-arstechnica.com.json", 2},
      {"arin-ip-192.198.0.0.json", 2},         {"arin-entity-ARIN-HOSTMASTER.json", 2},
      {"ripe-autnum-205697.json", 1},          {"rfc9537-example.com.json", 1},
      {"afnic-nameserver-ns1.nic.fr.json", 0},
  };
  for (const auto& answer : answers) {
    const auto json = test_support::read_shared_fixture(std::string("rdap/") + answer.file);
    ASSERT_TRUE(json) << answer.file;
    const auto text = test_support::rdap_body_text(*json, "https://rdap.example/x");
    ASSERT_TRUE(text) << answer.file;
    std::string kept = text.value();
    EXPECT_EQ(hide_legal_notices(kept).notices, answer.notices) << answer.file;
    EXPECT_EQ(data_lines(kept), data_lines(text.value())) << answer.file;
  }
}

}  // namespace
}  // namespace regscope
