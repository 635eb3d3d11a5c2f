/*
 * Pins which queries are converted, which stay as typed and which are refused, along with the
 * exact error text. Each test walks a table of cases through to_ascii_query, so a new case is one
 * more row.
 */
#include "main/idn_query.hpp"

#include <gtest/gtest.h>

namespace regscope {
namespace {

TEST(ToAsciiQuery, ConvertsNamesByUts46) {
  const struct {
    const char* typed;
    const char* sent;
  } cases[] = {
      {"bücher.de", "xn--bcher-kva.de"},
      // Mapped before conversion: capitals, full width, other full stops.
      {"BÜCHER.DE", "xn--bcher-kva.de"},
      {"Bücher.De", "xn--bcher-kva.de"},
      {"ｅｘａｍｐｌｅ．ｃｏｍ", "example.com"},
      {"bücher。de", "xn--bcher-kva.de"},
      // Non-transitional: ß and ς are letters of their own, not "ss" and "σ".
      {"faß.de", "xn--fa-hia.de"},
      {"ςόλος.gr", "xn--wxaihc1c.gr"},
      // IDN top-level domains.
      {"пример.рф", "xn--e1afmkfd.xn--p1ai"},
      {"例子.中国", "xn--fsqu00a.xn--fiqs8s"},
      {"nic.рф", "nic.xn--p1ai"},
      {"bücher.de.", "xn--bcher-kva.de."},
  };
  for (const auto& c : cases) {
    auto query = to_ascii_query(c.typed);
    ASSERT_TRUE(query) << c.typed << ": " << query.error().message;
    // The typed text must survive conversion, since error messages and the JSON document quote it.
    EXPECT_EQ(query.value().typed, c.typed);
    EXPECT_EQ(query.value().sent, c.sent) << c.typed;
    EXPECT_TRUE(query.value().converted()) << c.typed;
  }
}

TEST(ToAsciiQuery, LeavesEverythingElseAsTyped) {
  // The two company names hold bytes beyond ASCII, so only their white space keeps them from
  // conversion; the second uses U+3000, which a check for ASCII spaces would miss.
  const char* cases[] = {
      "example.com", "EXAMPLE.COM", "xn--bcher-kva.de", "192.0.2.1", "2001:db8::/32",
      "AS64496",     "NIC-HDL-RIPE", "-i origin AS64496", "Müller GmbH", "Müller\u3000GmbH",
      "",
  };
  for (const char* typed : cases) {
    auto query = to_ascii_query(typed);
    ASSERT_TRUE(query) << typed;
    EXPECT_EQ(query.value().sent, typed);
    EXPECT_FALSE(query.value().converted()) << typed;
  }
}

TEST(ToAsciiQuery, RefusesWhatCannotBeConvertedWithTheLibrarysReason) {
  const struct {
    // A std::string rather than a char pointer, so that the last case keeps its NUL: the length 7
    // counts b, two bytes of ü, the NUL and ".de".
    std::string typed;
    const char* reason;
  } cases[] = {
      {"-bücher.de", "string start/ends with forbidden hyphen"},
      {"ab--cü.com", "string contains forbidden two hyphens pattern"},
      {"⒈ü.com", "string contains a disallowed character"},
      {std::string(70, 'a') + "ü.de", "punycode encoded data will be too large"},
      {"b\xc3\xbc\xff.de", "string encoding error"},
      {std::string("b\xc3\xbc\0.de", 7), "string contains a NUL byte"},
  };
  for (const auto& c : cases) {
    auto query = to_ascii_query(c.typed);
    ASSERT_FALSE(query) << c.typed;
    // Concatenation keeps an embedded NUL, so the whole typed text is compared.
    EXPECT_EQ(query.error().message,
              "Cannot convert \"" + c.typed + "\" to an ASCII domain name: " + c.reason);
  }
}

}  // namespace
}  // namespace regscope
