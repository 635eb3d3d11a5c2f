// Properties of the link stage over real registry answers, read in place
// from the shared fixtures: the links add nothing visible, every link leads
// to its own text, and the stage is idempotent.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fixture/shared_fixtures.hpp"
#include "hyperlink/registry_detection.hpp"
#include "hyperlink/registry_links.hpp"
#include "hyperlink/registry_url.hpp"
#include "support/link_test_support.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

namespace fs = std::filesystem;
using test_support::normalize_line_ends;
using test_support::parse_links;
using test_support::percent_decode;

std::vector<fs::path> fixture_files() {
  return test_support::shared_fixture_files("whois");
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// The registry whose query page the URL opens, and the encoded value.
std::optional<std::string_view> encoded_value(std::string_view url) {
  for (const Rir rir : ALL_RIRS) {
    const std::string prefix = registry_query_prefix(rir);
    if (starts_with(url, prefix)) return url.substr(prefix.size());
  }
  return std::nullopt;
}

class RegistryLinksFixture : public ::testing::TestWithParam<fs::path> {};

TEST_P(RegistryLinksFixture, LinksAddNothingVisibleLeadToTheirTextAndAreStable) {
  const std::string input = read_file(GetParam());
  const std::string linked = insert_registry_links(input);

  const auto parsed = parse_links(linked);
  ASSERT_TRUE(parsed) << "malformed link";
  const std::string expected_visible = detect_rir(input) ? normalize_line_ends(input) : input;
  EXPECT_EQ(parsed->visible, expected_visible);

  for (const auto& link : parsed->links) {
    const auto encoded = encoded_value(link.url);
    ASSERT_TRUE(encoded) << "not a registry page: " << link.url;
    EXPECT_EQ(percent_decode(*encoded), link.text) << link.url;
  }

  EXPECT_EQ(insert_registry_links(linked), linked);
}

// The one walk through the lines links as cutting the answer into its
// sections first and applying each section's patterns in turn does, with
// either kind of line end.
TEST_P(RegistryLinksFixture, OneWalkLinksAsSectionsThenPatternsDo) {
  const std::string input = read_file(GetParam());
  std::string crlf;
  for (const char c : input) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  for (const std::string& answer : {input, crlf}) {
    EXPECT_EQ(insert_registry_links(answer),
              testing_only::insert_registry_links_section_by_section(answer));
  }
}

INSTANTIATE_TEST_SUITE_P(SharedWhoisFixtures, RegistryLinksFixture,
                         ::testing::ValuesIn(fixture_files()),
                         [](const ::testing::TestParamInfo<fs::path>& param_info) {
                           std::string name = param_info.param.stem().string();
                           std::replace_if(
                               name.begin(), name.end(),
                               [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
                               '_');
                           return name;
                         });

// Without the shared folder the suite above has no cases; this says why.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RegistryLinksFixture);

TEST(RegistryLinksFixtures, AreThere) {
  REGSCOPE_REQUIRE_SHARED_FIXTURES();
  // An empty suite would pass without checking anything.
  EXPECT_FALSE(fixture_files().empty());
}

}  // namespace
}  // namespace regscope
