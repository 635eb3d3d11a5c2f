#include "hyperlink/registry_links.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "support/case_name.hpp"
#include "support/link_test_support.hpp"

namespace regscope {
namespace {

using test_support::case_name;
using test_support::expand_links;
using test_support::parse_links;
using test_support::strip_link_markers;

// "[[value]]" in an expected text marks a value linked for the registry
// of its case, "[[apnic|value]]" one linked for APNIC. Without its marks,
// the expected text is the answer.
struct LinkCase {
  // Printed by PrintTo when the case fails.
  std::string name;
  // A mark that names its own registry, as in the mixed answer, overrides this one for that value.
  Rir rir;
  // Every line has to end in a single "\n": the linked output always does, and the input is cut
  // from this same string.
  std::string expected;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of LinkCase.
// Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const LinkCase& c, std::ostream* out) {
  *out << c.name;
}

// There is no shared state to set up; the class only ties the parameter type to the suite.
class InsertRegistryLinksIn : public ::testing::TestWithParam<LinkCase> {};

// Both directions are checked at once: a marked value that stays plain fails, and so does an
// unmarked value that gets a link.
TEST_P(InsertRegistryLinksIn, LinksTheMarkedValuesForTheirRegistry) {
  const LinkCase& c = GetParam();
  EXPECT_EQ(insert_registry_links(strip_link_markers(c.expected)), expand_links(c.expected, c.rir));
}

// The unmarked values count as much as the marked ones, since the tables differ by registry.
// "route:" is linked for RIPE and plain for APNIC; "org:" likewise; AFRINIC links "nic-hdl:" but
// not "admin-c:"; ARIN's NetRange links only the first address, where the RIPE, APNIC and AFRINIC
// inetnum lines link the whole range. When a pattern is added to one registry's table, look here
// for lines of that registry that are expected to stay plain.
const LinkCase ANSWERS[] = {
    {"a RIPE answer", Rir::Ripe,
     "% This is the RIPE Database query service.\n"
     "% The objects are in RPSL format.\n"
     "\n"
     "% Information related to '151.99.187.0 - 151.99.187.255'\n"
     "\n"
     "inetnum:        [[151.99.187.0 - 151.99.187.255]]\n"
     "netname:        INTERBUSINESS\n"
     "org:            [[ORG-TIS1-RIPE]]\n"
     "admin-c:        [[INAS1-RIPE]]\n"
     "tech-c:         [[INAS1-RIPE]]\n"
     "status:         ASSIGNED PA\n"
     "mnt-by:         [[INTERB-MNT]]\n"
     "source:         RIPE # Filtered\n"
     "\n"
     "organisation:   [[ORG-TIS1-RIPE]]\n"
     "org-name:       Telecom Italia S.p.A.\n"
     "mnt-ref:        RIPE-NCC-HM-MNT\n"
     "source:         RIPE # Filtered\n"
     "\n"
     "role:           Interbusiness Network Administration Staff\n"
     "nic-hdl:        [[INAS1-RIPE]]\n"
     "source:         RIPE # Filtered\n"
     "\n"
     "% Information related to '151.99.0.0/16AS3269'\n"
     "\n"
     "route:          [[151.99.0.0/16]]\n"
     "origin:         [[AS3269]]\n"
     "mnt-by:         [[INTERB-MNT]]\n"
     "source:         RIPE # Filtered\n"
     "\n"
     "inet6num:       [[2001:630:d0::/48]]\n"
     "source:         RIPE\n"
     "\n"
     "route6:         [[2001:630::/32]]\n"
     "origin:         [[AS786]]\n"
     "source:         RIPE\n"
     "\n"
     "domain:         [[187.99.151.in-addr.arpa]]\n"
     "source:         RIPE\n"
     "\n"
     "% This query was served by the RIPE Database Query Service version 1.107 (BUSA)\n"},
    {"an ARIN answer known by its banner alone", Rir::Arin,
     // No "source:" line: the ARIN banner decides, and ARIN's table applies.
     "#\n"
     "# ARIN WHOIS data and services are subject to the Terms of Use\n"
     "#\n"
     "\n"
     "NetRange:       [[174.0.0.0]] - 174.7.255.255\n"
     "CIDR:           [[174.0.0.0/13]]\n"
     "NetName:        [[SHAW-COMM]]\n"
     "NetHandle:      NET-174-0-0-0-1\n"
     "OriginAS:       [[AS6327]]\n"
     "Organization:   Shaw Communications Inc. (SHAWC)\n"
     "\n"
     "OrgName:        Shaw Communications Inc.\n"
     "OrgId:          [[SHAWC]]\n"
     "\n"
     "OrgTechHandle: ZS15-ARIN\n"
     "nic-hdl:        ZS15-ARIN\n"
     "admin-c:        ZS15-ARIN\n"},
    {"a NetRange line alone for ARIN", Rir::Arin, "NetRange:       [[8.0.0.0]] - 8.255.255.255\n"},
    {"an APNIC answer", Rir::Apnic,
     "% [whois.apnic.net]\n"
     "% Whois data copyright terms    http://www.apnic.net/db/dbcopyright.html\n"
     "\n"
     "inetnum:        [[171.8.0.0 - 171.15.255.255]]\n"
     "netname:        CHINANET-HA\n"
     "admin-c:        [[CH93-AP]]\n"
     "tech-c:         [[HC6-AP]]\n"
     "mnt-by:         APNIC-HM\n"
     "source:         APNIC\n"
     "\n"
     "person:         Chinanet Hostmaster\n"
     "nic-hdl:        [[CH93-AP]]\n"
     "source:         APNIC\n"
     "\n"
     "route:          171.8.0.0/13\n"
     "origin:         [[AS4134]]\n"
     "source:         APNIC\n"
     "\n"
     "aut-num:        [[AS4134]]\n"
     "org:            ORG-CT1-AP\n"
     "source:         APNIC\n"},
    {"a LACNIC answer known by its WHOIS host", Rir::Lacnic,
     "% Joint Whois - whois.lacnic.net\n"
     "%  This server accepts single ASN, IPv4 or IPv6 queries\n"
     "\n"
     "inetnum:     200.44.0.0/16\n"
     "aut-num:     [[AS8048]]\n"
     "owner-c:     LUM\n"
     "tech-c:      LUM\n"
     "\n"
     "nic-hdl:     [[LUM]]\n"
     "person:      CANTV GSR\n"},
    {"an AFRINIC answer", Rir::Afrinic,
     "% This is the AfriNIC Whois server.\n"
     "\n"
     "inetnum:        [[66.18.70.0 - 66.18.70.255]]\n"
     "netname:        SENTECH-ISP9-ZA\n"
     "admin-c:        TC55-AFRINIC\n"
     "tech-c:         SN42-AFRINIC\n"
     "mnt-by:         AFRINIC-JM7-MNT\n"
     "source:         AFRINIC # Filtered\n"
     "parent:         66.18.64.0 - 66.18.95.255\n"
     "\n"
     "person:         Jack Malebatsa\n"
     "nic-hdl:        [[JM7-AFRINIC]]\n"
     "source:         AFRINIC # Filtered\n"
     "\n"
     "inet6num:       [[2c0f:f000::/32]]\n"
     "source:         AFRINIC\n"},
    {"mixed sources linked section by section", Rir::Ripe,
     // Up to the line before APNIC's first source line, RIPE's table and page;
     // from it on, APNIC's (which does not link mnt-by).
     "% This is the RIPE Database query service.\n"
     "\n"
     "inetnum:        [[ripe|193.0.0.0 - 193.0.7.255]]\n"
     "mnt-by:         [[ripe|RIPE-NCC-MNT]]\n"
     "source:         RIPE\n"
     "\n"
     "inetnum:        [[ripe|202.12.28.0 - 202.12.29.255]]\n"
     "mnt-by:         [[ripe|APNIC-HM]]\n"
     "source:         APNIC\n"
     "\n"
     "aut-num:        [[apnic|AS4608]]\n"
     "mnt-by:         APNIC-HM\n"
     "source:         APNIC\n"
     "\n"
     "aut-num:        [[apnic|AS3333]]\n"
     "mnt-by:         RIPE-NCC-MNT\n"
     "source:         RIPE\n"},
    {"RIPE-NONAUTH closes the section and leaves the rest plain", Rir::Ripe,
     // The object whose source line says RIPE-NONAUTH still belongs to the RIPE
     // section (its source line comes last); from that line on nothing names
     // or betrays a registry.
     "route:          [[193.0.0.0/21]]\n"
     "origin:         [[AS3333]]\n"
     "source:         RIPE\n"
     "\n"
     "route:          [[12.0.0.0/8]]\n"
     "origin:         [[AS7018]]\n"
     "mnt-by:         [[EXAMPLE-MNT]]\n"
     "source:         RIPE-NONAUTH\n"
     "\n"
     "route:          13.0.0.0/8\n"
     "origin:         AS7018\n"
     "source:         RIPE-NONAUTH\n"
     "\n"
     "% This query was served by the RIPE Database Query Service version 1.107\n"},
    {"the rest after RIPE-NONAUTH linked when a registry is detected in it", Rir::Ripe,
     "aut-num:        [[AS3333]]\n"
     "source:         RIPE\n"
     "source:         RIPE-NONAUTH\n"
     "aut-num:        [[AS7018]]\n"
     "mnt-by:         [[RIPE-NCC-RPSL-MNT]]\n"},
};
// The last argument makes each test's name from its case. gtest refuses duplicate names within a
// suite, so two cases must not yield the same one.
INSTANTIATE_TEST_SUITE_P(Answers, InsertRegistryLinksIn, ::testing::ValuesIn(ANSWERS),
                         case_name<LinkCase>);

// A coloured line begins with an escape sequence instead of its key, so a pattern tied to the
// start of the line does not see the key. Here that hides the inetnum and admin-c lines from the
// link patterns and the source line from the section walk.
TEST(InsertRegistryLinks, LeavesLinesTheServerColouredUnlinked) {
  const std::string answer =
      "\x1b[1;36minetnum:\x1b[0m        151.99.187.0 - 151.99.187.255\n"
      "\x1b[1;36madmin-c:\x1b[0m        INAS1-RIPE\n"
      "tech-c:         INAS1-RIPE\n"
      "\x1b[1;36msource:\x1b[0m         RIPE\n";
  // The coloured source line is no source line either, so the RIPE banner
  // word in the maintainer decides.
  const std::string with_banner = answer + "mnt-by:         RIPE-NCC-HM-MNT\n";
  // With the maintainer line added, RIPE is detected, and only the two uncoloured lines get links.
  // The same handle INAS1-RIPE is thus plain under admin-c and linked under tech-c.
  EXPECT_EQ(insert_registry_links(with_banner),
            expand_links("\x1b[1;36minetnum:\x1b[0m        151.99.187.0 - 151.99.187.255\n"
                         "\x1b[1;36madmin-c:\x1b[0m        INAS1-RIPE\n"
                         "tech-c:         [[INAS1-RIPE]]\n"
                         "\x1b[1;36msource:\x1b[0m         RIPE\n"
                         "mnt-by:         [[RIPE-NCC-HM-MNT]]\n",
                         Rir::Ripe));
  // Without the maintainer line no registry is found: the "-RIPE" ending of a handle is not
  // enough, so even the uncoloured tech-c line stays plain.
  EXPECT_EQ(insert_registry_links(answer), answer);
}

// Detection runs before the line ends are touched, and a text that fails it is returned as it
// came. That order keeps "\r\n" and a missing final line feed intact here.
TEST(InsertRegistryLinks, TextWithoutRegistryComesBackByteForByte) {
  // The inputs are a domain answer with "\r\n" ends, a lone "\r" at the end, an empty text, line
  // feeds alone, and an object whose source, RADB, is outside the five registries.
  for (const std::string text :
       {"Domain Name: EXAMPLE.COM\r\nRegistrar: X\r\n", "no final line feed\r", "", "\n\n",
        "aut-num:        AS1\r\nsource:         RADB"}) {
    // An added final "\n" or a dropped "\r" would fail this as surely as a stray link.
    EXPECT_EQ(insert_registry_links(text), text);
  }
}

// Linking promises single "\n" ends, including one after the last line, whether or not the input
// had it.
TEST(InsertRegistryLinks, NormalisesLineEndsWhenLinking) {
  // The blank line "\r\n" shrinks to "\n" and stays a line of its own, and "remarks: end" gains
  // the line feed it lacked.
  EXPECT_EQ(insert_registry_links("source: RIPE\r\naut-num: AS1\r\n\r\nremarks: end"),
            expand_links("source: RIPE\naut-num: [[AS1]]\n\nremarks: end\n", Rir::Ripe));
  // A detected registry normalises even where nothing matches.
  EXPECT_EQ(insert_registry_links("% APNIC WHOIS Database\r\n% no entries"),
            "% APNIC WHOIS Database\n% no entries\n");
}

// The patterns are applied one after another, and white space after a
// name may run over a line end: a value can then be taken from the start
// of the next line, after that line's own pattern (earlier in the table)
// has linked it, or instead of it (later in the table).
TEST(InsertRegistryLinks, ValuesRunningOntoTheNextLineAreLinkedPatternAfterPattern) {
  // The results show the order CIDR, OrgId, NetName. "OrgId: ORG-1" is linked first, then the
  // empty NetName above it takes the "O", as the value stops at the first small letter. "CIDR" is
  // all capitals, so the empty OrgId takes the whole word, after the prefix on that line was
  // linked. In the last pair OrgId takes the "N" first; the line then no longer starts with
  // "NetName:", and X stays plain.
  EXPECT_EQ(insert_registry_links("NetName:\nOrgId: ORG-1\nOrgId:\nCIDR: 1.2.3.0/24\n"
                                  "OrgId:\nNetName: X\nsource: ARIN\n"),
            expand_links("NetName:\n[[O]]rgId: [[ORG-1]]\nOrgId:\n[[CIDR]]: [[1.2.3.0/24]]\n"
                         "OrgId:\n[[N]]etName: X\nsource: ARIN\n",
                         Rir::Arin));
  EXPECT_EQ(insert_registry_links("aut-num:\n   AS1\ninetnum: 1.2.3.4\n -\n 1.2.3.9\nsource: RIPE"),
            expand_links("aut-num:\n   [[AS1]]\ninetnum: [[1.2.3.4\n -\n 1.2.3.9]]\nsource: RIPE\n",
                         Rir::Ripe));
}

// The addresses are spelled out here in full, so this check does not lean on expand_links.
TEST(InsertRegistryLinks, KeepsTheVisibleTextAndIsIdempotent) {
  // The source line that names ARIN cuts the text in two: the first two objects go to RIPE's page
  // and the NetRange line to ARIN's.
  const std::string answer =
      "inet6num:       2001:db8::/32\n"
      "as-block:       AS3209 - AS3353\n"
      "source:         RIPE\n"
      "source:         ARIN\n"
      "NetRange:       1.0.0.0 - 1.0.0.255\n";
  // The input already has single line ends, so the visible text can be compared with it directly.
  const std::string linked = insert_registry_links(answer);
  const auto parsed = parse_links(linked);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->visible, answer);
  // One link comes from each object line; the two source lines give none. The size is asserted
  // because the lines below index into the list.
  ASSERT_EQ(parsed->links.size(), 3u);
  EXPECT_EQ(parsed->links[0].url,
            "https://apps.db.ripe.net/db-web-ui/query?searchtext=2001%3Adb8%3A%3A%2F32");
  EXPECT_EQ(parsed->links[1].url,
            "https://apps.db.ripe.net/db-web-ui/query?searchtext=AS3209%20-%20AS3353");
  EXPECT_EQ(parsed->links[2].url, "https://search.arin.net/rdap/?query=1.0.0.0");
  // A second pass must find the same sections but no new values, because a linked value now starts
  // with an escape sequence where the patterns expect the value itself.
  EXPECT_EQ(insert_registry_links(linked), linked);
}

// Shapes that lead the one walk into its corners, each held to the reading
// that cuts the sections first and applies the patterns in turn: lines
// whose registry is learnt only later, values running onto the next
// lines there, lines that repeat, alternate or never repeat (so that the
// memory of matches stops looking and starts again), and pieces handed on
// between them.
TEST(InsertRegistryLinks, OneWalkLinksAsSectionsThenPatternsDo) {
  std::string unique_then_repeated = "% This is the RIPE Database query service.\n";
  for (int i = 0; i < 3000; ++i) {
    unique_then_repeated +=
        "admin-c: AC" + std::to_string(i) + "-RIPE\nmnt-by: MNT-" + std::to_string(i) + "\n";
  }
  for (int i = 0; i < 3000; ++i) {
    unique_then_repeated += "admin-c: AC1-RIPE\nmnt-by: MNT-" + std::to_string(i % 3) + "\n";
  }
  unique_then_repeated += "source: RIPE\n";
  std::string alternating;
  for (int i = 0; i < 2000; ++i) {
    alternating += i % 2 == 0 ? "inetnum: 1.0.0.0 - 1.0.0.255\nadmin-c: AB1-RIPE\nsource: RIPE\n\n"
                              : "inetnum: 1.0.1.0 - 1.0.1.255\nadmin-c: AB1-AP\nsource: APNIC\n\n";
  }
  const std::string cases[] = {
      unique_then_repeated,
      alternating,
      // Lines before the first known source wait for it; so do those after
      // a source outside the five, until the next known one or the end.
      "aut-num: AS1\norigin: AS2\nsource: RIPE-NONAUTH\nnic-hdl: X-1\n\nsource: APNIC\n"
      "nic-hdl: Y-1\nsource: NONE\ntech-c: Z-1\n% whois.apnic.net\n",
      "aut-num:\n  AS1\ninetnum: 1.2.3.4\n-\n5.6.7.8\nsource: RIPE\nadmin-c:\nAB-1\nsource: "
      "APNIC\n",
      "source: RIPE-NONAUTH\naut-num:\n AS5\nsource: ARIN\nNetName:\nOrgId: ORG-1\n",
      "NetName:\nOrgId: ORG-1\nsource: ARIN\nOrgId:\nCIDR: 1.2.3.0/24\nsource: RIPE\norigin: AS1\n",
      "aut-num: AS1\r\nsource: RIPE\r\n\r\norigin:\r\n AS2\r\nsource: APNIC\r",
  };
  for (const std::string& answer : cases) {
    const std::string expected = testing_only::insert_registry_links_section_by_section(answer);
    EXPECT_EQ(insert_registry_links(answer), expected) << answer.substr(0, 80);
    for (const size_t piece_bytes : {size_t{1}, size_t{300}}) {
      std::string text = answer;
      std::string joined;
      ASSERT_TRUE(insert_registry_links_in_pieces(
          text, [&joined](std::string_view piece) { joined += piece; }, piece_bytes));
      EXPECT_EQ(joined, expected) << answer.substr(0, 80) << ", pieces of " << piece_bytes;
    }
  }
}

// The text between the link and colour stages is never held whole: pieces
// are handed over at about their size, however few links the lines hold.
TEST(InsertRegistryLinks, HandsOverPiecesOfAboutTheirSize) {
  std::string answer = "source: RIPE\n";
  for (int i = 0; i < 20000; ++i) {
    answer += i % 1000 == 0 ? "admin-c: AB1-RIPE\n" : "descr:          line without a link\n";
  }
  constexpr size_t PIECE_BYTES = 4096;
  size_t largest = 0;
  std::string joined;
  ASSERT_TRUE(insert_registry_links_in_pieces(
      answer,
      [&](std::string_view piece) {
        largest = std::max(largest, piece.size());
        joined += piece;
      },
      PIECE_BYTES));
  EXPECT_LE(largest, PIECE_BYTES + 200);
  EXPECT_EQ(joined, testing_only::insert_registry_links_section_by_section(answer));
}

}  // namespace
}  // namespace regscope
