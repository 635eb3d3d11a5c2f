/*
 * Feeds JSON bodies to read_rdap_answer and checks what it keeps or why it refuses. Accepted
 * bodies are checked for their class, their related links and the regional registry; refused ones
 * for the whole error, cause included. No request is made: the URL passed along is only text that
 * the reader works from.
 */
#include "rdap/rdap_answer.hpp"

#include <gtest/gtest.h>

#include "fixture/http_fixture_server.hpp"
#include "fixture/rdap_documents.hpp"

namespace regscope {
namespace {

using test_support::with_base;

const std::string BASE = "https://rdap.example.net";

TEST(ReadRdapAnswer, RelatedRdapLinksOfADomainOnly) {
  // No asked class is passed, so the class found must come from the document itself.
  auto domain = read_rdap_answer(with_base(test_support::DOMAIN_ANSWER, BASE), BASE + "/x");
  ASSERT_TRUE(domain.ok());
  EXPECT_EQ(domain.value().object_class, "domain");
  EXPECT_EQ(domain.value().related_links,
            std::vector<std::string>{BASE + "/registrar/domain/EXAMPLE.COM"});
  auto network = read_rdap_answer(with_base(test_support::NETWORK_ANSWER, BASE), BASE + "/x");
  ASSERT_TRUE(network.ok());
  EXPECT_EQ(network.value().object_class, "ip network");
  // Related links are gathered for the class "domain" alone, so an address block yields none.
  EXPECT_TRUE(network.value().related_links.empty());
  // A link whose target is no text leads nowhere.
  auto odd = read_rdap_answer(R"({"objectClassName": "domain", "links": [{"rel": "related",
      "type": "application/rdap+json", "href": 5}]})",
                              BASE + "/x");
  ASSERT_TRUE(odd.ok());
  EXPECT_TRUE(odd.value().related_links.empty());
}

TEST(ReadRdapAnswer, TheClassItIsReadAs) {
  struct Case {
    const char* json;
    const char* asked;
    const char* read_as;  // none: refused
  };
  // The answer's own class wins over the one asked for and is put in lower case. An empty name
  // counts as none, so the third case falls back to "domain"; with neither an own nor an asked
  // class, the answer is refused.
  const Case cases[] = {
      {R"({"objectClassName": "IP Network"})", "autnum", "ip network"},
      {R"({"handle": "X"})", "autnum", "autnum"},
      {R"({"objectClassName": ""})", "domain", "domain"},
      {R"({"handle": "X"})", "", nullptr},
      // An error answer that came with a success is no record of the class.
      {R"({"errorCode": 404, "title": "Not Found"})", "domain", nullptr},
  };
  for (const auto& c : cases) {
    auto answer = read_rdap_answer(c.json, BASE + "/x", c.asked);
    // Stops the test on a mismatch, so value() below is not read from a refused answer.
    ASSERT_EQ(answer.ok(), c.read_as != nullptr) << c.json;
    if (c.read_as) {
      EXPECT_EQ(answer.value().object_class, c.read_as) << c.json;
    }
  }
}

TEST(ReadRdapAnswer, TheRegionalRegistryThatServedIt) {
  // The same document is read twice under different URLs: the registry is told from the URL, not
  // from the content.
  auto ripe = read_rdap_answer(test_support::NETWORK_ANSWER, "https://rdap.db.ripe.net/ip/x");
  ASSERT_TRUE(ripe.ok());
  EXPECT_EQ(ripe.value().registry, Rir::Ripe);
  auto other = read_rdap_answer(test_support::NETWORK_ANSWER, BASE + "/ip/x");
  ASSERT_TRUE(other.ok());
  EXPECT_EQ(other.value().registry, std::nullopt);
}

TEST(ReadRdapAnswer, WhatIsNotAnRdapObject) {
  // Builds a body of exactly `depth` levels: the object is one, and the arrays in "remarks" make
  // up the other depth - 1. The depth must be at least 1, or the subtraction would wrap around.
  const auto nested = [](size_t depth) {
    return R"({"objectClassName": "autnum", "remarks": )" + std::string(depth - 1, '[') +
           std::string(depth - 1, ']') + "}";
  };
  struct Case {
    std::string json;
    const char* cause;
  };
  const Case cases[] = {
      {"", "not JSON"},
      {"<html></html>", "not JSON"},
      {"{\"objectClassName\": \"domain\"", "not JSON"},
      {"{\"objectClassName\": \"domain\"} trailing", "not JSON"},
      {"\"\\ud800\"", "not JSON"},
      {"[]", "not a JSON object"},
      {"{}", "not an RDAP object: no objectClassName"},
      {"{\"objectClassName\": 5}", "not an RDAP object: no objectClassName"},
      {"{\"errorCode\": 404, \"title\": \"Not Found\"}", "not an RDAP object: no objectClassName"},
      // The answer's object is the first level.
      {nested(65), "nested deeper than 64 levels"},
      {nested(100000), "nested deeper than 64 levels"},
  };
  // The limit is met from both sides: an object with 63 arrays inside makes 64 levels and is read,
  // while one array more, in the cases above, is refused.
  ASSERT_TRUE(read_rdap_answer(nested(64), BASE + "/a").ok());
  for (const auto& c : cases) {
    const auto result = read_rdap_answer(c.json, BASE + "/x");
    // Cut to 80 bytes, since the deepest case would print some 200,000 brackets.
    ASSERT_FALSE(result.ok()) << c.json.substr(0, 80);
    EXPECT_EQ(result.error(), (Error{"Invalid RDAP answer", c.cause, ErrorKind::InvalidAnswer}))
        << c.json.substr(0, 80);
  }
}

}  // namespace
}  // namespace regscope
