#include "text/idna.hpp"

#include <gtest/gtest.h>

namespace regscope {
namespace {

// Beside the typed queries of ToAsciiQuery: the names RDAP and the --json
// fields hand over, ASCII ones among them. A case with a reason is refused.
TEST(ToAsciiDomain, ConvertsEveryLabelOrGivesLibidn2sReason) {
  const struct {
    std::string name;
    const char* ascii;
    const char* reason = "";
  } cases[] = {
      {"NS1.Bücher.example", "ns1.xn--bcher-kva.example"},
      {"Example.COM", "example.com"},
      {"XN--BCHER-KVA.DE", "xn--bcher-kva.de"},
      {"_dmarc.bücher.de", "_dmarc.xn--bcher-kva.de"},
      {"ü.de.", "xn--tda.de."},
      {"xn--zz.bücher.de", "", "string contains invalid punycode data"},
      {"☃.com", "", "string contains a disallowed character"},
      {"foo bär.de", "", "A-label roundtrip failed"},
      {"-ripe", "", "string start/ends with forbidden hyphen"},
      {std::string("\xc3\xbc\0.de", 6), "", "string contains a NUL byte"},
  };
  for (const auto& c : cases) {
    auto ascii = to_ascii_domain(c.name);
    if (*c.reason == '\0') {
      ASSERT_TRUE(ascii) << c.name << ": " << ascii.error().message;
      EXPECT_EQ(ascii.value(), c.ascii) << c.name;
      continue;
    }
    ASSERT_FALSE(ascii) << c.name;
    EXPECT_EQ(ascii.error().message, c.reason) << c.name;
    EXPECT_EQ(ascii.error().cause.rfind("idn2 error ", 0), 0u) << ascii.error().cause;
  }
}

}  // namespace
}  // namespace regscope
