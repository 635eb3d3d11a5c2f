// Real RDAP answers, read in place from the shared fixtures: for each, the
// facts its text must show.

#include <gtest/gtest.h>

#include <set>

#include "fixture/shared_fixtures.hpp"
#include "rdap/rdap_answer.hpp"
#include "rdap/rdap_lookup.hpp"
#include "rdap_text/rdap_text.hpp"
#include "support/rdap_text_support.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

// The text's lines as "key: value", the padding after the colon made one
// blank, so that facts need not count columns.
std::set<std::string> fact_lines(const std::string& text) {
  // The set drops order and repeats: a fact is shown to be present, but not how often or in which
  // block. Two objects that both say "status: active" leave one entry, so a fact meant to prove
  // something about one of them needs a value found nowhere else in the text.
  std::set<std::string> lines;
  for (const std::string_view line : split_lines(text)) {
    // The first ": " ends the key, and later ones stay in the value: "registrant-name: (redacted:
    // Server policy)" is split after "registrant-name".
    const size_t colon = line.find(": ");
    if (colon == std::string_view::npos) {
      // A line without ": " is kept whole, which covers the blank lines between blocks and
      // comments such as "% Objects returned came from source".
      lines.emplace(line);
      continue;
    }
    // The value is cut from just after the colon, so it still starts with its padding until trim()
    // takes that off: "handle:         AS205697" becomes "handle: AS205697".
    lines.insert(std::string(line.substr(0, colon)) + ": " +
                 std::string(trim(line.substr(colon + 1))));
  }
  return lines;
}

// One stored answer and the lines its text must contain. The URL is handed to the reading as the
// place the answer came from, and the registry for a "source:" line comes out of that reading. The
// class is not handed over: it is compared with the one the reading finds in the answer itself.
struct FixtureFacts {
  const char* file;
  const char* url;
  const char* asked_class;
  std::vector<std::string> facts;
};

// Facts are compared whole and with their case, so "domain: GOOGLE.COM" must keep its capitals. An
// address takes one fact for each of its lines, as "address: Wilmington", "address: DE" and
// "address: 19808" do. The answer's own handle stands under "handle:", that of an entity inside it
// under "nic-hdl:", and "contact-of: registrar 299" gives the role and handle of the entity that a
// nested contact belongs to. The lists are samples of the text, not the whole of it: a line that
// no fact names can change without failing the test.
const FixtureFacts FIXTURES[] = {
    {"afnic-nameserver-ns1.nic.fr.json",
     "https://rdap.nic.fr/nameserver/ns1.nic.fr",
     "nameserver",
     {"handle: HOST05-FRNIC", "nserver: ns1.nic.fr", "class: nameserver", "ip-address: 192.134.4.1",
      "ip-address: 2001:67c:2218:2::4:1", "status: server update prohibited", "status: associated",
      "whois-server: whois.nic.fr", "remarks: result set truncated due to authorization",
      // The registrar: its address, country, telephone, fax, e-mail, URL.
      "nic-hdl: RAR939-FRNIC", "roles: sponsor, registrar", "person: Registry Operations",
      "address: immeuble le Stephenson", "address: 1, rue Stephenson",
      "address: Montigny-Le-Bretonneux", "address: 78180", "country: FR", "phone: +33.139308300",
      "fax-no: +33.139308301", "e-mail: support@afnic.fr", "url: https://www.afnic.fr",
      "status: active", "created: 2014-07-29T15:35:33Z",
      "last-modified: 2022-10-12T18:54:01.785057Z", "public-id: 9999 (IANA Registrar ID)",
      "remarks: [registrar restricted publication]", "remarks: No",
      "link: https://rdap.nic.fr/entity/RAR939-FRNIC (self)"}},
    {"arin-entity-ARIN-HOSTMASTER.json",
     "https://rdap.arin.net/registry/entity/ARIN-HOSTMASTER",
     "entity",
     {"handle: ARIN-HOSTMASTER", "class: entity", "role: Registration Services Department",
      "kind: group", "organisation: Registration Services Department", "address: P.O. Box 232290",
      "address: Centreville", "address: United States", "e-mail: hostmaster@arin.net",
      "phone: +1-703-227-0660", "status: validated", "created: 2003-04-30T12:32:56-04:00",
      "last-modified: 2022-08-02T15:17:32-04:00", "whois-server: whois.arin.net", "source: ARIN",
      "link: https://whois.arin.net/rest/poc/ARIN-HOSTMASTER (alternate, application/xml)",
      "% Copyright 1997-2023, American Registry for Internet Numbers, Ltd.",
      "rdap-conformance: nro_rdap_profile_0, rdap_level_0"}},
    {"arin-ip-192.198.0.0.json",
     "https://rdap.arin.net/registry/ip/192.198.0.0",
     "ip network",
     {"handle: NET-192-198-0-0-1", "netname: RADIOLINK-ARIN-1",
      "inetnum: 192.198.0.0 - 192.198.3.255", "cidr: 192.198.0.0/22", "ip-version: v4",
      "type: DIRECT ALLOCATION", "parent: NET-192-0-0-0-0", "origin: AS53301", "status: active",
      "created: 2013-01-31T18:11:17-05:00", "nic-hdl: DP-41", "org-name: Radio Link Internet",
      "remarks: Standard NOC hours are 9am to 5pm CST",
      // The organisation's own contact, nested under it.
      "nic-hdl: PETSI-ARIN", "contact-of: registrant DP-41", "family-name: Petsinger",
      "given-name: Daniel", "address: 8162 Sw 81st ST", "address: Ellendale",
      "e-mail: daniel.petsinger@radiolinkinternet.com", "phone: +1-507-417-4176",
      "roles: noc, abuse, technical"}},
    {"csc-arstechnica.com.json",
     "https://rdap.cscglobal.com/dbs/rdap-api/v1/domain/arstechnica.com",
     "domain",
     {"handle: 3408778_DOMAIN_COM-VRSN", "domain: arstechnica.com", "dnssec: unsigned",
      "registrar-expires: 2027-12-30T05:00:00Z", "rdap-updated: 2026-11-22T13:48:18Z",
      // The registrar's address with its country from the cc parameter.
      "nic-hdl: 299", "address: 251 Little Falls Drive", "address: Wilmington", "address: DE",
      "address: 19808", "country: US", "e-mail: admin@internationaladmin.com",
      "fax-no: +1.3026365400", "public-id: 299 (IANA Registrar ID)",
      "link: https://www.cscglobal.com/ (about, application/rdap+json)",
      "contact-of: registrar 299", "e-mail: domainabuse@cscglobal.com",
      // The registrant: redactions at their fields, the contact URI.
      "registry-registrant-id: (redacted: Server policy)",
      "registrant-name: (redacted: Server policy)",
      "organisation: Advance Magazine Publishers Inc.", "address: NY",
      "registrant-street: (redacted: Server policy)",
      "registrant-postal-code: (redacted: Server policy)",
      "registrant-phone: (redacted: Server policy)",
      "registrant-email: (redacted: Server policy; see contact-uri)",
      "contact-uri: https://domaincontact.cscglobal.com/contactholder/arstechnica.com/registrant",
      "remarks: REDACTED FOR PRIVACY", "remarks: [result set truncated due to authorization]",
      "% URL of the ICANN RDDS Inaccuracy Complaint Form: https://icann.org/wicf"}},
    {"rfc9083-xn--fo-5ja.example.json",
     "https://example.net/domain/xn--fo-5ja.example",
     "domain",
     {"domain: xn--fo-5ja.example", "unicode-name: fóo.example", "status: locked",
      "variant-relation: registered, conjoined", "variant: xn--fo-cka.example fõo.example",
      "variant-relation: unregistered, registration restricted", "variant-table: .EXAMPLE Swedish",
      "variant: xn--fo-8ja.example fôo.example", "public-id: 1234567890 (ENS_Auth ID)",
      "dnssec: signedDelegation", "zone-signed: yes", "max-sig-life: 604800 seconds",
      "dnskey: 257 3 8 AwEAAa6eDzronzjEDbT...Jg1M5N rBSPkuXpdFE=",
      "dnskey-last-modified: 2012-07-23T05:15:47Z",
      "transferred: 1991-12-31T23:59:59Z by joe@example.com",
      "expires: 2016-12-31T23:59:59Z by joe@example.com", "whois-server: whois.example.net",
      // Name servers with their addresses and more, in blocks of their own.
      "nserver: ns2.example.com", "ip-address: 192.0.2.3", "ip-address: 2001:db8::126",
      "status: active",
      // The registrant's whole vCard.
      "person: Joe User", "kind: individual", "organisation: Example", "title: Research Scientist",
      "function: Project Lead", "address: 4321 Rue Somewhere", "country: Canada",
      "phone: +1-555-555-1234;ext=102", "e-mail: joe.user@example.com", "language: fr",
      "language: en", "status: validated"}},
    {"rfc9537-example.com.json",
     "https://rdap.example.com/domain/example.com",
     "domain",
     {"registry-domain-id: (redacted: Server policy)", "domain: example.com", "nic-hdl: 123",
      "address: Suite 100", "address: 20166-6503", "country: US", "fax-no: +1.7035555556",
      "public-id: 1 (IANA Registrar ID)", "registrant-name: (redacted: Server policy)",
      "registrant-organization: (redacted: Server policy)",
      "registrant-city: (redacted: Server policy)", "registrant-email: (redacted: Server policy)",
      "technical-name: (redacted: Server policy)", "technical-fax: (redacted: Client request)",
      "redacted: Administrative Contact (removal: Refer to the technical contact)",
      "redacted: Billing Contact (removal: Refer to the registrant contact)",
      "rdap-conformance: rdap_level_0, redacted"}},
    {"ripe-autnum-205697.json",
     "https://rdap.db.ripe.net/autnum/205697",
     "autnum",
     {"handle: AS205697", "as-name: ALOJALIA", "aut-num: AS205697", "status: active",
      "created: 2017-06-22T09:35:50Z", "whois-server: whois.ripe.net", "source: RIPE",
      "remarks: Website: alojalia.com", "nic-hdl: AR37103-RIPE", "role: Abuse-C Role",
      "e-mail: abuse@alojalia.com", "nic-hdl: es-alojalia-1-mnt", "contact-of: abuse AR37103-RIPE",
      "org-name: ALOJALIA CLOUD S.L.", "address: Avd. Federico Anaya, 52 3C",
      "% Objects returned came from source"}},
    {"verisign-google.com.json",
     "https://rdap.verisign.com/com/v1/domain/GOOGLE.COM",
     "domain",
     {"domain: GOOGLE.COM", "nserver: NS4.GOOGLE.COM", "rdap-updated: 2021-06-09T09:34:01Z",
      "registrar: MarkMonitor Inc.", "registrar iana id: 292",
      "abuse-mailbox: abusecomplaints@markmonitor.com",
      "link: https://rdap.markmonitor.com/rdap/domain/GOOGLE.COM (related, application/rdap+json)",
      "nic-hdl: 292", "contact-of: registrar 292", "abuse-phone: +1.2083895740"}},
};

// Runs each fixture through the reading and the text, looks up its facts, and then compares the
// table with the fixture directory, so that an answer cannot be added there without facts being
// written for it.
TEST(RdapFixtures, EveryAnswerShowsItsFacts) {
  REGSCOPE_REQUIRE_SHARED_FIXTURES();
  std::set<std::string> covered;
  for (const auto& fixture : FIXTURES) {
    // Names the fixture in every failure below, since the loop shares its assertions among all of
    // them.
    SCOPED_TRACE(fixture.file);
    // Recorded before the file is read, so this set says which names the table lists, not which of
    // them passed.
    covered.insert(fixture.file);
    const auto json = test_support::read_shared_fixture(std::string("rdap/") + fixture.file);
    // A failed ASSERT ends the whole test, not just this round: the fixtures after it and the
    // directory check are then not run. It is needed here because the next step dereferences the
    // result.
    ASSERT_TRUE(json) << "missing";
    auto answer = read_rdap_answer(*json, fixture.url);
    ASSERT_TRUE(answer.ok()) << answer.error().cause;
    // No class was passed to the reading, so this also proves that the answer names its own.
    EXPECT_EQ(answer.value().object_class, fixture.asked_class);
    const std::string text = rdap_text(answer.value().document, answer.value().object_class,
                                       answer.value().url, answer.value().registry);
    const auto lines = fact_lines(text);
    for (const auto& fact : fixture.facts) {
      // EXPECT lets the loop go on, so one run reports all missing facts of a fixture, each with
      // the full text to compare against.
      EXPECT_TRUE(lines.count(fact)) << fact << "\n--- in ---\n" << text;
    }
    // Searched in the raw text rather than in the facts, so that it covers lines no fact names.
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
  }
  // A new answer among the fixtures gets its facts listed here too (the
  // error body has its own case).
  for (const auto& path : test_support::shared_fixture_files("rdap")) {
    const std::string name = path.filename().string();
    if (name == "ripe-error-501.json") continue;
    // Only this direction needs a check: a table entry without a file has already failed as
    // "missing" above.
    EXPECT_TRUE(covered.count(name)) << name;
  }
}

TEST(RdapFixtures, AnswersWithoutAClassAreReadAsTheClassAskedFor) {
  REGSCOPE_REQUIRE_SHARED_FIXTURES();
  auto json = test_support::read_shared_fixture("rdap/ripe-autnum-205697.json");
  ASSERT_TRUE(json);
  // The answer's own class, the last member, taken out as older RIPE
  // answers leave it out.
  const std::string member = R"("objectClassName": "autnum")";
  // The search runs from the end because the class wanted is the last member; a search from the
  // start could stop at an earlier object of the same class. If the fixture is ever laid out
  // differently, the assertion below fails instead of the test passing on an unchanged answer.
  const size_t at = json->rfind(member);
  ASSERT_NE(at, std::string::npos);
  // Another member takes the place of the removed one, so the commas around it stay right and the
  // body is still valid JSON. Without that, the failure expected next could come from the parser
  // and prove nothing about the class.
  json->replace(at, member.size(), R"("x": 1)");
  // The same body is read twice: with no class asked for it must be refused, and with "autnum" it
  // must succeed. The pair shows that the class asked for makes the difference.
  EXPECT_FALSE(test_support::rdap_body_text(*json, "https://rdap.db.ripe.net/autnum/205697").ok());
  auto text =
      test_support::rdap_body_text(*json, "https://rdap.db.ripe.net/autnum/205697", "autnum");
  ASSERT_TRUE(text.ok());
  // The "aut-num:" line shows that the object was written as an AS number, not merely accepted.
  EXPECT_TRUE(fact_lines(text.value()).count("aut-num: AS205697"));
}

TEST(RdapFixtures, TheErrorBodyIsQuoted) {
  REGSCOPE_REQUIRE_SHARED_FIXTURES();
  const auto json = test_support::read_shared_fixture("rdap/ripe-error-501.json");
  ASSERT_TRUE(json);
  // The words come from the error body alone, with no conversion to text: the status code and
  // title stand before the colon, the description after it.
  EXPECT_EQ(server_error_words(*json), "501 Not Implemented: Nameserver not supported");
}

}  // namespace
}  // namespace regscope
