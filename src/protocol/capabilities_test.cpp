/*
 * Pins down the text side of the negotiation without a network: how a probe answer is parsed, how
 * the record is printed for the log, which request bytes follow from it, and how a coloured answer
 * is recognised. The parse and request tests are tables whose case name is printed on failure.
 * Expected records are built with caps and compared field by field through the defaulted
 * operator==, so a case also fixes the fields it is not mainly about.
 */
#include "protocol/capabilities.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "protocol/negotiated_query.hpp"

namespace regscope {
namespace {

using Strings = std::vector<std::string>;

// Fills the record by position, so the arguments must follow the field order of
// ServerCapabilities. Swapping its two neighbouring bools, supports_markdown and supports_images,
// would still compile but change what the cases mean.
ServerCapabilities caps(bool color, Strings schemes, std::string version, bool markdown,
                        bool images, Strings formats) {
  return ServerCapabilities{color,  std::move(schemes), std::move(version), markdown,
                            images, std::move(formats)};
}

struct ParseCase {
  const char* name;
  std::string answer;
  ServerCapabilities expected;
};

// The defaults are expected wherever no line qualifies. That includes a prefix followed only by
// spaces: trimming removes the space that CAPABILITY_PREFIX ends with, so the line no longer
// matches. Otherwise the first token alone turns colour support on, even with no schemes listed,
// and "v1 markdown=true markdown=no" ends with Markdown off because the later token replaces the
// earlier one.
TEST(ParseCapabilities, ReadsTheFirstCapabilityLine) {
  const ServerCapabilities defaults;
  const ParseCase cases[] = {
      {"standard answer", "% This is a WHOIS server\nno match\n", defaults},
      {"empty", "", defaults},
      {"full line", "X-WHOIS-COLOR-SUPPORT: v1.1 schemes=S,mtf markdown=true images=png,jpeg\r\n",
       caps(true, {"S", "mtf"}, "v1.1", true, true, {"png", "jpeg"})},
      {"banner before and indented", "% banner\r\n\t  X-WHOIS-COLOR-SUPPORT: v2 schemes=a  \r\n",
       caps(true, {"a"}, "v2", false, false, {})},
      {"version token alone", "X-WHOIS-COLOR-SUPPORT: v1.1",
       caps(true, {}, "v1.1", false, false, {})},
      {"prefix without tokens", "X-WHOIS-COLOR-SUPPORT:   \n", defaults},
      {"prefix without its space", "X-WHOIS-COLOR-SUPPORT:v1.1 schemes=a\n", defaults},
      {"prefix in other letters", "x-whois-color-support: v1.1 schemes=a\n", defaults},
      {"empty list pieces", "X-WHOIS-COLOR-SUPPORT: v1 schemes=,a,,b,\n",
       caps(true, {"a", "b"}, "v1", false, false, {})},
      {"markdown not exactly true", "X-WHOIS-COLOR-SUPPORT: v1 markdown=TRUE\n",
       caps(true, {}, "v1", false, false, {})},
      {"markdown yes", "X-WHOIS-COLOR-SUPPORT: v1 markdown=yes\n",
       caps(true, {}, "v1", false, false, {})},
      {"images empty", "X-WHOIS-COLOR-SUPPORT: v1 images=\n",
       caps(true, {}, "v1", false, false, {})},
      {"images only commas", "X-WHOIS-COLOR-SUPPORT: v1 images=,\n",
       caps(true, {}, "v1", false, true, {})},
      {"repeated key overrides",
       "X-WHOIS-COLOR-SUPPORT: v1 schemes=a schemes=b,c markdown=true markdown=no\n",
       caps(true, {"b", "c"}, "v1", false, false, {})},
      {"unknown tokens ignored", "X-WHOIS-COLOR-SUPPORT: v9 colours=all schemes=x\n",
       caps(true, {"x"}, "v9", false, false, {})},
      {"only the first line counts",
       "X-WHOIS-COLOR-SUPPORT: v1 schemes=a\nX-WHOIS-COLOR-SUPPORT: v2 schemes=b markdown=true\n",
       caps(true, {"a"}, "v1", false, false, {})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_capabilities(c.answer), c.expected) << c.name;
  }
}

// Leading blanks and the trailing " \r" are gone from the result, and the second capability line
// is not looked at. The prefix is matched with case, so a lower-case header finds nothing.
TEST(FindCapabilityLine, TheFirstOneTrimmed) {
  EXPECT_EQ(find_capability_line("% x\r\n \tX-WHOIS-COLOR-SUPPORT: v1 schemes=a \r\n"
                                 "X-WHOIS-COLOR-SUPPORT: v2\n"),
            "X-WHOIS-COLOR-SUPPORT: v1 schemes=a");
  EXPECT_EQ(find_capability_line("% x\nx-whois-color-support: v1\n"), std::nullopt);
}

TEST(DebugForm, QuotesTextsAndBracketsLists) {
  EXPECT_EQ(debug_form(ServerCapabilities{}),
            "ServerCapabilities { supports_color: false, color_schemes: [], protocol_version: "
            "\"none\", supports_markdown: false, supports_images: false, image_formats: [] }");
  EXPECT_EQ(debug_form(caps(true, {"S", "mtf"}, "v1.1", true, true, {"png", "jpeg"})),
            "ServerCapabilities { supports_color: true, color_schemes: [\"S\", \"mtf\"], "
            "protocol_version: \"v1.1\", supports_markdown: true, supports_images: true, "
            "image_formats: [\"png\", \"jpeg\"] }");
  EXPECT_EQ(debug_form(caps(true, {"a\"b\\c"}, "v\x01", false, false, {})),
            "ServerCapabilities { supports_color: true, color_schemes: [\"a\\\"b\\\\c\"], "
            "protocol_version: \"v\\u{1}\", supports_markdown: false, supports_images: false, "
            "image_formats: [] }");
}

// `bytes` is the entire request and `log` the entire verbose output, so an extra header or log
// line fails a case as surely as a missing one.
struct RequestCase {
  const char* name;
  ServerCapabilities capabilities;
  RenderingRequest request;
  std::string bytes;
  std::string log;
};

// A header needs both an offer and a request, except the colour scheme, which is sent whenever the
// server lists one. With "mtf" preferred but only dark and light offered, the first listed scheme,
// dark, is asked for. A version token alone gives colour support without a scheme, so the bytes
// stay those of the plain query although the log speaks of a color-enabled one.
TEST(BuildRequest, SendsHeadersForWhatWasOfferedAndAllowed) {
  const RenderingRequest none;
  const RenderingRequest mtf_all{"mtf", true, true};
  const RequestCase cases[] = {
      {"standard server", {}, mtf_all, "AS1\r\n", ""},
      {"four-line example", caps(true, {"S", "mtf"}, "v1.1", true, true, {"png", "jpeg"}), mtf_all,
       "X-WHOIS-COLOR: scheme=mtf\r\nX-WHOIS-MARKDOWN: true\r\nX-WHOIS-IMAGES: png,jpeg\r\nAS1\r\n",
       "Requesting server-side coloring with scheme: mtf\nSending color-enabled query\n"
       "Requesting Markdown format\nRequesting image support\n"},
      {"preferred scheme not offered", caps(true, {"dark", "light"}, "v1", false, false, {}),
       mtf_all, "X-WHOIS-COLOR: scheme=dark\r\nAS1\r\n",
       "Requesting server-side coloring with scheme: dark\nSending color-enabled query\n"},
      {"no preference takes the first", caps(true, {"dark", "mtf"}, "v1", false, false, {}), none,
       "X-WHOIS-COLOR: scheme=dark\r\nAS1\r\n",
       "Requesting server-side coloring with scheme: dark\nSending color-enabled query\n"},
      {"version token alone", caps(true, {}, "v1.1", false, false, {}), mtf_all, "AS1\r\n",
       "Sending color-enabled query\n"},
      {"markdown not requested", caps(true, {}, "v1", true, false, {}), none, "AS1\r\n",
       "Sending color-enabled query\n"},
      {"markdown requested, not offered", caps(true, {"a"}, "v1", false, false, {}),
       RenderingRequest{std::nullopt, true, false}, "X-WHOIS-COLOR: scheme=a\r\nAS1\r\n",
       "Requesting server-side coloring with scheme: a\nSending color-enabled query\n"},
      {"images offered without formats", caps(true, {}, "v1", false, true, {}),
       RenderingRequest{std::nullopt, false, true}, "AS1\r\n",
       "Sending color-enabled query\nRequesting image support\n"},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh stream, so the log compared below holds only what this one call
    // wrote.
    std::ostringstream out;
    const VerboseLog log(true, out);
    EXPECT_EQ(build_request("AS1", c.capabilities, c.request, log), c.bytes) << c.name;
    EXPECT_EQ(out.str(), c.log) << c.name;
  }
}

// An escape character alone is not enough: the hyperlink sequence starts with ESC ] and is not
// taken for colour, whereas ESC [ is. The marker counts without any escape sequence but is matched
// with case.
TEST(ColorApplied, LooksForAnIntroducerOrTheMarker) {
  EXPECT_FALSE(is_color_applied("domain: example.com\n"));
  EXPECT_FALSE(is_color_applied("\x1b]8;;x\x1b\\"));
  EXPECT_TRUE(is_color_applied("a \x1b[31mred\x1b[0m"));
  EXPECT_TRUE(is_color_applied("X-WHOIS-COLOR-APPLIED: mtf\nfoo"));
  EXPECT_FALSE(is_color_applied("x-whois-color-applied:"));
}

}  // namespace
}  // namespace regscope
