// The real answers of ../shared/fixtures through the field extraction and
// the --json document: the fields a person can check by eye, where each
// value was read, and the schema.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fields/epp_status.hpp"
#include "fields/field_values.hpp"
#include "fields/json_document.hpp"
#include "fields/registry_date.hpp"
#include "fixture/shared_fixtures.hpp"
#include "support/json_schema.hpp"
#include "support/parsed_json.hpp"
#include "text/charset.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

using nlohmann::json;
using test_support::read_shared_fixture;
using test_support::shared_fixture_files;

// A fixture as the program holds it: lines that are not UTF-8 decoded.
std::string decoded(const std::string& bytes) {
  // Windows-1252 has the Latin-1 letters at the same bytes, which the "ä" pinned for fi-latin1.txt
  // relies on. When the decoding fails, the bytes are used as they were read.
  auto text = decode_non_utf8_lines(bytes, "windows-1252");
  return text ? text.value() : bytes;
}

// A document with a single answer. The kind matters, since most rows of the spelling table are
// asked for under one kind only. A fixture that cannot be read becomes an empty answer without a
// failure here, so it is for the calling test to notice.
JsonDocument whois_document(const std::string& file, ObjectKind kind,
                            const std::string& query = "query") {
  JsonDocument document(query, std::nullopt, "whois", kind);
  document.add_whois_answer("192.0.2.1:43", "registry",
                            decoded(read_shared_fixture("whois/" + file).value_or("")));
  return document;
}

// The kind is Domain whatever the body describes, so the network and AS number fields pinned for
// RDAP files have to come from the body itself. EXPECT_TRUE is used because the ASSERT macros
// return without a value and cannot stand in a function that returns one.
JsonDocument rdap_document(const std::string& file) {
  JsonDocument document("query", std::nullopt, "rdap", ObjectKind::Domain);
  EXPECT_TRUE(document.add_rdap_body("https://rdap.example/x", "registry",
                                     read_shared_fixture("rdap/" + file).value_or("")))
      << file;
  return document;
}

// One fixture and the fields it must give. The directory in `file` chooses between the WHOIS and
// the RDAP reader, and `kind` and `query` reach only the WHOIS one.
struct Pin {
  const char* file;  // whois/... or rdap/...
  ObjectKind kind;
  const char* fields;  // the members expected, as JSON; others may be there too
  // The default names no domain, so such a pin shows what is read without help from the query.
  // Pins with a real name show that asking for it leads to the right record, as "nic.live" does in
  // an answer that also holds IANA's record of .live.
  const char* query = "query";
};

// Read off each answer by eye.
const Pin PINS[] = {
    {"whois/verisign-com.txt", ObjectKind::Domain,
     R"j({"name": "google.com", "registrar": "MarkMonitor Inc.", "registrar_iana_id": "292",
         "created": "1997-09-15T04:00:00Z", "updated": "2011-07-20T16:55:31Z",
         "expires": "2020-09-14T04:00:00Z", "dnssec": false,
         "nameservers": ["ns1.google.com", "ns2.google.com", "ns3.google.com", "ns4.google.com"],
         "abuse_email": "abusecomplaints@markmonitor.com", "abuse_phone": "+1.2083895740"})j"},
    {"whois/verisign-net.txt", ObjectKind::Domain,
     R"j({"name": "google.net", "created": "1999-03-15T05:00:00Z",
         "expires": "2018-03-15T04:00:00Z", "registrar": "MarkMonitor Inc."})j"},
    {"whois/jprs-jp.txt", ObjectKind::Domain,
     R"j({"name": "google.jp", "created": "2005-05-30", "expires": "2014-05-31",
         "updated": "2013-06-01", "registrant_organization": "Google Inc.",
         "nameservers": ["ns1.google.com", "ns2.google.com", "ns3.google.com", "ns4.google.com"]})j"},
    {"whois/nominet-uk.txt", ObjectKind::Domain,
     R"j({"name": "google.co.uk", "created": "1999-02-14", "expires": "2015-02-14",
         "updated": "2014-01-13",
         "registrar": "Markmonitor Inc. t/a Markmonitor [Tag = MARKMONITOR]",
         "registrant_organization": "Google Inc.",
         "nameservers": ["ns1.google.com", "ns2.google.com", "ns3.google.com", "ns4.google.com"]})j"},
    {"whois/nic-it.txt", ObjectKind::Domain,
     R"j({"name": "google.it", "created": "1999-12-10", "expires": "2014-04-21",
         "updated": "2013-04-21", "registrar": "MarkMonitor International Limited",
         "status": ["ok"],
         "nameservers": ["ns1.google.com", "ns4.google.com", "ns2.google.com", "ns3.google.com"]})j"},
    // The banner declares "DD/MM/YYYY".
    {"whois/afnic-fr.txt", ObjectKind::Domain,
     R"j({"name": "google.fr", "created": "2000-07-27", "expires": "2017-12-30",
         "updated": "2016-12-30", "registrar": "MARKMONITOR Inc.",
         "nameservers": ["ns1.google.com", "ns2.google.com", "ns3.google.com", "ns4.google.com"]})j"},
    {"whois/kr-utf8.txt", ObjectKind::Domain,
     R"j({"name": "google.kr", "created": "2007-03-02", "expires": "2015-03-02",
         "updated": "2010-10-04", "registrar": "Whois Corp.(http://whois.co.kr)",
         "nameservers": ["ns1.google.com", "ns2.google.com"]})j"},
    {"whois/fi-latin1.txt", ObjectKind::Domain,
     R"j({"name": "ficora.fi", "created": "2001-06-29", "expires": "2027-08-31",
         "updated": "2023-06-09", "dnssec": false,
         "registrar": "Liikenne- ja viestintävirasto",
         "nameservers": ["ns2.traficom.fi", "ns-secondary.funet.fi", "nsp.dnsnode.net",
                         "ns2.z.fi", "ns1.z.fi", "ns1.traficom.fi"]})j"},
    {"whois/registro-br-latin1.txt", ObjectKind::Domain,
     R"j({"name": "registro.br", "created": "1999-02-21", "updated": "2018-04-02",
         "nameservers": ["a.dns.br", "b.dns.br", "c.dns.br", "d.dns.br", "e.dns.br"]})j"},
    {"whois/tr-win1254.txt", ObjectKind::Domain,
     R"j({"name": "google.com.tr", "created": "2001-08-23", "expires": "2020-08-22",
         "nameservers": ["ns1.google.com", "ns2.google.com", "ns3.google.com", "ns4.google.com"]})j"},
    {"whois/iana-tld-com.txt", ObjectKind::Domain,
     R"j({"name": "com", "created": "1985-01-01", "updated": "2012-02-15"})j", "com"},
    // IANA's record of .live first, then the registry's and the
    // registrar's of the name: the registry's dates, not IANA's.
    {"whois/iana-chain-live.txt", ObjectKind::Domain,
     R"j({"name": "nic.live", "created": "2015-04-27T22:04:24Z",
         "expires": "2025-04-27T22:04:24Z", "updated": "2024-06-11T22:04:34Z",
         "registrar": "Registry Operator acts as Registrar (9999)",
         "status": ["serverTransferProhibited"],
         "nameservers": ["v0n0.nic.live", "v0n1.nic.live", "v0n2.nic.live", "v0n3.nic.live",
                         "v2n0.nic.live", "v2n1.nic.live"]})j",
     "nic.live"},
    {"whois/verisign-com.txt", ObjectKind::Domain,
     R"j({"name": "google.com", "created": "1997-09-15T04:00:00Z"})j", "google.com"},
    {"whois/nominet-uk.txt", ObjectKind::Domain,
     R"j({"name": "google.co.uk", "created": "1999-02-14"})j", "google.co.uk"},
    {"whois/kr-utf8.txt", ObjectKind::Domain,
     R"j({"name": "google.kr", "created": "2007-03-02", "expires": "2015-03-02",
         "registrar": "Whois Corp.(http://whois.co.kr)",
         "nameservers": ["ns1.google.com", "ns2.google.com"]})j",
     "google.kr"},
    {"whois/ripe-inetnum.txt", ObjectKind::Network,
     R"j({"network": {"start": "151.99.187.0", "end": "151.99.187.255", "name": "INTERBUSINESS",
                     "country": "IT", "type": "ASSIGNED PA"},
         "abuse_email": "abuse@business.telecomitalia.it"})j"},
    {"whois/ripe-inet6num.txt", ObjectKind::Network,
     R"j({"network": {"start": "2001:630:d0::", "end": "2001:630:d0:ffff:ffff:ffff:ffff:ffff",
                     "cidr": ["2001:630:d0::/48"], "name": "UNI-SOTON", "country": "GB",
                     "organization": "University of Southampton"}})j"},
    {"whois/arin-net-rwhois-referral.txt", ObjectKind::Network,
     R"j({"network": {"start": "174.0.0.0", "end": "174.7.255.255", "cidr": ["174.0.0.0/13"],
                     "name": "SHAW-COMM", "type": "Direct Allocation",
                     "parent": "NET174 (NET-174-0-0-0-0)",
                     "organization": "Shaw Communications Inc."},
         "abuse_email": "internet.abuse@sjrb.ca"})j"},
    {"whois/arin-net-apnic-erx-2014.txt", ObjectKind::Network,
     R"j({"network": {"start": "144.130.0.0", "end": "144.140.255.255",
                     "cidr": ["144.132.0.0/14", "144.136.0.0/14", "144.130.0.0/15",
                              "144.140.0.0/16"]}})j"},
    {"whois/lacnic-inetnum.txt", ObjectKind::Network,
     R"j({"network": {"start": "200.44.0.0", "end": "200.44.255.255", "cidr": ["200.44.0.0/16"],
                     "country": "VE", "organization": "CANTV Servicios, Venezuela"}})j"},
    {"whois/afrinic-inetnum.txt", ObjectKind::Network,
     R"j({"network": {"start": "66.18.70.0", "end": "66.18.70.255", "name": "SENTECH-ISP9-ZA",
                     "parent": "66.18.64.0 - 66.18.95.255"}})j"},
    // Two networks: the more specific, listed last, is the answer's.
    {"whois/apnic-inetnum-twnic.txt", ObjectKind::Network,
     R"j({"network": {"start": "218.165.0.0", "end": "218.165.255.255",
                     "type": "ASSIGNED NON-PORTABLE"}})j"},
    {"whois/arin-asn.txt", ObjectKind::Autnum,
     R"j({"autnum": {"start": 220, "end": 220, "name": "OOALC-HOSTNET-AS",
                    "organization": "Air Force Systems Networking"}})j"},
    {"whois/apnic-autnum-krnic.txt", ObjectKind::Autnum,
     R"j({"autnum": {"start": 9700, "end": 9700, "name": "KRNIC-AS-KR", "country": "KR"}})j"},
    {"whois/lacnic-nicbr-autnum.txt", ObjectKind::Autnum,
     R"j({"autnum": {"start": 264957, "end": 264957, "country": "BR"}})j"},
    {"rdap/verisign-google.com.json", ObjectKind::Domain,
     R"j({"name": "google.com", "registrar": "MarkMonitor Inc.", "registrar_iana_id": "292",
         "created": "1997-09-15T04:00:00Z", "expires": "2028-09-14T04:00:00Z", "dnssec": true,
         "nameservers": ["ns1.google.com", "ns2.google.com", "ns3.google.com", "ns4.google.com"],
         "status": ["clientDeleteProhibited", "clientTransferProhibited",
                    "clientUpdateProhibited", "serverDeleteProhibited",
                    "serverTransferProhibited", "serverUpdateProhibited"]})j"},
    {"rdap/csc-arstechnica.com.json", ObjectKind::Domain,
     R"j({"name": "arstechnica.com", "registrar": "CSC Corporate Domains, Inc.",
         "created": "1998-12-30T00:00:00Z", "expires": "2027-12-30T05:00:00Z",
         "registrant_organization": "Advance Magazine Publishers Inc.",
         "registrant_country": "US", "abuse_email": "domainabuse@cscglobal.com"})j"},
    {"rdap/rfc9083-xn--fo-5ja.example.json", ObjectKind::Domain,
     R"j({"name": "xn--fo-5ja.example", "created": "1990-12-31T23:59:59Z",
         "updated": "1991-12-31T23:59:59Z", "expires": "2016-12-31T23:59:59Z",
         "nameservers": ["ns1.example.com", "ns2.example.com"], "dnssec": true})j"},
    {"rdap/arin-ip-192.198.0.0.json", ObjectKind::Network,
     R"j({"network": {"start": "192.198.0.0", "end": "192.198.3.255", "cidr": ["192.198.0.0/22"],
                     "name": "RADIOLINK-ARIN-1", "parent": "NET-192-0-0-0-0",
                     "organization": "Radio Link Internet"}})j"},
    {"rdap/ripe-autnum-205697.json", ObjectKind::Autnum,
     R"j({"autnum": {"start": 205697, "end": 205697, "name": "ALOJALIA"},
         "abuse_email": "abuse@alojalia.com"})j"},
};

JsonDocument document_of(const Pin& pin) {
  const std::string file = pin.file;
  // Cuts off "rdap/", five characters, as the next return cuts off the six of "whois/"; the two
  // helpers put the directory back in front.
  if (starts_with(file, "rdap/")) return rdap_document(file.substr(5));
  return whois_document(file.substr(6), pin.kind, pin.query);
}

// Compares values a person has read off the answers with those extracted. The EXPECT macros let
// the loop go on after a mismatch, so one run reports every differing field with its file and
// name.
TEST(FieldsOfRealAnswers, PinnedFields) {
  REGSCOPE_REQUIRE_SHARED_FIXTURES();
  for (const Pin& pin : PINS) {
    const json expected = json::parse(pin.fields);
    const JsonDocument document = document_of(pin);
    EXPECT_TRUE(document.holds_object()) << pin.file;
    const json& found = document.found().fields;
    for (const auto& [name, value] : expected.items()) {
      // The objects "network" and "autnum" are compared member by member, so that members the pin
      // leaves out do no harm. Everything else is compared whole: a list must have the same
      // entries in the same order, as the ns1, ns4, ns2, ns3 of nic-it.txt.
      if (!value.is_object()) {
        // A missing field reads as null, which differs from any value pinned here, so it shows up
        // as a failed comparison instead of an exception.
        EXPECT_EQ(found.value(name, json()), value) << pin.file << ": " << name;
        continue;
      }
      for (const auto& [member, member_value] : value.items()) {
        // The empty object as a default lets the second lookup work when the whole "network" or
        // "autnum" is missing; the member then reads as null.
        EXPECT_EQ(found.value(name, json::object()).value(member, json()), member_value)
            << pin.file << ": " << name << "/" << member;
      }
    }
  }
}

// Answers saying that nothing was found are full of text, such as banners and terms of use, that
// must not be mistaken for fields. All are read as domains, RIPE's too.
TEST(FieldsOfRealAnswers, AnswersWithoutDataHoldNoObjectAndGiveNoFields) {
  REGSCOPE_REQUIRE_SHARED_FIXTURES();
  for (const char* file : {"verisign-com-nomatch.txt", "verisign-com-nomatch-2014.txt",
                           "nominet-uk-nomatch.txt", "pir-org-notfound.txt", "ua-notfound.txt",
                           "denic-de-free.txt", "iana-nomatch.txt", "ripe-nomatch.txt"}) {
    const JsonDocument document = whois_document(file, ObjectKind::Domain);
    EXPECT_FALSE(document.holds_object()) << file;
    // An empty object, not null: the two are different values to the JSON library, and the member
    // has to be there even when it holds nothing.
    EXPECT_EQ(document.found().fields, json::object()) << file;
  }
}

// Whether `value` is what the line says: the value itself, in any letter
// case; a date, an address range or an AS number the line writes.
bool line_gives(std::string_view line, const json& value, const std::string& path) {
  // The only flag is "dnssec", which a line gives in words such as "unsigned", so there is no text
  // to look for and the line's existence is enough.
  if (value.is_boolean()) return true;
  // AS numbers: 220 is found in "AS220". The digits may stand anywhere in the line.
  if (value.is_number()) return contains(line, std::to_string(value.get<uint64_t>()));
  const std::string text = value.get<std::string>();
  // Both sides are lowered because host and domain names are stored in lower case while a line may
  // say "NS1.GOOGLE.COM". What follows is for values that are rewritten when they are read.
  if (contains(to_lower(line), to_lower(text))) return true;
  for (size_t at = 0; at < line.size(); ++at) {
    // A value can begin at the start of the line or after a colon, a closing bracket or a blank,
    // as in "Created: ..." or "[State] ...". Other positions are skipped so that the tail of a
    // word or number is not read as a value of its own.
    if (at > 0 && line[at - 1] != ':' && line[at - 1] != ']' && line[at - 1] != ' ') continue;
    const std::string_view rest = line.substr(at);
    // The order of day and month may be declared in a banner elsewhere in the answer, which a
    // single line does not show. Each order is therefore tried, and a date that fits one of them
    // is accepted.
    for (const auto order :
         {DayMonthOrder::Unknown, DayMonthOrder::DayFirst, DayMonthOrder::MonthFirst}) {
      if (parse_registry_date(rest, order) == text) return true;
    }
    if (const auto range = address_range_value(rest)) {
      if ((ends_with(path, "/start") && address_text(range->kind, range->first) == text) ||
          (ends_with(path, "/end") && address_text(range->kind, range->last) == text) ||
          cidr_value(rest) == text) {
        return true;
      }
    }
  }
  return false;
}

// The RDAP counterpart of line_gives: whether the member the pointer leads to says `value`,
// allowing for the forms that the extraction rewrites.
bool pointer_gives(const json& answer, const std::string& pointer, const json& value) {
  const json::json_pointer at(pointer);
  // Asked first because at() throws for a pointer that leads nowhere, which should count as a
  // failed check.
  if (!answer.contains(at)) return false;
  const json& there = answer.at(at);
  // Flags and numbers are carried over unchanged, so they must be equal.
  if (!value.is_string()) return there == value;
  const std::string text = value.get<std::string>();
  if (there.is_object()) {  // a cidr0 prefix
    const std::string prefix = there.value("v4prefix", there.value("v6prefix", ""));
    return prefix + "/" + std::to_string(there.value("length", 0)) == text;
  }
  if (!there.is_string()) return false;
  const std::string written = there.get<std::string>();
  // A date may be written differently from its normalised form, and RDAP spells a status in words:
  // "client delete prohibited" stands for clientDeleteProhibited.
  return contains(to_lower(written), to_lower(text)) || parse_registry_date(written) == text ||
         epp_status(written) == text;
}

// Every value in "fields" is found again at its "field_sources" location.
void expect_sources_give_values(const JsonDocument& document, const std::string& name) {
  const json& fields = document.found().fields;
  // Has the same shape as the fields: one source for a plain value, a list of sources for a list,
  // and an object of sources for "network" and "autnum". The loop below walks both in step.
  const json& sources = document.found().sources;
  // As a lambda, it confines a failed ASSERT to the value being checked: the macro returns from
  // the lambda and the loop goes on to the next value.
  auto check = [&](const std::string& path, const json& value, const json& source) {
    // "answer" is an index from 0 into the document's answers, unlike "line", which counts from 1.
    // An index out of range makes at() throw.
    const DocumentAnswer& answer = document.answers().at(source.at("answer").get<size_t>());
    // A source with a pointer lies in an RDAP body, any other in a line of text. The body is
    // asserted before it is dereferenced.
    if (source.contains("pointer")) {
      ASSERT_TRUE(answer.rdap) << name << ": " << path;
      EXPECT_TRUE(pointer_gives(test_support::as_nlohmann(answer.rdap->root()),
                                source.at("pointer"), value))
          << name << ": " << path << " = " << value << " at " << source;
      return;
    }
    const std::string& text = answer.text;
    const auto lines = split_lines(text);
    const size_t line = source.at("line").get<size_t>();
    ASSERT_TRUE(line >= 1 && line <= lines.size()) << name << ": " << path;
    EXPECT_TRUE(line_gives(lines[line - 1], value, path))
        << name << ": " << path << " = " << value << " on line " << line << ": " << lines[line - 1];
  };
  for (const auto& [member, value] : fields.items()) {
    // Leaves the whole function, since at() on the next line would throw for a member without a
    // source.
    ASSERT_TRUE(sources.contains(member)) << name << ": " << member;
    const json& source = sources.at(member);
    if (value.is_array()) {
      // The loop's source[i] has no bounds check on a constant value, so the lengths must be known
      // to agree first.
      ASSERT_EQ(value.size(), source.size()) << name << ": " << member;
      for (size_t i = 0; i < value.size(); ++i) check(member, value[i], source[i]);
    } else if (value.is_object()) {
      for (const auto& [sub, sub_value] : value.items()) {
        // The full path, such as "network/end", is what line_gives goes by to choose the end of a
        // range.
        const std::string path = member + "/" + sub;
        if (sub_value.is_array()) {
          for (size_t i = 0; i < sub_value.size(); ++i) {
            // A list within an object, as "network/cidr": each prefix has its own source, and at()
            // throws if one is missing.
            check(path, sub_value[i], source.at(sub).at(i));
          }
        } else {
          check(path, sub_value, source.at(sub));
        }
      }
    } else {
      check(member, value, source);
    }
  }
}

// Every fixture, read as each kind of object, so that every row of the
// table meets every layout.
std::vector<std::pair<std::string, JsonDocument>> every_document() {
  std::vector<std::pair<std::string, JsonDocument>> documents;
  for (const auto& path : shared_fixture_files("whois")) {
    // Reading a domain's answer as a network, and the reverse, is deliberate: whatever such a
    // mismatch yields must still come from the line it names and fit the schema.
    for (const auto kind : {ObjectKind::Domain, ObjectKind::Network, ObjectKind::Autnum}) {
      // The kind goes into the name as a number, so that a failure tells the three documents of
      // one file apart.
      documents.emplace_back(
          path.filename().string() + " as kind " + std::to_string(static_cast<int>(kind)),
          whois_document(path.filename().string(), kind));
    }
  }
  for (const auto& path : shared_fixture_files("rdap")) {
    // Once for each file, since rdap_document takes no kind.
    documents.emplace_back(path.filename().string(), rdap_document(path.filename().string()));
  }
  return documents;
}

// Covers the fixtures without a pin as well. It ties a value to its place but does not judge the
// choice: a value taken from the wrong line passes if that line says it, and it is for
// PinnedFields to catch that. A document without fields passes with nothing to check.
TEST(FieldsOfRealAnswers, EveryValueIsFoundAtItsSource) {
  REGSCOPE_REQUIRE_SHARED_FIXTURES();
  for (const auto& [name, document] : every_document()) {
    expect_sources_give_values(document, name);
  }
}

TEST(FieldsOfRealAnswers, EveryDocumentMatchesTheSchema) {
  REGSCOPE_REQUIRE_SHARED_FIXTURES();
  std::vector<std::string> texts;
  // Takes the serialised text, not the fields in memory, so the schema is tested against what
  // document.text() puts out. The texts are collected first and handed over in a single call.
  for (const auto& [name, document] : every_document()) texts.push_back(document.text());
  REGSCOPE_EXPECT_SCHEMA_VALID(texts);
}

}  // namespace
}  // namespace regscope
