/*
 * Checks which dates are reported missing for lookups built by hand, with no server involved.
 * Small JSON records with one event, both or none are wrapped as answers and set in a table beside
 * the text expected. One loop builds a lookup from each row and compares the result.
 */
#include "main/registry_dates.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/parsed_json.hpp"

namespace regscope {
namespace {

// The URL is the same for every answer, since missing_registration_dates reads only the object
// class and the parsed document. The class comes from the argument and not from the JSON: the
// nameserver row has no objectClassName in its record and passes the class here.
Answer rdap(AnswerRole role, const std::string& record,
            const std::string& object_class = "domain") {
  return {role,
          RdapAnswer{
              "https://rdap.example/x", test_support::parsed_json(record), object_class, {}, {}}};
}

const std::string REGISTERED =
    R"({"objectClassName": "domain", "ldhName": "example.ch",
        "events": [{"eventAction": "registration", "eventDate": "2001-02-03T04:05:06Z"}]})";
const std::string EXPIRING =
    R"({"objectClassName": "domain", "ldhName": "example.ch",
        "events": [{"eventAction": "expiration", "eventDate": "2031-02-03T04:05:06Z"}]})";
const std::string BOTH =
    R"({"objectClassName": "domain", "ldhName": "example.ch",
        "events": [{"eventAction": "registration", "eventDate": "2001-02-03T04:05:06Z"},
                   {"eventAction": "expiration", "eventDate": "2031-02-03T04:05:06Z"}]})";
const std::string NO_EVENTS = R"({"objectClassName": "domain", "ldhName": "example.ch"})";

struct MissingCase {
  std::string name;
  std::vector<Answer> answers;
  std::string missing;
};

// What WHOIS is asked for: the dates that none of the domain's RDAP
// records give, the registrar's included; nothing for other lookups.
TEST(RegistryDates, TheDatesNoRdapRecordGives) {
  // In the row with two records the registry gives the registration and the registrar the
  // expiration, so the merged fields lack nothing and the expected text is empty.
  const MissingCase cases[] = {
      {"both dates", {rdap(AnswerRole::Registry, BOTH)}, ""},
      {"no expiration", {rdap(AnswerRole::Registry, REGISTERED)}, "expiration"},
      {"no registration", {rdap(AnswerRole::Registry, EXPIRING)}, "registration"},
      {"no events", {rdap(AnswerRole::Registry, NO_EVENTS)}, "registration or expiration"},
      {"the registrar's record has the expiration",
       {rdap(AnswerRole::Registry, REGISTERED), rdap(AnswerRole::Registrar, EXPIRING)},
       ""},
      {"not a domain",
       {rdap(AnswerRole::Registry, R"({"ldhName": "ns1.example.ch"})", "nameserver")},
       ""},
      {"a WHOIS answer",
       {{AnswerRole::Registry, WhoisAnswer{WhoisServer::custom("192.0.2.1", 43), "domain: x\n"}}},
       ""},
  };
  for (const MissingCase& c : cases) {
    Lookup lookup;
    for (const Answer& answer : c.answers) lookup.answers.push_back(answer);
    EXPECT_EQ(missing_registration_dates(lookup), c.missing) << c.name;
  }
}

}  // namespace
}  // namespace regscope
