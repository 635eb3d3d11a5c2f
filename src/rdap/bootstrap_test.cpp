/*
 * Checks that a registry's JSON is parsed into services and that a lookup finds the right one by
 * the rule for its kind of object. Names, addresses and AS numbers are looked up in one sample
 * registry, and entity handles in another whose services have a third array. Queries go through
 * the same classification as a real lookup, so these tests depend on it too.
 */
#include "rdap/bootstrap.hpp"
#include "support/parsed_query.hpp"

#include <gtest/gtest.h>

namespace regscope {
namespace {

// Ranges overlap on purpose, with the wider ones listed first, so taking the first match would
// give wrong answers. The entries 7, "x-y" and "10-5" are not usable, and must be passed over
// without losing the good entries beside them.
const char* const REGISTRY = R"({
  "version": "1.0",
  "services": [
    [["com", "NET"], ["https://rdap.example.com/", "http://rdap.example.com/"]],
    [["example"], ["https://rdap.example/"]],
    [["sub.example"], ["https://sub.rdap.example/"]],
    [["192.0.0.0/8", 7, "198.51.100.0/24"], ["https://wide.example/"]],
    [["192.0.0.0/16"], ["https://narrow.example/"]],
    [["2001:db8::/32"], ["https://v6.example/"]],
    [["64496-64511"], ["https://block.example/"]],
    [["64500"], ["https://single.example/"]],
    [["65536-65551", "x-y", "10-5"], ["https://other.example/"]]
  ]
})";

// Gives the first URL of the service found, or "none" when the list is empty, so that a miss fits
// in the same table as a hit.
std::string first_url(std::string_view object) {
  auto services = parse_bootstrap(REGISTRY);
  EXPECT_TRUE(services.ok());
  const auto urls =
      find_service(services.value(), classify_rdap_query(test_support::parsed(object)));
  return urls.empty() ? std::string("none") : urls.front();
}

TEST(FindService, EachKindByItsRule) {
  struct Case {
    const char* object;
    const char* url;
  };
  const Case cases[] = {
      {"example.com", "https://rdap.example.com/"},
      {"www.example.com", "https://rdap.example.com/"},
      {"EXAMPLE.NET", "https://rdap.example.com/"},  // entries compare in any case
      {"a.example", "https://rdap.example/"},
      {"x.sub.example", "https://sub.rdap.example/"},  // the longest run of labels
      {"sub.example", "https://sub.rdap.example/"},
      {"example.org", "none"},
      {"com.invalid", "none"},
      {"192.0.2.1", "https://narrow.example/"},  // the /16 beats the /8
      {"192.1.0.1", "https://wide.example/"},
      {"192.0.0.0/15", "https://wide.example/"},  // wider than the /16
      {"198.51.100.0/25", "https://wide.example/"},
      {"203.0.113.1", "none"},
      {"2001:db8::1", "https://v6.example/"},
      {"2001:db9::1", "none"},
      {"AS64496", "https://block.example/"},
      {"AS64511", "https://block.example/"},
      {"AS64495", "none"},
      {"AS64512", "none"},
      {"AS64500", "https://single.example/"},  // the narrowest range holding it
      {"AS65551", "https://other.example/"},
  };
  for (const auto& c : cases) EXPECT_EQ(first_url(c.object), c.url) << c.object;
}

// The caller gets the URLs as the registry lists them, neither sorted nor cut to the first.
TEST(FindService, AllUrlsOfTheServiceInOrder) {
  auto services = parse_bootstrap(REGISTRY);
  ASSERT_TRUE(services.ok());
  EXPECT_EQ(
      find_service(services.value(), classify_rdap_query(test_support::parsed("example.com"))),
      (std::vector<std::string>{"https://rdap.example.com/", "http://rdap.example.com/"}));
}

// IANA's object-tag registry (RFC 8521): maintainers, tags, URLs.
const char* const OBJECT_TAGS = R"({
  "version": "1.0",
  "services": [
    [["hostmaster@arin.net"], ["ARIN"], ["https://rdap.arin.net/registry/", "http://rdap.arin.net/registry/"]],
    [["rdap@ripe.net"], ["RIPE"], ["https://rdap.db.ripe.net/"]],
    [["x@example.net"], ["FRNIC", 5], ["https://rdap.nic.fr/"]]
  ]
})";

// The part after the last "-" is tried first, then the one before. In ARIN-HOSTMASTER the last
// part is no listed tag, so ARIN is used; in RIPE-ARIN both are listed and the last one wins. The
// number beside "FRNIC" does not keep that tag from being found.
TEST(FindService, EntitiesByTheObjectTagOfTheirHandle) {
  auto services = parse_bootstrap(OBJECT_TAGS);
  ASSERT_TRUE(services.ok());
  struct Case {
    const char* handle;
    const char* url;
  };
  const Case cases[] = {
      {"HOSTMASTER-ARIN", "https://rdap.arin.net/registry/"},
      {"ARIN-HOSTMASTER", "https://rdap.arin.net/registry/"},  // no tag after: the one before
      {"PETSI-ARIN", "https://rdap.arin.net/registry/"},
      {"WA2477-RIPE", "https://rdap.db.ripe.net/"},
      {"wa2477-ripe", "https://rdap.db.ripe.net/"},  // tags compare in any case
      {"RAR939-FRNIC", "https://rdap.nic.fr/"},
      {"ORG-IYCS4-RIPE", "https://rdap.db.ripe.net/"},
      {"X-APNIC", "none"},
      {"RIPE-ARIN", "https://rdap.arin.net/registry/"},  // the tag after the last "-" first
      {"RIPE", "none"},                                  // no tag at all
  };
  for (const auto& c : cases) {
    // The type is given outright, so a handle is looked up as an entity whatever else its text
    // could be taken for.
    auto query = classify_rdap_query(test_support::parsed(c.handle), RdapType::Entity);
    ASSERT_TRUE(query.ok()) << c.handle;
    const auto urls = find_service(services.value(), query.value());
    EXPECT_EQ(urls.empty() ? std::string("none") : urls.front(), c.url) << c.handle;
  }
}

// One malformed service fails the whole file, unlike a single bad entry inside a service, which is
// passed over.
TEST(ParseBootstrap, ErrorsSayWhatIsWrong) {
  struct Case {
    const char* json;
    const char* cause;
  };
  const Case cases[] = {
      {"", "not JSON"},
      {"{\"services\": [", "not JSON"},
      {"[]", "not a JSON object"},
      {"{}", "no \"services\" array"},
      {"{\"services\": {}}", "no \"services\" array"},
      {"{\"services\": [[[\"com\"]]]}", "a service is not a pair of arrays"},
      {"{\"services\": [[\"com\", [\"https://x/\"]]]}", "a service is not a pair of arrays"},
  };
  for (const auto& c : cases) {
    const auto result = parse_bootstrap(c.json);
    ASSERT_FALSE(result.ok()) << c.json;
    EXPECT_EQ(result.error(),
              (Error{"Invalid bootstrap registry", c.cause, ErrorKind::InvalidAnswer}))
        << c.json;
  }
  // A registry with no services is valid: it parses to an empty list and not to an error.
  const auto empty = parse_bootstrap("{\"services\": []}");
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty.value().empty());
}

}  // namespace
}  // namespace regscope
