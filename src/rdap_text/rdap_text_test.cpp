#include "rdap_text/rdap_text.hpp"

#include <gtest/gtest.h>

#include "fixture/http_fixture_server.hpp"
#include "fixture/rdap_documents.hpp"
#include "support/rdap_text_support.hpp"
#include "text/terminal_safety.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

using test_support::with_base;

const std::string BASE = "https://rdap.example.net";

// A failed conversion is recorded and gives an empty string, so the caller goes on and its own
// comparisons fail too. The base is put into the JSON here; expected texts that contain it must go
// through with_base() with the same BASE.
std::string converted(const std::string& json, const std::string& url) {
  auto text = test_support::rdap_body_text(with_base(json, BASE), url);
  EXPECT_TRUE(text.ok()) << (text.ok() ? "" : text.error().cause);
  return text.ok() ? text.value() : "";
}

TEST(RdapText, EachKindOfObject) {
  struct Case {
    const char* name;
    const std::string& json;
    std::string path;
    std::string text;
  };
  const Case cases[] = {
      {"domain", test_support::DOMAIN_ANSWER, "/registry/domain/example.com",
       test_support::domain_text("/registry/domain/example.com")},
      {"network", test_support::NETWORK_ANSWER, "/narrow/ip/192.0.2.1", test_support::NETWORK_TEXT},
      {"IPv6 network", test_support::NETWORK6_ANSWER, "/v6/ip/2001:db8::/32",
       test_support::network6_text("/v6/ip/2001:db8::/32")},
      {"AS number block", test_support::AUTNUM_ANSWER, "/asn/autnum/64496",
       test_support::autnum_text("/asn/autnum/64496")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(converted(c.json, BASE + c.path), with_base(c.text, BASE)) << c.name;
  }
}

TEST(RdapText, EscapeSequencesInAVcardNameAreShownNotObeyed) {
  const std::string text =
      converted(test_support::REGISTRAR_ANSWER, BASE + "/registrar/domain/EXAMPLE.COM");
  // The ESC characters have become "^[" while the BEL is still a raw byte, written \a here.
  EXPECT_NE(text.find("person:         Evil^[]0;owned\a ^[[31mRed\n"), std::string::npos) << text;
  EXPECT_EQ(text.find('\x1b'), std::string::npos);
  // The BEL is left to the pipeline's neutralising, like any other control.
  EXPECT_EQ(neutralize_controls(text), with_base(test_support::REGISTRAR_TEXT, BASE));
}

TEST(RdapText, RegionalRegistryServersNameTheirSource) {
  struct Case {
    const char* url;
    const char* source_line;  // nullptr: none
  };
  // The upper-case host shows that case does not matter, and the last row that a registry's host
  // name at the start of a longer one does not count.
  const Case cases[] = {
      {"https://rdap.db.ripe.net/ip/192.0.2.1", "source:         RIPE\n"},
      {"https://RDAP.ARIN.NET/registry/ip/192.0.2.1", "source:         ARIN\n"},
      {"https://rdap.apnic.net/ip/192.0.2.1", "source:         APNIC\n"},
      {"https://rdap.lacnic.net/rdap/ip/192.0.2.1", "source:         LACNIC\n"},
      {"https://rdap.afrinic.net/rdap/ip/192.0.2.1", "source:         AFRINIC\n"},
      {"https://rdap.example.net/ip/192.0.2.1", nullptr},
      {"https://rdap.db.ripe.net.example/ip/192.0.2.1", nullptr},
  };
  for (const auto& c : cases) {
    const std::string text = converted(test_support::NETWORK_ANSWER, c.url);
    if (!c.source_line) {
      // The line break in front matters: "rdap-source:" ends every text and contains "source:"
      // itself.
      EXPECT_EQ(text.find("\nsource:"), std::string::npos) << c.url;
      continue;
    }
    // Closing the network's own block, as registries close their objects.
    const std::string expected =
        std::string("(related, application/rdap+json)\n") + c.source_line + "\nnic-hdl:";
    EXPECT_NE(text.find(expected), std::string::npos) << c.url << "\n" << text;
  }
}

TEST(RdapText, HostileValuesCannotStartLinesOfTheirOwn) {
  const std::string json = R"({
    "objectClassName": "autnum",
    "handle": "AS64496\nsource: ARIN",
    "name": "\tTABBED\r\nCR-LF\rCR",
    "startAutnum": 64496,
    "remarks": [{"title": "", "description": ["one\n\n  two  ", 5, null]}]
  })";
  // Each line break inside a value repeats the key, and "\r\n" counts as one break, so the name
  // gives three lines. Blanks and tabs around a piece are trimmed and empty pieces dropped:
  // "one\n\n  two  " gives two remarks. The empty title, the number and the null give none.
  EXPECT_EQ(converted(json, "https://rdap.example.net/autnum/64496"),
            "handle:         AS64496\n"
            "handle:         source: ARIN\n"
            "as-name:        TABBED\n"
            "as-name:        CR-LF\n"
            "as-name:        CR\n"
            "class:          autnum\n"
            "aut-num:        AS64496\n"
            "remarks:        one\n"
            "remarks:        two\n"
            "\n"
            "rdap-source:    https://rdap.example.net/autnum/64496");
}

TEST(RdapText, ServerChosenNamesAndValuesOfTheNewMembersStayOnTheirLines) {
  const std::string json = R"({
    "objectClassName": "domain",
    "ldhName": "example.com",
    "evil_ext\nsource: RIPE": {"a\u001b[31m": ["x\ny", 5, true, null, {"b": "\u001b]0;t\u0007"}]},
    "events": [{"eventAction": "x\nsource: forged", "eventDate": "d\u001b[2J",
                "eventActor": "a\rb"}],
    "secureDNS": {"dsData": [{"keyTag": "1\n2", "digest": "\u001b[31m"}]},
    "entities": [{"roles": ["registrant"],
                  "jscard": {"name": {"full": "J\u001b[31m\nperson: forged"}},
                  "vcardArray": "not a card"}],
    "redacted": [{"name": {"description": "Registrant\nName"},
                  "prePath": "$.entities[?(@.roles[0]=='registrant')].vcardArray",
                  "reason": {"description": "Server\npolicy\u001b[1m"}}]
  })";
  const std::string text = converted(json, "https://rdap.example.net/domain/example.com");
  EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
  for (const std::string_view line : split_lines(text)) {
    const bool keyed = line.empty() || line.starts_with("% ") || line.find(": ") != line.npos;
    EXPECT_TRUE(keyed) << line;
    // This host belongs to no regional registry, so no "source:" line is due and one found here
    // could only come from a value.
    EXPECT_FALSE(line.starts_with("source:")) << line;
  }
  for (const char* expected :
       {"evil_ext-source--ripe.a--31m: x\n", "evil_ext-source--ripe.a--31m: y\n",
        "evil_ext-source--ripe.a--31m: 5\n", "evil_ext-source--ripe.a--31m.b: ^[]0;t\a\n",
        "x-source--forged: d^[[2J by a\n", "ds-rdata:       1\n", "ds-rdata:       2 ^[[31m\n",
        "person:         J^[[31m\n", "person:         person: forged\n",
        "registrant-name: (redacted: Server\n", "registrant-name: policy^[[1m)\n"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
}

TEST(RdapText, MembersOfTheWrongTypeAreSkipped) {
  const std::string json = R"({
    "objectClassName": "domain",
    "ldhName": 7,
    "handle": ["H"],
    "status": "active",
    "events": {"eventAction": "registration"},
    "nameservers": [1, "ns.example", {"ldhName": null}, {"unicodeName": "ns.例え.example"}],
    "secureDNS": {"delegationSigned": "yes"},
    "entities": [1, null, "x", {"roles": "registrar", "vcardArray": ["vcard", "fn"]},
                 {"roles": [3, "technical"], "vcardArray": ["vcard", [["fn"], [5, {}, "text", "x"],
                   ["fn", {}, "text", ["Joe", ["User"]]], ["email", {}, "text", {}]]]}],
    "notices": [{"title": 1, "description": "text"}],
    "links": [{"rel": "related", "type": "application/rdap+json", "href": 5}]
  })";
  // What survives is the fourth name server, by its Unicode name alone, and the last entity, with
  // its one string role and a name flattened from nested arrays: ["Joe", ["User"]] becomes "Joe
  // User". The entity whose roles and card are both of the wrong type leaves no empty block
  // behind.
  EXPECT_EQ(converted(json, "https://rdap.example.net/domain/x"),
            "class:          domain\n"
            "nserver:        ns.例え.example\n"
            "\n"
            "roles:          technical\n"
            "person:         Joe User\n"
            "\n"
            "rdap-source:    https://rdap.example.net/domain/x");
}

TEST(RdapText, EntityNestingIsBounded) {
  std::string json = R"({"objectClassName": "autnum", "entities": [)";
  const int depth = 20;
  for (int i = 1; i <= depth; ++i) {
    json += R"({"handle": "H)" + std::to_string(i) + R"(", "entities": [)";
  }
  for (int i = 0; i < depth; ++i) json += "]}";
  json += "]}";
  const std::string text = converted(json, "https://rdap.example.net/a");
  // Of twenty nested entities the eighth is still written and the ninth is not. "H9" is safe to
  // search for, as no other handle up to H20 contains it.
  EXPECT_NE(text.find("nic-hdl:        H8\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("H9"), std::string::npos) << text;
}

TEST(RdapText, NestingOfSixtyFourLevels) {
  // The answer's object is the first level; the reading refuses more.
  const std::string nested = R"({"objectClassName": "autnum", "remarks": )" + std::string(63, '[') +
                             std::string(63, ']') + "}";
  // One object and 63 arrays make 64 levels, which are still read. The arrays hold no remark, so
  // they add no line.
  EXPECT_EQ(converted(nested, "https://rdap.example.net/a"),
            "class:          autnum\n\nrdap-source:    https://rdap.example.net/a");
}

}  // namespace
}  // namespace regscope
