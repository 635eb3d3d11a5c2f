#include "main/json_writer.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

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

}  // namespace
}  // namespace regscope
