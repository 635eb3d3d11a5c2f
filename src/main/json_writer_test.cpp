#include "main/json_writer.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "support/parsed_query.hpp"

namespace regscope {
namespace {

using Json = nlohmann::json;

struct Written {
  std::string out;
  std::string err;
};

// The lookup of `object` told to a writer of `layout`: one WHOIS answer,
// or the failure given.
Written lookup(JsonLayout layout, const std::string& object,
               std::optional<std::pair<Failure, Error>> failure = std::nullopt) {
  std::ostringstream out;
  std::ostringstream err;
  const VerboseLog log;
  JsonWriter writer(log, out, err, layout);
  const ParsedQuery query = test_support::parsed(object);
  if (failure) {
    write_failed_lookup(query, failure->first, failure->second, writer);
  } else {
    Lookup found;
    found.answers.push_back(
        {AnswerRole::Registry,
         WhoisAnswer{WhoisServer::custom("192.0.2.43", 43), "domain: EXAMPLE.COM\n  x: y\n"}});
    write_lookup(query, std::move(found), writer);
  }
  return {out.str(), err.str()};
}

const JsonLayout LINES{.one_line = true, .error_documents = true};

TEST(JsonWriter, JsonLinesAreTheDocumentOnOneLineTheQueryFirst) {
  const Written indented = lookup({}, "example.com");
  const Written line = lookup(LINES, "example.com");
  EXPECT_EQ(line.out.rfind("{\"query\": \"example.com\",\"schema\": 1,\"protocol\": \"whois\"", 0),
            0u)
      << line.out;
  EXPECT_EQ(line.out.find('\n'), line.out.size() - 1);
  EXPECT_EQ(Json::parse(line.out), Json::parse(indented.out));
  // The indented document of a run of one stays as it is.
  EXPECT_EQ(indented.out.rfind("{\n  \"schema\": 1,\n  \"query\": \"example.com\",", 0), 0u);
}

TEST(JsonWriter, AFailedLookupIsADocumentWithItsErrorInJsonLines) {
  struct Case {
    Failure failure;
    Error error;
    const char* kind;
    const char* said;
  };
  const Case cases[] = {
      {Failure::Query,
       {"Cannot connect to WHOIS server: 192.0.2.9:43", "refused", ErrorKind::Refused},
       "refused",
       "Query failed: Cannot connect to WHOIS server: 192.0.2.9:43\n"},
      {Failure::Usage,
       {"\"a..b\" has an empty label", "", ErrorKind::Local},
       "usage",
       "error: \"a..b\" has an empty label\n"},
      {Failure::EmptyAnswer,
       {"Empty response received. Please check if your query is correct.", "",
        ErrorKind::InvalidAnswer},
       "invalid_answer",
       "Empty response received. Please check if your query is correct.\n"},
  };
  for (const Case& c : cases) {
    const Written line = lookup(LINES, "bücher.example", std::pair{c.failure, c.error});
    EXPECT_EQ(line.out,
              "{\"query\": \"bücher.example\",\"schema\": 1,\"query_ascii\": "
              "\"xn--bcher-kva.example\",\"error\": {\"kind\": \"" +
                  std::string(c.kind) + "\",\"message\": " + Json(c.error.message).dump() + "}}\n")
        << c.kind;
    EXPECT_EQ(line.err, c.said);
    // A run of one prints no document for a failure, as before.
    EXPECT_EQ(lookup({}, "bücher.example", std::pair{c.failure, c.error}).out, "");
  }
}

}  // namespace
}  // namespace regscope
