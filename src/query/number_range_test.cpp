#include "query/number_range.hpp"

#include <gtest/gtest.h>

namespace regscope {
namespace {

std::string described(const std::optional<NumberRange>& range) {
  return range ? range->describe() : "none";
}

TEST(ParseAsNumber, AsOrNotAndDigitsWithin32Bits) {
  const struct {
    const char* text;
    std::optional<uint32_t> number;
  } cases[] = {
      {"AS64496", 64496},
      {"as64496", 64496},
      {"aS1", 1},
      {"64496", 64496},
      {"AS0", 0},
      {"AS4294967295", 4294967295u},
      {"AS4294967296", std::nullopt},
      {"AS", std::nullopt},
      {"", std::nullopt},
      {"ASN64496", std::nullopt},
      {"AS 64496", std::nullopt},
      {" AS64496", std::nullopt},
      {"AS64496 ", std::nullopt},
      {"AS+1", std::nullopt},
      {"AS-1", std::nullopt},
      {"AS1.5", std::nullopt},
      {"AS00000000001", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_as_number(c.text), c.number) << c.text;
}

TEST(ParseAsRange, OneNumberOrTwoInOrder) {
  const struct {
    const char* text;
    const char* range;
  } cases[] = {
      {"264605-265628", "AS264605 - AS265628"},
      {"AS1 - AS1876", "AS1 - AS1876"},
      {"as1-AS2", "AS1 - AS2"},
      {"64496", "AS64496"},
      {" AS64496 ", "AS64496"},
      {"5-5", "AS5"},
      {"5-4", "none"},
      {"1-4294967296", "none"},
      {"1-", "none"},
      {"-1", "none"},
      {"1-2-3", "none"},
      {"AS1 AS2", "none"},
      {"", "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(described(parse_as_range(c.text)), c.range) << c.text;
}

TEST(ParseAddressRange, AnAddressAPrefixOrTwoAddresses) {
  const struct {
    const char* text;
    const char* range;
  } cases[] = {
      {"192.0.2.1", "192.0.2.1/32"},
      {"192.0.2.0/24", "192.0.2.0/24"},
      {"192.0.2.77/24", "192.0.2.0/24"},
      {"192.0.2.0/024", "192.0.2.0/24"},
      {"0.0.0.0/0", "0.0.0.0/0"},
      {"2001:DB8:0::1", "2001:db8::1/128"},
      {"2001:db8::/32", "2001:db8::/32"},
      {"2400:0:0:0:0:0:0:0/12", "2400::/12"},
      {"192.0.2.0-192.0.2.9", "192.0.2.0 - 192.0.2.9"},
      {"192.0.2.0 - 192.0.2.255", "192.0.2.0/24"},
      {"2001:db8:: - 2001:db8::fe", "2001:db8:: - 2001:db8::fe"},
      // What is no address or range.
      {"", "none"},
      {"192.0.2", "none"},
      {"192.0.2.1/", "none"},
      {"192.0.2.1/-1", "none"},
      {"192.0.2.1/33", "none"},
      {"192.0.2.1/0024", "none"},
      {"2001:db8::/129", "none"},
      {"192.0.2.1/2x", "none"},
      {"192.0.2.1 ", "none"},
      {"example.com", "none"},
      {"9.0.0.0 - 8.0.0.0", "none"},
      {"1.0.0.0 - 2001:db8::", "none"},
      {"192.0.2.0 - 192.0.2.9 - 192.0.2.10", "none"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(described(parse_address_range(c.text)), c.range) << c.text;
  }
}

TEST(NumberRange, ContainsOnlyWholeBlocksOfItsKind) {
  const struct {
    const char* outer;
    const char* inner;
    bool contained;
  } cases[] = {
      {"192.0.0.0/8", "192.0.2.1", true},
      {"192.0.0.0/16", "192.0.2.0/24", true},
      {"192.0.2.0/24", "192.0.0.0/16", false},
      {"192.0.2.0/25", "192.0.2.128", false},
      {"192.0.2.128/25", "192.0.2.200", true},
      {"192.0.2.0 - 192.0.2.255", "192.0.2.255", true},
      {"0.0.0.0/0", "198.51.100.7", true},
      {"2001:db8::/32", "2001:db8:1::/48", true},
      {"2001:db8::/32", "2001:db9::1", false},
      {"2001:db8:1000::/36", "2001:db8:1fff::1", true},
      {"2001:db8:1000::/36", "2001:db8:2000::1", false},
      // The same bits in another family are other numbers.
      {"2001:db8::/32", "192.0.2.1", false},
      {"192.0.2.0/24", "::c000:201", false},
  };
  for (const auto& c : cases) {
    const auto outer = parse_address_range(c.outer);
    const auto inner = parse_address_range(c.inner);
    ASSERT_TRUE(outer && inner) << c.outer << " " << c.inner;
    EXPECT_EQ(outer->contains(*inner), c.contained) << c.outer << " " << c.inner;
  }
  // 192.0.2.0 is 3221225984 as a number.
  EXPECT_FALSE(parse_address_range("192.0.2.0/24")->contains(*parse_as_range("3221225984")));
}

TEST(NumberRange, PrefixLengthAndSpan) {
  EXPECT_EQ(parse_address_range("192.0.2.0/24")->prefix_length(), 24);
  EXPECT_EQ(parse_address_range("2001:db8::1")->prefix_length(), 128);
  EXPECT_EQ(parse_address_range("192.0.2.0 - 192.0.2.9")->prefix_length(), std::nullopt);
  EXPECT_EQ(parse_as_range("1-2")->prefix_length(), std::nullopt);
  EXPECT_LT(parse_address_range("192.0.2.0/25")->span(),
            parse_address_range("192.0.2.0/24")->span());
  EXPECT_LT(parse_as_range("10-20")->span(), parse_as_range("1-12")->span());
  EXPECT_EQ(parse_as_range("264605-265628")->first_number(), 264605u);
  EXPECT_EQ(parse_as_range("264605-265628")->last_number(), 265628u);
}

TEST(NumberRange, TextFormRoundTrips) {
  for (const auto& range :
       {parse_address_range("192.0.2.0 - 192.0.2.9"), parse_address_range("2400::/12"),
        parse_as_range("1-1876"), parse_address_range("0.0.0.0/0"), parse_address_range("::/0")}) {
    ASSERT_TRUE(range);
    EXPECT_EQ(range_from_text(to_text(*range)), range) << to_text(*range);
  }
  EXPECT_EQ(to_text(*parse_as_range("1-1876")), "asn 1 1876");
  EXPECT_EQ(to_text(*parse_address_range("192.0.2.0/24")), "ipv4 192.0.2.0 192.0.2.255");
  for (const std::string_view text :
       {"", "ipv4 1.0.0.0", "ipv4 2.0.0.0 1.0.0.0", "ipv5 1.0.0.0 1.0.0.1", "asn 1 x",
        "ipv6 1.0.0.0 1.0.0.1", "ipv4 1.0.0.0 ::1", "asn 2 1", "asn 1 2 3"}) {
    EXPECT_EQ(range_from_text(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace regscope
