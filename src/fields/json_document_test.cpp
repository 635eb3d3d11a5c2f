#include "fields/json_document.hpp"

#include <gtest/gtest.h>

#include "support/json_schema.hpp"
#include "text/output_safety.hpp"

namespace regscope {
namespace {

using nlohmann::json;

// The schema says which version of the document it describes, in its $id
// (installed, the file names itself) as in the "schema" member it requires:
// a document and its schema can be matched without fetching anything.
TEST(JsonDocument, TheSchemaNamesTheVersionItDescribes) {
  const json schema = json::parse(test_support::repository_schema());
  EXPECT_EQ(schema["$id"], "urn:regscope:json-schema:" + std::to_string(JSON_SCHEMA_VERSION));
  EXPECT_EQ(schema["properties"]["schema"]["const"], JSON_SCHEMA_VERSION);
  JsonDocument document("example.com", std::nullopt, "whois", ObjectKind::Domain);
  EXPECT_EQ(json::parse(document.text())["schema"], JSON_SCHEMA_VERSION);
}

TEST(JsonDocument, EveryControlIsAJsonEscape) {
  JsonDocument document("example.com", std::nullopt, "whois", ObjectKind::Domain);
  // ESC, BEL, CSI as a C1 control (U+009B), DEL, a lone CR.
  document.add_whois_answer("192.0.2.1:43", "registry",
                            "Registrar: Evil\x1b]0;owned\a \xc2\x9b"
                            "31m\x7f\rX\n");
  const std::string text = document.text();
  EXPECT_EQ(check_output_safety(text), std::nullopt) << text;
  EXPECT_NE(text.find(R"(Evil\u001b]0;owned\u0007 \u009b31m\u007f\rX\n)"), std::string::npos)
      << text;
  // Still the same document.
  EXPECT_EQ(json::parse(text)["answers"][0]["text"],
            "Registrar: Evil\x1b]0;owned\a \xc2\x9b"
            "31m\x7f\rX\n");
}

// Reordering and line-breaking characters are JSON escapes too; joiners,
// which real scripts need, stay as they are.
TEST(JsonDocument, SpoofingCharactersAreJsonEscapes) {
  JsonDocument document("example.com", std::nullopt, "whois", ObjectKind::Domain);
  const std::string raw =
      "descr: admin\u202egnp.exe \u2066x\u2069 \u2028 \u0915\u094d\u200d\u0937\n";
  document.add_whois_answer("192.0.2.1:43", "registry", raw);
  const std::string text = document.text();
  EXPECT_EQ(check_output_safety(text), std::nullopt) << text;
  EXPECT_NE(text.find(R"(admin\u202egnp.exe \u2066x\u2069 \u2028 )"), std::string::npos) << text;
  EXPECT_NE(text.find("\u200d"), std::string::npos) << text;
  EXPECT_EQ(json::parse(text)["answers"][0]["text"], raw);
}

TEST(JsonDocument, QueryAsciiOnlyWhenItDiffers) {
  const JsonDocument same("example.com", "example.com", "whois", ObjectKind::Domain);
  EXPECT_FALSE(json::parse(same.text()).contains("query_ascii"));
  const JsonDocument idn("bücher.de", "xn--bcher-kva.de", "whois", ObjectKind::Domain);
  EXPECT_EQ(json::parse(idn.text())["query_ascii"], "xn--bcher-kva.de");
}

TEST(JsonDocument, RegistryFirstThenWhatOnlyTheRegistrarGives) {
  JsonDocument document("example.com", std::nullopt, "whois", ObjectKind::Domain);
  document.add_whois_answer("192.0.2.1:43", "registry",
                            "Domain Name: EXAMPLE.COM\n"
                            "Registry Expiry Date: 2030-01-02T03:04:05Z\n"
                            "Registrar: Example Registrar\n");
  document.add_whois_answer("192.0.2.2:43", "referral",
                            "Domain Name: example.com\n"
                            "Registrar Registration Expiration Date: 2031-01-01T00:00:00Z\n"
                            "Registrant Organization: Example Inc.\n"
                            "Registrar Abuse Contact Email: abuse@registrar.example\n");
  const json doc = json::parse(document.text());
  EXPECT_EQ(doc["fields"]["expires"], "2030-01-02T03:04:05Z");
  EXPECT_EQ(doc["field_sources"]["expires"], json::parse(R"({"answer": 0, "line": 2})"));
  EXPECT_EQ(doc["fields"]["registrant_organization"], "Example Inc.");
  EXPECT_EQ(doc["field_sources"]["registrant_organization"],
            json::parse(R"({"answer": 1, "line": 3})"));
  EXPECT_EQ(doc["fields"]["abuse_email"], "abuse@registrar.example");
  EXPECT_EQ(doc["schema"], 1);
  EXPECT_EQ(doc["protocol"], "whois");
  EXPECT_EQ(doc["answers"][1]["role"], "referral");
  REGSCOPE_EXPECT_SCHEMA_VALID(std::vector<std::string>{document.text()});
}

TEST(JsonDocument, RdapAnswerAsReceivedWithPointers) {
  JsonDocument document("example.com", std::nullopt, "rdap", ObjectKind::Domain);
  ASSERT_TRUE(document.add_rdap_answer("https://rdap.example/domain/example.com", "registry",
                                       R"({"objectClassName": "domain", "ldhName": "EXAMPLE.COM",
          "events": [{"eventAction": "expiration", "eventDate": "2030-01-02T03:04:05Z"}],
          "status": ["client transfer prohibited", "active"],
          "nameservers": [{"objectClassName": "nameserver", "ldhName": "NS1.EXAMPLE.NET."}]})"));
  EXPECT_FALSE(document.add_rdap_answer("https://rdap.example/x", "registrar", "not json"));
  const json doc = json::parse(document.text());
  EXPECT_EQ(doc["answers"].size(), 1u);
  EXPECT_EQ(doc["answers"][0]["rdap"]["ldhName"], "EXAMPLE.COM");
  EXPECT_EQ(doc["fields"]["name"], "example.com");
  EXPECT_EQ(doc["fields"]["expires"], "2030-01-02T03:04:05Z");
  EXPECT_EQ(doc["field_sources"]["expires"]["pointer"], "/events/0/eventDate");
  EXPECT_EQ(doc["fields"]["status"], json::parse(R"(["clientTransferProhibited", "ok"])"));
  EXPECT_EQ(doc["fields"]["nameservers"], json::parse(R"(["ns1.example.net"])"));
  REGSCOPE_EXPECT_SCHEMA_VALID(std::vector<std::string>{document.text()});
}

}  // namespace
}  // namespace regscope
