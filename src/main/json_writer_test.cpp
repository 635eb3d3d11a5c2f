#include "main/json_writer.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "support/parsed_query.hpp"

namespace regscope {
namespace {

using nlohmann::json;

// One writer serves every lookup of a run: a failed lookup is a document
// of its own, and leaves nothing of it to the next one.
TEST(JsonWriter, AFailedLookupThenAFoundOneAreTwoDocuments) {
  std::ostringstream out;
  std::ostringstream err;
  const VerboseLog log;
  JsonWriter writer(log, out, err);
  write_failed_lookup(test_support::parsed("example.com"), Failure::Query,
                      Error{"Cannot connect to WHOIS server: 192.0.2.7:43",
                            "connection refused by 192.0.2.7:43", ErrorKind::Refused},
                      writer);
  const std::string failed = out.str();
  EXPECT_EQ(err.str(), "Query failed: Cannot connect to WHOIS server: 192.0.2.7:43\n");
  EXPECT_EQ(json::parse(failed)["error"], json::parse(R"({"kind": "refused",
                            "message": "Cannot connect to WHOIS server: 192.0.2.7:43"})"));

  out.str("");
  Lookup lookup;
  lookup.answers.push_back({AnswerRole::Registry, WhoisAnswer{WhoisServer::custom("192.0.2.8", 43),
                                                              "Domain Name: EXAMPLE.NET\n"}});
  write_lookup(test_support::parsed("example.net"), std::move(lookup), writer);
  const json found = json::parse(out.str());
  EXPECT_FALSE(found.contains("error"));
  EXPECT_EQ(found["query"], "example.net");
  EXPECT_EQ(found["protocol"], "whois");
  EXPECT_EQ(found["answers"].size(), 1u);
}

// The lookup of `object` told to a writer of `layout`: one WHOIS answer,
// or the failure given.
struct Written {
  std::string out;
  std::string err;
};
Written written(JsonLayout layout, const std::string& object,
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

const JsonLayout LINES{.one_line = true};

TEST(JsonWriter, JsonLinesAreTheDocumentOnOneLineTheQueryFirst) {
  const Written indented = written({}, "example.com");
  const Written line = written(LINES, "example.com");
  EXPECT_EQ(line.out.rfind("{\"query\": \"example.com\",\"schema\": 1,\"protocol\": \"whois\"", 0),
            0u)
      << line.out;
  EXPECT_EQ(line.out.find('\n'), line.out.size() - 1);
  EXPECT_EQ(json::parse(line.out), json::parse(indented.out));
  // The indented document of a run of one stays as it is.
  EXPECT_EQ(indented.out.rfind("{\n  \"schema\": 1,\n  \"query\": \"example.com\",", 0), 0u);
}

TEST(JsonWriter, AFailedLookupIsALineOfItsOwnInJsonLines) {
  const Error refused{"Cannot connect to WHOIS server: 192.0.2.9:43", "refused",
                      ErrorKind::Refused};
  const Written line = written(LINES, "bücher.example", std::pair{Failure::Query, refused});
  EXPECT_EQ(line.out.rfind("{\"query\": \"bücher.example\",\"schema\": 1,", 0), 0u) << line.out;
  EXPECT_EQ(line.out.find('\n'), line.out.size() - 1);
  const json document = json::parse(line.out);
  EXPECT_EQ(document["query_ascii"], "xn--bcher-kva.example");
  EXPECT_EQ(document["error"], (json{{"kind", "refused"}, {"message", refused.message}}));
  EXPECT_EQ(document,
            json::parse(written({}, "bücher.example", std::pair{Failure::Query, refused}).out));
  EXPECT_EQ(line.err, "Query failed: Cannot connect to WHOIS server: 192.0.2.9:43\n");
}

}  // namespace
}  // namespace regscope
