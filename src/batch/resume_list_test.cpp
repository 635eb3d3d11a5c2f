/*
 * Feeds JSON Lines text held in memory to read_resume_list and checks the three things it yields:
 * the set of answered queries, the count of lines passed over, and whether the input stops inside
 * a line. The table test runs each text in several piece sizes, so a result may not depend on
 * where a read happens to end. The other tests use documents built by JsonDocument, and a small
 * line bound in place of the default.
 */
#include "batch/resume_list.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "fields/json_document.hpp"

namespace regscope {
namespace {

// An ordered set compares directly with the expected one and prints in a steady order when a check
// fails.
std::set<std::string> answered_in(const ResumeList& list) {
  return {list.answered.begin(), list.answered.end()};
}

// `piece` is handed to TextSource as its read size. A failed read is recorded as a test failure
// and yields an empty list, so the caller's checks still run.
ResumeList read(std::string_view text, size_t piece = 65536) {
  TextSource source(text, piece);
  auto list = read_resume_list(source);
  EXPECT_TRUE(list.ok());
  return list ? std::move(list).value() : ResumeList{};
}

TEST(ResumeList, AnsweredObjectsAreThoseWithNoError) {
  struct Case {
    const char* name;
    std::string lines;
    std::set<std::string> answered;
    size_t passed_over = 0;
    bool ends_inside_a_line = false;
  };
  // Counted as passed over whether or not the parser's depth limit refuses it, since its root is
  // an array and not an object.
  const std::string nested = std::string(80, '[') + std::string(80, ']');
  const Case cases[] = {
      {"found, not found and failed",
       "{\"query\":\"example.com\",\"answers\":[{\"text\":\"x\"}]}\n"
       "{\"query\":\"nothing.example\",\"answers\":[],\"found\":false}\n"
       "{\"query\":\"down.example\",\"error\":{\"kind\":\"unreachable\",\"message\":\"m\"}}\n",
       {"example.com", "nothing.example"}},
      {"an error member of any value is a failure",
       "{\"query\":\"a\",\"error\":null}\n{\"error\":1,\"query\":\"b\"}\n",
       {}},
      {"answered once is enough", "{\"query\":\"a\",\"error\":{}}\n{\"query\":\"a\"}\n", {"a"}},
      {"blank lines and line ends of other systems",
       "\n  \n{\"query\":\"a\"}\r\n{\"query\" : \"b\"}\r\n",
       {"a", "b"}},
      {"lines that are no document of a run",
       "not json\n[1]\n\"query\"\n{\"query\":7}\n{\"answers\":[]}\n" + nested +
           "\n{\"query\":\"ok\"}\n",
       {"ok"},
       6},
      {"a torn last line is not taken, whole as it may look",
       "{\"query\":\"a\"}\n{\"query\":\"b\"}",
       {"a"},
       1,
       true},
      {"torn inside a document", "{\"query\":\"a\"}\n{\"query\":\"b\",\"answ", {"a"}, 1, true},
      {"an interrupted run and one appended to it",
       "{\"query\":\"a\"}\n{\"query\":\"b\",\"ans{\"query\":\"c\"}\n{\"query\":\"d\"}\n",
       {"a", "d"},
       1},
      {"a query longer than any line of a list",
       "{\"query\":\"" + std::string(3000, 'x') + "\"}\n",
       {}},
      {"escapes decoded",
       "{\"query\":\"b\\u00fccher.example\"}\n",
       {"b\xC3\xBC"
        "cher.example"}},
  };
  for (const auto& c : cases) {
    // Pieces of 1 and 5 bytes split line ends, keys and escapes between reads; 65536 holds each of
    // these texts whole.
    for (const size_t piece : {1, 5, 65536}) {
      const ResumeList list = read(c.lines, piece);
      EXPECT_EQ(answered_in(list), c.answered) << c.name << ", " << piece;
      EXPECT_EQ(list.passed_over, c.passed_over) << c.name;
      EXPECT_EQ(list.ends_inside_a_line, c.ends_inside_a_line) << c.name;
    }
  }
}

TEST(ResumeList, ReadsTheDocumentsOfARun) {
  JsonDocument whois("example.com", std::nullopt, "whois", ObjectKind::Domain);
  whois.add_whois_answer("whois.example:43", "registry",
                         "Domain Name: EXAMPLE.COM\nRegistrar: Example\n");
  JsonDocument idn(
      "b\xC3\xBC"
      "cher.example",
      "xn--bcher-kva.example", "rdap", ObjectKind::Domain);
  // The body is nested inside the run's document, so its own members must not be mistaken for the
  // top-level "query" or "error".
  ASSERT_TRUE(idn.add_rdap_body("https://rdap.example/domain/xn--bcher-kva.example", "registry",
                                "{\"objectClassName\":\"domain\",\"ldhName\":\"x\"}"));
  // One document a line, as a batch run writes them.
  const std::string lines = nlohmann::json::parse(whois.text()).dump() + "\n" +
                            nlohmann::json::parse(idn.text()).dump() + "\n";
  const ResumeList list = read(lines);
  EXPECT_EQ(answered_in(list), (std::set<std::string>{"example.com",
                                                      "b\xC3\xBC"
                                                      "cher.example"}));
  EXPECT_TRUE(list.was_answered("example.com"));
  // The key is the query as typed. Its ASCII form is not matched, so a list that spells the name
  // that way would have it asked again.
  EXPECT_FALSE(list.was_answered("xn--bcher-kva.example"));
}

TEST(ResumeList, ALineOverTheBoundIsPassedOver) {
  const std::string lines =
      "{\"query\":\"big\",\"text\":\"" + std::string(200, 'x') + "\"}\n{\"query\":\"small\"}\n";
  // The first line is 225 bytes, over the bound of 100, and arrives in pieces of 7, so it passes
  // the bound only after many reads. The 17 bytes of the next line must still be read from their
  // own start.
  TextSource source(lines, 7);
  auto list = read_resume_list(source, 100);
  ASSERT_TRUE(list);
  EXPECT_EQ(answered_in(list.value()), (std::set<std::string>{"small"}));
  EXPECT_EQ(list.value().passed_over, 1u);
}

}  // namespace
}  // namespace regscope
