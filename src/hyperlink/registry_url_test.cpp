/*
 * Compares complete query addresses with literal strings, one for each of the five registries,
 * then checks the bare prefix by itself. A changed host, path or query key in the registry table
 * therefore shows up here.
 */
#include "hyperlink/registry_url.hpp"

#include <gtest/gtest.h>

#include <string>

namespace regscope {
namespace {

using testing_only::registry_url;

struct UrlCase {
  Rir rir;
  std::string value;
  std::string url;
};

class RegistryUrl : public testing::TestWithParam<UrlCase> {};

TEST_P(RegistryUrl, PointsAtTheRegistrysQueryPage) {
  EXPECT_EQ(registry_url(GetParam().rir, GetParam().value), GetParam().url);
}

// The values also exercise the encoding: "/" becomes %2F, ":" becomes %3A and a space becomes %20,
// while digits, letters, "." and "-" stay as they are.
INSTANTIATE_TEST_SUITE_P(
    EachRegistry, RegistryUrl,
    testing::Values(
        UrlCase{Rir::Ripe, "AS3269", "https://apps.db.ripe.net/db-web-ui/query?searchtext=AS3269"},
        UrlCase{Rir::Arin, "174.0.0.0/13", "https://search.arin.net/rdap/?query=174.0.0.0%2F13"},
        UrlCase{Rir::Apnic, "2001:db8::/32",
                "https://wq.apnic.net/apnic-bin/whois.pl?searchtext=2001%3Adb8%3A%3A%2F32"},
        UrlCase{Rir::Lacnic, "AS8048", "https://query.milacnic.lacnic.net/home?searchtext=AS8048"},
        UrlCase{Rir::Afrinic, "66.18.70.0 - 66.18.70.255",
                "https://afrinic.net/whois?searchtext=66.18.70.0%20-%2066.18.70.255"}));

TEST(RegistryQueryPrefix, EndsWithTheQueryKeyAndEquals) {
  EXPECT_EQ(registry_query_prefix(Rir::Arin), "https://search.arin.net/rdap/?query=");
  // An empty value adds nothing after the "=".
  EXPECT_EQ(registry_url(Rir::Ripe, ""), registry_query_prefix(Rir::Ripe));
}

}  // namespace
}  // namespace regscope
