/*
 * Runs short WHOIS answers through whois_fields and compares the whole field object with the
 * expected JSON, so an extra field fails a case just as a missing one does. The key and status
 * helpers that the extraction builds on are then called directly, which tells a wrong spelling
 * apart from a wrong choice of line. Cases share no state: each call indexes its answer and fills
 * its result anew.
 */
#include "fields/whois_fields.hpp"

#include <gtest/gtest.h>

#include "fields/epp_status.hpp"
#include "fields/whois_entries.hpp"

namespace regscope {
namespace {

using nlohmann::json;

// Passes no query, so no record can match it: regions_of gives the whole answer as one region,
// named after the first domain found, if any. Sources are dropped, so line numbers are not checked
// here.
json fields_of(const std::string& answer, ObjectKind kind = ObjectKind::Domain) {
  return whois_fields(answer, kind, 0).fields;
}

TEST(WhoisFields, LayoutsOfRegistries) {
  struct Case {
    const char* name;
    const char* answer;
    const char* fields;  // exactly what is found
  };
  // 03/04/2025 fits both orders, and the ISO date beside it settles nothing, so the field is left
  // out; with DD/MM/YYYY declared, the same text becomes 2025-04-03.
  const Case cases[] = {
      {"heading over indented values",
       "    Registrar:\n        Example Registrar Ltd\n    Name servers:\n"
       "        ns1.example.net\n        NS2.EXAMPLE.NET.\n\n    Copyright\n",
       R"({"registrar": "Example Registrar Ltd",
           "nameservers": ["ns1.example.net", "ns2.example.net"]})"},
      {"heading over values at its own indent, ended by a blank line",
       "Name servers:\nns1.example.net\nns2.example.net\n\nTerms of use apply\n",
       R"({"nameservers": ["ns1.example.net", "ns2.example.net"]})"},
      {"heading without a colon, keyed values below",
       "Registrar\n  Organization:     Example Ltd\n  Name:   EXAMPLE-REG\n",
       R"({"registrar": "Example Ltd"})"},
      {"continuation lines of a key",
       "nameservers:  ns1.example.net. [192.0.2.1]\n              ns2.example.net.\n",
       R"({"nameservers": ["ns1.example.net", "ns2.example.net"]})"},
      {"dotted keys and a phrase",
       "expires............: 31.8.2027 00:00:00\nRecord created on 1999-11-09 (YYYY-MM-DD)\n",
       R"({"expires": "2027-08-31", "created": "1999-11-09"})"},
      {"withheld values are none",
       "Registrant Organization: REDACTED FOR PRIVACY\nRegistrar: Example\n",
       R"({"registrar": "Example"})"},
      {"an ambiguous date is none", "Expiry Date: 03/04/2025\nCreated: 2001-04-13\n",
       R"({"created": "2001-04-13"})"},
      {"a declared order settles it", "% date format : DD/MM/YYYY\nExpiry Date: 03/04/2025\n",
       R"({"expires": "2025-04-03"})"},
      {"the first date of the answer, not a contact's",
       "domain: example.cz\nregistered: 01.10.2002 18:42:00\n\ncontact: X\ncreated: 2008-01-01\n",
       R"({"name": "example.cz", "created": "2002-10-01"})"},
      {"status codes in EPP spelling",
       "Domain Status: clientTransferProhibited https://icann.org/epp#clientTransferProhibited\n"
       "Domain Status: SERVER-HOLD\nDomain Status: Registered until renewal date.\n",
       R"({"status": ["clientTransferProhibited", "serverHold", "Registered until renewal date."]})"},
      {"DNSSEC", "DNSSEC: signedDelegation\n", R"({"dnssec": true})"},
      {"no key", "just a line of text\n\n% a comment: with colon\n", "{}"},
      {"a line of two stars", "**\nRegistrar: Example\n", R"({"registrar": "Example"})"},
  };
  for (const auto& c : cases) {
    // Members of a JSON object compare in any order, but arrays do not: name servers and statuses
    // must come in the order of their lines.
    EXPECT_EQ(fields_of(c.answer), json::parse(c.fields)) << c.name;
  }
}

TEST(WhoisFields, NetworkFieldsStayInTheNetworksParagraph) {
  // The inetnum line sets the object's paragraph, which rows of scope ObjectParagraph need before
  // they match anything. The route paragraph must therefore add nothing, while org-name is still
  // taken from the third.
  const json found = fields_of(
      "inetnum:        192.0.2.0 - 192.0.2.255\nnetname:        EXAMPLE-NET\n\n"
      "route:          192.0.2.0/24\ncountry:        ZZ\n\norganisation: ORG-X\n"
      "org-name:       Example Org\n",
      ObjectKind::Network);
  EXPECT_EQ(found, json::parse(R"({"network": {"start": "192.0.2.0", "end": "192.0.2.255",
                                   "name": "EXAMPLE-NET", "organization": "Example Org"}})"));
}

TEST(WhoisFields, LongAnswersAreReadOnlyAsFarAsTheBound) {
  // The registrar line starts at offset 1048576, the bound itself. The last line end at or before
  // it is the final filler newline, so the cut leaves only blank lines.
  std::string answer(MAX_FIELD_SCAN_BYTES, '\n');
  answer += "Registrar: Too Far\n";
  EXPECT_EQ(fields_of(answer), json::object());
}

TEST(NormalizeKey, OneKeyHoweverItIsWritten) {
  struct Case {
    const char* written;
    const char* key;
    const char* other;
    const char* date_format;
  };
  // Only a trailing index number goes: "ns_name_02" loses its digits, "inet6num" keeps the one
  // inside.
  const Case cases[] = {
      {"Created on......", "created on", "", ""},
      {"CREATED  ON", "created on", "", ""},
      {"domain_dateregistered", "domain dateregistered", "", ""},
      {"last-update", "last update", "", ""},
      {"Name Server 2", "name server", "", ""},
      {"ns_name_02", "ns name", "", ""},
      {"nserver1", "nserver", "", ""},
      {"NS 1   ", "ns", "", ""},
      {"Servidores de nombre (Domain servers)", "servidores de nombre", "domain servers", ""},
      {"Data de registo / Creation Date (dd/mm/yyyy)", "data de registo", "creation date",
       "dd/mm/yyyy"},
      {"Expiry Date (YYYY-MM-DD)", "expiry date", "", "yyyy-mm-dd"},
      {"inet6num", "inet6num", "", ""},
  };
  for (const auto& c : cases) {
    // Declared per case, so that a note left by one label cannot pass for the next one's.
    std::string other;
    std::string date_format;
    EXPECT_EQ(normalize_key(c.written, &other, &date_format), c.key) << c.written;
    EXPECT_EQ(other, c.other) << c.written;
    EXPECT_EQ(date_format, c.date_format) << c.written;
  }
}

TEST(EppStatus, Spellings) {
  EXPECT_EQ(epp_status("client transfer prohibited"), "clientTransferProhibited");
  EXPECT_EQ(epp_status("CLIENT-HOLD"), "clientHold");
  EXPECT_EQ(epp_status("active"), "ok");
  EXPECT_EQ(epp_status("locked"), std::nullopt);
  EXPECT_EQ(whois_status("ok https://icann.org/epp#ok"), "ok");
  // Unlike epp_status, which turns "active" into "ok", this keeps the registry's own word.
  EXPECT_EQ(whois_status("ACTIVE"), "ACTIVE");
  EXPECT_EQ(whois_status("  "), std::nullopt);
  EXPECT_EQ(whois_statuses("clientUpdateProhibited,CLIENT-HOLD"),
            (std::vector<std::string>{"clientUpdateProhibited", "clientHold"}));
  // The comma separates statuses in the list of EPP codes above; here neither part is one, so the
  // text stays whole.
  EXPECT_EQ(whois_statuses("REGISTERED, DELEGATED"),
            std::vector<std::string>{"REGISTERED, DELEGATED"});
}

}  // namespace
}  // namespace regscope
