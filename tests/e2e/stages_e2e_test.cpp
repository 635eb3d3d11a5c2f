// The output stages inside the whole program: registry links and rendered
// Markdown, against fixture servers.

#include <gtest/gtest.h>

#include "e2e/scenario.hpp"
#include "support/escape_sequences.hpp"

namespace regscope::test_support {
namespace {

// One fixture for both tables below: each row is a whole run, with the servers to start, the
// arguments, the bytes each server should receive and the text the program should print.
class Stages : public ::testing::TestWithParam<Scenario> {};

TEST_P(Stages, MatchesTheExpectedRun) {
  run_scenario(GetParam());
}

using test_support::link;

const std::string RIPE_PAGE = "https://apps.db.ripe.net/db-web-ui/query?searchtext=";
// The padding after each colon is deliberate: the expected outputs have a single space there. The
// source line is the field that gets no link.
const std::string RIPE_ROUTE =
    "route:          192.0.2.0/24\norigin:         AS64496\nmnt-by:         EXAMPLE-MNT\n"
    "source:         RIPE\n";
// It offers Markdown and says nothing of images, which the logged capabilities show as
// supports_images: false.
const std::string MARKDOWN_SERVER = "X-WHOIS-COLOR-SUPPORT: v1.1 markdown=true\r\n";
// Readable both ways: as Markdown it is a heading and one paragraph, whose line break becomes a
// space ("aut-num: AS1 source: RIPE"); as plain WHOIS text it keeps its lines and its AS number is
// linked.
const std::string MARKDOWN_ANSWER = "# AS1\n\naut-num: AS1\nsource: RIPE\n";

// All rows pass --no-server-color, so the wire lists hold the bare query and no probe. The last
// two ask for "x" and one of them still expects links: what gets linked follows from the answer,
// not from the query.
const Scenario LINKS[] = {
    {.name = "registry links through the default road",
     .roles = {{"iana", standard_server("refer: ${registry}\n")},
               {"registry", standard_server(RIPE_ROUTE)}},
     .args = {"--no-server-color", "192.0.2.0/24"},
     .wire = {{"iana", {"192.0.2.0/24\r\n"}}, {"registry", {"192.0.2.0/24\r\n"}}},
     .out = "route: " + link(RIPE_PAGE + "192.0.2.0%2F24", "192.0.2.0/24") +
            "\norigin: " + link(RIPE_PAGE + "AS64496", "AS64496") +
            "\nmnt-by: " + link(RIPE_PAGE + "EXAMPLE-MNT", "EXAMPLE-MNT") + "\nsource: RIPE\n"},
    {.name = "links then colours",
     .roles = {{"custom", standard_server(RIPE_ROUTE)}},
     .args = {"--no-server-color", "-s", "${custom}", "-p", "${port}", "x"},
     .env = {{"CLICOLOR_FORCE", "1"}},
     .wire = {{"custom", {"x\r\n"}}},
     // A linked value begins with an escape, so the AS-number and address
     // rules pass it by: it is white.
     .out = "\x1b[96mroute\x1b[0m: \x1b[37m" + link(RIPE_PAGE + "192.0.2.0%2F24", "192.0.2.0/24") +
            "\x1b[0m\n\x1b[37morigin\x1b[0m: \x1b[37m" + link(RIPE_PAGE + "AS64496", "AS64496") +
            "\x1b[0m\n\x1b[94mmnt-by\x1b[0m: \x1b[94m" +
            link(RIPE_PAGE + "EXAMPLE-MNT", "EXAMPLE-MNT") +
            "\x1b[0m\n\x1b[97msource\x1b[0m: \x1b[94mRIPE\x1b[0m\n"},
    {.name = "no-hyperlinks",
     .roles = {{"custom", standard_server(RIPE_ROUTE)}},
     .args = {"--no-hyperlinks", "--no-server-color", "-s", "${custom}", "-p", "${port}", "x"},
     .wire = {{"custom", {"x\r\n"}}},
     .out = "route: 192.0.2.0/24\norigin: AS64496\nmnt-by: EXAMPLE-MNT\nsource: RIPE\n"},
};
// The prefix separates the two tables in test names, as in Links/Stages.MatchesTheExpectedRun/,
// followed by what scenario_name makes of the row.
INSTANTIATE_TEST_SUITE_P(Links, Stages, ::testing::ValuesIn(LINKS), scenario_name);

// Here the probe goes out first and the query follows as a second request. The X-WHOIS-MARKDOWN
// header is sent when --markdown is given, and X-WHOIS-IMAGES in the row that has --images and a
// server offering png; without --markdown the same server gets plain "AS1". In the last row the
// picture's data is "abc", three characters where padded Base64 comes in fours, so a note replaces
// it and the run goes on to print the alternative text.
const Scenario MARKDOWN[] = {
    {.name = "markdown rendered: no links, no field colours",
     .roles = {{"custom", rendering_server(MARKDOWN_SERVER, MARKDOWN_ANSWER)}},
     .args = {"-v", "--markdown", "-s", "${custom}", "-p", "${port}", "AS1"},
     .env = {{"CLICOLOR_FORCE", "1"}},
     .wire = {{"custom", {PROBE, "X-WHOIS-MARKDOWN: true\r\nAS1\r\n"}}},
     .out = "\x1b[92mQuery\x1b[0m: \x1b[97mAS1\x1b[0m\n"
            "Probing color capabilities for: ${custom}:${port}\n"
            "Server capabilities: ServerCapabilities { supports_color: true, color_schemes: [], "
            "protocol_version: \"v1.1\", supports_markdown: true, supports_images: false, "
            "image_formats: [] }\n"
            "Sending color-enabled query\n"
            "Requesting Markdown format\n"
            "\x1b[96mFinal server used\x1b[0m: \x1b[33m${custom}\x1b[0m\n"
            "\x1b[96mRendering Markdown content\x1b[0m\n"
            "\n\x1b[1;97mAS1\x1b[0m\naut-num: AS1 source: RIPE\n\n"},
    {.name = "without --markdown the same answer is linked",
     .roles = {{"custom", rendering_server(MARKDOWN_SERVER, MARKDOWN_ANSWER)}},
     .args = {"-s", "${custom}", "-p", "${port}", "AS1"},
     .wire = {{"custom", {PROBE, "AS1\r\n"}}},
     .out = "# AS1\n\naut-num: " + link(RIPE_PAGE + "AS1", "AS1") + "\nsource: RIPE\n"},
    {.name = "image placeholder without --images",
     .roles = {{"custom", rendering_server(MARKDOWN_SERVER, "# Logo\n\n![logo](pic.png)\n")}},
     .args = {"--markdown", "-s", "${custom}", "-p", "${port}", "AS1"},
     .wire = {{"custom", {PROBE, "X-WHOIS-MARKDOWN: true\r\nAS1\r\n"}}},
     .out = "\nLogo\n[Image] (pic.png)\nlogo\n\n"},
    {.name = "bad Base64: a note where the picture was, the rest rendered",
     .roles = {{"custom",
                rendering_server("X-WHOIS-COLOR-SUPPORT: v1.1 markdown=true images=png\r\n",
                                 "# T\n\n![x](data:image/png;base64,abc)\n")}},
     .args = {"-v", "--markdown", "--images", "-s", "${custom}", "-p", "${port}", "AS1"},
     .wire = {{"custom", {PROBE, "X-WHOIS-MARKDOWN: true\r\nX-WHOIS-IMAGES: png\r\nAS1\r\n"}}},
     .out = "Query: AS1\n"
            "Probing color capabilities for: ${custom}:${port}\n"
            "Server capabilities: ServerCapabilities { supports_color: true, color_schemes: [], "
            "protocol_version: \"v1.1\", supports_markdown: true, supports_images: true, "
            "image_formats: [\"png\"] }\n"
            "Sending color-enabled query\n"
            "Requesting Markdown format\n"
            "Requesting image support\n"
            "Final server used: ${custom}\n"
            "Rendering Markdown content\n"
            "\nT\n[Image not shown: embedded image (invalid Base64)]\nx\n\n"},
};
INSTANTIATE_TEST_SUITE_P(Markdown, Stages, ::testing::ValuesIn(MARKDOWN), scenario_name);

}  // namespace
}  // namespace regscope::test_support
