// The whole program against fixture WHOIS servers on loopback: server
// choice, IANA referral, both exchanges, the RADB fallback and every
// failure exit.

#include <gtest/gtest.h>

#include "e2e/scenario.hpp"

namespace regscope::test_support {
namespace {

const std::string ANSWER = "domain: EXAMPLE.COM\nnserver: a.iana-servers.net\n";
// Client-side colouring joins the lines without a final line feed; the
// print adds one.
const std::string OUT = ANSWER;
const std::string NO_MATCH = "% No match for \"192.0.2.0/24\"\n";
const std::string ROUTE = "route: 192.0.2.0/24\norigin: AS64496\n";
const std::string CAPABILITIES =
    "X-WHOIS-COLOR-SUPPORT: v1.1 schemes=S,mtf markdown=true images=png,jpeg\r\n";

Role iana_referring_to(const std::string& role) {
  return {"iana", standard_server("% IANA WHOIS server\n\nrefer:        ${" + role + "}\n")};
}
Role answering(std::string name, std::string answer) {
  return {std::move(name), standard_server(std::move(answer))};
}
Role refusing(std::string name) {
  return {std::move(name), std::nullopt};
}
Role closing_silently(std::string name) {
  FixtureScript script;
  script.reply.mode = ReplyMode::CloseWithoutAnswer;
  return {std::move(name), script};
}

Role silent_on_probe(std::string name, std::string answer) {
  FixtureScript script = standard_server(std::move(answer));
  script.probe = FixtureReply{"", ReplyMode::Silent};
  return {std::move(name), script};
}
Role keeping_open(std::string name, std::string answer) {
  FixtureScript script = standard_server(std::move(answer));
  script.reply.mode = ReplyMode::AnswerKeepOpen;
  return {std::move(name), script};
}

class QueryRun : public ::testing::TestWithParam<Scenario> {};

TEST_P(QueryRun, MatchesTheExpectedRun) {
  run_scenario(GetParam());
}

const Scenario SERVER_CHOICE[] = {
    {"default road through IANA, negotiated",
     {iana_referring_to("registry"), answering("registry", ANSWER)},
     {"example.com"},
     {},
     {{"iana", {"example.com\r\n"}}, {"registry", {PROBE, "example.com\r\n"}}},
     OUT},
    {"plain road through IANA",
     {iana_referring_to("registry"), answering("registry", ANSWER)},
     {"--no-server-color", "example.com"},
     {},
     {{"iana", {"example.com\r\n"}}, {"registry", {"example.com\r\n"}}},
     OUT},
    {"verbose plain road",
     {iana_referring_to("registry"), answering("registry", ANSWER)},
     {"example.com", "-v", "--no-server-color", "-p", "4343"},
     {},
     {{"iana", {"example.com\r\n"}}, {"registry", {"example.com\r\n"}}},
     "Query: example.com\n"
     "Querying IANA at: ${iana}:${port}\n"
     "Connecting to: ${iana}:${port}\n"
     "IANA referred to: ${registry}\n"
     "Connecting to: ${registry}:${port}\n"
     "Final server used: ${registry}\n" +
         OUT},
    {"IANA names no registry: the default referral host",
     {{"iana", standard_server("refer:\nwhois: ${registry}\n")},
      answering("ripe", ANSWER),
      answering("registry", "unused\n")},
     {"-v", "--no-server-color", "example.com"},
     {},
     {{"iana", {"example.com\r\n"}}, {"ripe", {"example.com\r\n"}}},
     "Query: example.com\n"
     "Querying IANA at: ${iana}:${port}\n"
     "Connecting to: ${iana}:${port}\n"
     "No referral found, using default: ${ripe}\n"
     "Connecting to: ${ripe}:${port}\n"
     "Final server used: ${ripe}\n" +
         OUT},
    {"server option with its port: IANA never asked",
     {answering("iana", "refer: x\n"), refusing("custom")},
     {"-s", "${custom}", "-p", "${port}", "x.test"},
     {},
     {},
     "",
     "Query failed: Cannot connect to WHOIS server: ${custom}:${port}\n",
     1},
    {"WHOIS_SERVER used when no server option",
     {answering("iana", "refer: x\n"), answering("custom", ANSWER)},
     {"-v", "--no-server-color", "-p", "${port}", "x.test"},
     {{"WHOIS_SERVER", "${custom}"}},
     {{"custom", {"x.test\r\n"}}},
     "Query: x.test\nUsing Custom server: ${custom}:${port}\nConnecting to: ${custom}:${port}\n"
     "Final server used: ${custom}\n" +
         OUT},
    {"server option beats WHOIS_SERVER",
     {answering("custom", ANSWER), answering("registry", "unused\n")},
     {"--no-server-color", "--server", "${custom}", "-p", "${port}", "x.test"},
     {{"WHOIS_SERVER", "${registry}"}},
     {{"custom", {"x.test\r\n"}}},
     OUT},
    {"empty WHOIS_SERVER goes to the transport as it is",
     {},
     {"--no-server-color", "x.test"},
     {{"WHOIS_SERVER", ""}},
     {},
     "",
     "Query failed: Cannot connect to WHOIS server: :43\n",
     1},
    {"BGP information service beats the server option",
     {answering("bgptools", ANSWER), answering("custom", "unused\n")},
     {"--bgptools", "-s", "${custom}", "-p", "${port}", "--no-server-color", "AS64496"},
     {},
     {{"bgptools", {"AS64496\r\n"}}},
     OUT},
    {"DN42 switch beats the server option",
     {answering("dn42", ANSWER), answering("custom", "unused\n")},
     {"-v", "--42", "-s", "${custom}", "--no-server-color", "-p", "4343", "AS64496"},
     {},
     {{"dn42", {"AS64496\r\n"}}},
     "Query: AS64496\nUsing DN42 server (from --42 flag): AS64496\n"
     "Using DN42 server: ${dn42}:${port}\nConnecting to: ${dn42}:${port}\nFinal server used: "
     "${dn42}\n" +
         OUT},
    {"DN42 AS number in lower case",
     {answering("dn42", ANSWER), answering("iana", "unused\n")},
     {"-v", "--no-server-color", "as4242420000"},
     {},
     {{"dn42", {"as4242420000\r\n"}}},
     "Query: as4242420000\nDetected DN42 ASN pattern: as4242420000\n"
     "Using DN42 server: ${dn42}:${port}\nConnecting to: ${dn42}:${port}\nFinal server used: "
     "${dn42}\n" +
         OUT},
    {"query text sent exactly as typed",
     {answering("custom", ANSWER)},
     {"--no-server-color", "-s", "${custom}", "-p", "${port}", "--", "-r  AS64496 Ünïcode"},
     {},
     {{"custom", {"-r  AS64496 Ünïcode\r\n"}}},
     OUT},
};
INSTANTIATE_TEST_SUITE_P(ServerChoice, QueryRun, ::testing::ValuesIn(SERVER_CHOICE), scenario_name);

const Scenario FAILURES[] = {
    {"usage error: nothing sent",
     {answering("iana", ANSWER)},
     {},
     {},
     {},
     "",
     "error: DOMAIN is required\n\nUsage: regscope [OPTIONS] DOMAIN\n\n"
     "For more information, try '--help'.\n",
     2},
    {"IANA unreachable",
     {refusing("iana")},
     {"example.com"},
     {},
     {},
     "",
     "Query failed: Cannot connect to WHOIS server: ${iana}:${port}\n",
     1},
    {"referred registry unreachable",
     {iana_referring_to("registry"), refusing("registry")},
     {"example.com"},
     {},
     {{"iana", {"example.com\r\n"}}},
     "",
     "Query failed: Cannot connect to WHOIS server: ${registry}:${port}\n",
     1},
    {"verbose failure: connecting line first, message on standard error",
     {refusing("custom")},
     {"-v", "--no-server-color", "-s", "${custom}", "-p", "${port}", "x"},
     {},
     {},
     "Query: x\nUsing Custom server: ${custom}:${port}\nConnecting to: ${custom}:${port}\n",
     "Query failed: Cannot connect to WHOIS server: ${custom}:${port}\n",
     1},
    {"server closes without an answer, no fallback",
     {closing_silently("custom")},
     {"-s", "${custom}", "-p", "${port}", "--no-server-color", "x"},
     {},
     {{"custom", {"x\r\n"}}},
     "",
     "Empty response received. Please check if your query is correct.\n",
     1},
    {"white space only answer",
     {answering("custom", " \r\n\t\n")},
     {"-s", "${custom}", "-p", "${port}", "x"},
     {},
     {{"custom", {PROBE, "x\r\n"}}},
     "",
     "Empty response received. Please check if your query is correct.\n",
     1},
    {"answer then silence: the read times out after ten seconds",
     {keeping_open("custom", ANSWER)},
     {"-s", "${custom}", "-p", "${port}", "--no-server-color", "x"},
     {},
     {{"custom", {"x\r\n"}}},
     "",
     "Query failed: Failed to read response from WHOIS server\n",
     1},
};
INSTANTIATE_TEST_SUITE_P(Failures, QueryRun, ::testing::ValuesIn(FAILURES), scenario_name);

const Scenario NEGOTIATION[] = {
    {"standard server answers the probe like a query",
     {answering("custom", ANSWER)},
     {"-v", "-s", "${custom}", "-p", "${port}", "x"},
     {},
     {{"custom", {PROBE, "x\r\n"}}},
     "Query: x\nProbing color capabilities for: ${custom}:${port}\n"
     "Server capabilities: ServerCapabilities { supports_color: false, color_schemes: [], "
     "protocol_version: \"none\", supports_markdown: false, supports_images: false, "
     "image_formats: [] }\n"
     "Final server used: ${custom}\n"
     "Server coloring not available, using client-side coloring\n" +
         OUT},
    {"silent on the probe: plain query after two seconds",
     {silent_on_probe("custom", ANSWER)},
     {"-v", "-s", "${custom}", "-p", "${port}", "x"},
     {},
     {{"custom", {PROBE, "x\r\n"}}},
     "Query: x\nProbing color capabilities for: ${custom}:${port}\n"
     "No capability response, assuming standard WHOIS\n"
     "Final server used: ${custom}\n"
     "Server coloring not available, using client-side coloring\n" +
         OUT},
    {"four-line request through IANA: three connections",
     {iana_referring_to("registry"),
      {"registry", rendering_server("% banner\n" + CAPABILITIES, "\x1b[1;35mAS1\x1b[0m\n")}},
     {"-v", "--mtf", "--markdown", "--images", "--no-server-color", "AS1"},
     {},
     {{"iana", {"AS1\r\n"}},
      {"registry",
       {PROBE,
        "X-WHOIS-COLOR: scheme=mtf\r\nX-WHOIS-MARKDOWN: true\r\nX-WHOIS-IMAGES: png,jpeg\r\n"
        "AS1\r\n"}}},
     "Query: AS1\n"
     "Querying IANA at: ${iana}:${port}\n"
     "Connecting to: ${iana}:${port}\n"
     "IANA referred to: ${registry}\n"
     "Probing color capabilities for: ${registry}:${port}\n"
     "Server capabilities: ServerCapabilities { supports_color: true, color_schemes: [\"S\", "
     "\"mtf\"], protocol_version: \"v1.1\", supports_markdown: true, supports_images: true, "
     "image_formats: [\"png\", \"jpeg\"] }\n"
     "Requesting server-side coloring with scheme: mtf\n"
     "Sending color-enabled query\n"
     "Requesting Markdown format\n"
     "Requesting image support\n"
     "Final server used: ${registry}\n"
     "Server-side coloring: enabled\n"
     "\x1b[1;35mAS1\x1b[0m\n"},
    {"first offered scheme without --mtf, marker sets colour applied",
     {{"custom", rendering_server("  X-WHOIS-COLOR-SUPPORT: v2 schemes=dark,,mtf\n",
                                  "X-WHOIS-COLOR-APPLIED: dark\nAS1\n")}},
     {"-s", "${custom}", "-p", "${port}", "AS1"},
     {},
     {{"custom", {PROBE, "X-WHOIS-COLOR: scheme=dark\r\nAS1\r\n"}}},
     "X-WHOIS-COLOR-APPLIED: dark\nAS1\n\n"},
    {"version token alone: the query goes out alone",
     {{"custom", rendering_server("X-WHOIS-COLOR-SUPPORT: v1.1\n", ANSWER)}},
     {"--markdown", "-s", "${custom}", "-p", "${port}", "x"},
     {},
     {{"custom", {PROBE, "x\r\n"}}},
     OUT},
    {"markdown value not exactly true, empty image list",
     {{"custom", rendering_server("X-WHOIS-COLOR-SUPPORT: v1 markdown=TRUE images=\n", ANSWER)}},
     {"--markdown", "--images", "-s", "${custom}", "-p", "${port}", "x"},
     {},
     {{"custom", {PROBE, "x\r\n"}}},
     OUT},
};
INSTANTIATE_TEST_SUITE_P(Negotiation, QueryRun, ::testing::ValuesIn(NEGOTIATION), scenario_name);

const Scenario FALLBACK[] = {
    {"no data: RADB asked by the same exchange",
     {iana_referring_to("registry"), answering("registry", NO_MATCH), answering("radb", ROUTE)},
     {"-v", "192.0.2.0/24"},
     {},
     {{"iana", {"192.0.2.0/24\r\n"}},
      {"registry", {PROBE, "192.0.2.0/24\r\n"}},
      {"radb", {PROBE, "192.0.2.0/24\r\n"}}},
     "Query: 192.0.2.0/24\n"
     "Querying IANA at: ${iana}:${port}\n"
     "Connecting to: ${iana}:${port}\n"
     "IANA referred to: ${registry}\n"
     "Probing color capabilities for: ${registry}:${port}\n"
     "Server capabilities: ServerCapabilities { supports_color: false, color_schemes: [], "
     "protocol_version: \"none\", supports_markdown: false, supports_images: false, "
     "image_formats: [] }\n"
     "Empty result from RIR servers, trying RADB fallback...\n"
     "Querying RADB at: ${radb}:${port}\n"
     "Probing color capabilities for: ${radb}:${port}\n"
     "Server capabilities: ServerCapabilities { supports_color: false, color_schemes: [], "
     "protocol_version: \"none\", supports_markdown: false, supports_images: false, "
     "image_formats: [] }\n"
     "Final server used: ${radb}\n"
     "Server coloring not available, using client-side coloring\n" +
         ROUTE},
    {"plain fallback",
     {iana_referring_to("registry"), answering("registry", NO_MATCH), answering("radb", ROUTE)},
     {"-v", "--no-server-color", "192.0.2.0/24"},
     {},
     {{"iana", {"192.0.2.0/24\r\n"}},
      {"registry", {"192.0.2.0/24\r\n"}},
      {"radb", {"192.0.2.0/24\r\n"}}},
     "Query: 192.0.2.0/24\n"
     "Querying IANA at: ${iana}:${port}\n"
     "Connecting to: ${iana}:${port}\n"
     "IANA referred to: ${registry}\n"
     "Connecting to: ${registry}:${port}\n"
     "Empty result from RIR servers, trying RADB fallback...\n"
     "Querying RADB at: ${radb}:${port}\n"
     "Using RADB server: ${radb}:${port}\n"
     "Connecting to: ${radb}:${port}\n"
     "Final server used: ${radb}\n" +
         ROUTE},
    {"WHOIS_SERVER does not pin the server",
     {answering("custom", NO_MATCH), answering("radb", ROUTE)},
     {"--no-server-color", "-p", "${port}", "192.0.2.0/24"},
     {{"WHOIS_SERVER", "${custom}"}},
     {{"custom", {"192.0.2.0/24\r\n"}}, {"radb", {"192.0.2.0/24\r\n"}}},
     ROUTE},
    {"server option pins the server",
     {answering("custom", NO_MATCH), answering("radb", ROUTE)},
     {"--no-server-color", "-s", "${custom}", "-p", "${port}", "192.0.2.0/24"},
     {},
     {{"custom", {"192.0.2.0/24\r\n"}}},
     NO_MATCH},
    {"BGP information service pins the server",
     {answering("bgptools", NO_MATCH), answering("radb", ROUTE)},
     {"--no-server-color", "--bgptools", "192.0.2.0/24"},
     {},
     {{"bgptools", {"192.0.2.0/24\r\n"}}},
     NO_MATCH},
    {"DN42 pins the server",
     {answering("dn42", NO_MATCH), answering("radb", ROUTE)},
     {"--no-server-color", "AS4242420000"},
     {},
     {{"dn42", {"AS4242420000\r\n"}}},
     NO_MATCH},
    {"RADB without data too: printed, never asked twice",
     {iana_referring_to("registry"), answering("registry", NO_MATCH), answering("radb", NO_MATCH)},
     {"--no-server-color", "192.0.2.0/24"},
     {},
     {{"iana", {"192.0.2.0/24\r\n"}},
      {"registry", {"192.0.2.0/24\r\n"}},
      {"radb", {"192.0.2.0/24\r\n"}}},
     NO_MATCH},
    {"silent close, RADB empty too",
     {closing_silently("custom"), closing_silently("radb")},
     {"--no-server-color", "-p", "${port}", "192.0.2.0/24"},
     {{"WHOIS_SERVER", "${custom}"}},
     {{"custom", {"192.0.2.0/24\r\n"}}, {"radb", {"192.0.2.0/24\r\n"}}},
     "",
     "Empty response received. Please check if your query is correct.\n",
     1},
    {"RADB unreachable: the first answer is not printed",
     {iana_referring_to("registry"), answering("registry", NO_MATCH), refusing("radb")},
     {"192.0.2.0/24"},
     {},
     {{"iana", {"192.0.2.0/24\r\n"}}, {"registry", {PROBE, "192.0.2.0/24\r\n"}}},
     "",
     "Query failed: Cannot connect to WHOIS server: ${radb}:${port}\n",
     1},
};
INSTANTIATE_TEST_SUITE_P(RadbFallback, QueryRun, ::testing::ValuesIn(FALLBACK), scenario_name);

const Scenario SAFETY[] = {
    {"hostile control sequences are shown, not obeyed",
     {answering("custom",
                "a\x1b]0;pwned\x07 b\x1b]52;c;aGk=\x1b\\ c\x1b[2J\x1b[1;1H d\x1bPq#0\x1b\\ "
                "e\xc2\x9b"
                "31m f\x1b[31mred\x1b[0m\r\n")},
     {"--no-server-color", "--no-color", "-s", "${custom}", "-p", "${port}", "x"},
     {},
     {{"custom", {"x\r\n"}}},
     "a^[]0;pwned^G b^[]52;c;aGk=^[\\ c^[[2J^[[1;1H d^[Pq#0^[\\ eM-^[31m "
     "f\x1b[31mred\x1b[0m\r\n\n"}};
INSTANTIATE_TEST_SUITE_P(Safety, QueryRun, ::testing::ValuesIn(SAFETY), scenario_name);

const Scenario COLOURED_MESSAGES[] = {
    {"verbose labels in their colours",
     {{"dn42", rendering_server("X-WHOIS-COLOR-SUPPORT: v1.1 schemes=dark\n",
                                "\x1b[31mAS4242420000\x1b[0m\n")}},
     {"-v", "--no-color", "AS4242420000"},
     {{"CLICOLOR_FORCE", "1"}},
     {{"dn42", {PROBE, "X-WHOIS-COLOR: scheme=dark\r\nAS4242420000\r\n"}}},
     "\x1b[92mQuery\x1b[0m: \x1b[97mAS4242420000\x1b[0m\n"
     "\x1b[94mDetected DN42 ASN pattern\x1b[0m: \x1b[97mAS4242420000\x1b[0m\n"
     "Probing color capabilities for: ${dn42}:${port}\n"
     "Server capabilities: ServerCapabilities { supports_color: true, color_schemes: "
     "[\"dark\"], protocol_version: \"v1.1\", supports_markdown: false, supports_images: "
     "false, image_formats: [] }\n"
     "Requesting server-side coloring with scheme: dark\n"
     "Sending color-enabled query\n"
     "\x1b[96mFinal server used\x1b[0m: \x1b[33m${dn42}\x1b[0m\n"
     "\x1b[92mServer-side coloring\x1b[0m: \x1b[92menabled\x1b[0m\n"
     "\x1b[96mUsing server-provided coloring\x1b[0m\n"
     "\x1b[31mAS4242420000\x1b[0m\n\n"},
    {"failure in bright red",
     {refusing("custom")},
     {"-s", "${custom}", "-p", "${port}", "x"},
     {{"CLICOLOR_FORCE", "1"}},
     {},
     "",
     "\x1b[91mQuery failed\x1b[0m: Cannot connect to WHOIS server: ${custom}:${port}\n",
     1},
    {"empty answer in bright red",
     {closing_silently("custom")},
     {"-s", "${custom}", "-p", "${port}", "--no-server-color", "x"},
     {{"CLICOLOR_FORCE", "1"}},
     {{"custom", {"x\r\n"}}},
     "",
     "\x1b[91mEmpty response received. Please check if your query is correct.\x1b[0m\n",
     1},
    {"NO_COLOR without force: no escapes of ours",
     {refusing("custom")},
     {"-s", "${custom}", "-p", "${port}", "x"},
     {{"NO_COLOR", ""}},
     {},
     "",
     "Query failed: Cannot connect to WHOIS server: ${custom}:${port}\n",
     1},
};
INSTANTIATE_TEST_SUITE_P(ColouredMessages, QueryRun, ::testing::ValuesIn(COLOURED_MESSAGES),
                         scenario_name);

const std::string REGISTRY_ANSWER =
    "route:          192.0.2.0/24\norigin:         AS64496\n% comment\n"
    "    Domain Name:   EXAMPLE.COM\r\n\n";

const Scenario COLOURING[] = {
    {"fields coloured client-side",
     {answering("custom", REGISTRY_ANSWER)},
     {"--no-hyperlinks", "-s", "${custom}", "-p", "${port}", "x"},
     {{"CLICOLOR_FORCE", "1"}},
     {{"custom", {PROBE, "x\r\n"}}},
     "\x1b[96mroute\x1b[0m: \x1b[96m192.0.2.0/24\x1b[0m\n"
     "\x1b[37morigin\x1b[0m: \x1b[91mAS64496\x1b[0m\n"
     "\x1b[90m% comment\x1b[0m\n"
     "\x1b[1;96mDomain Name\x1b[0m: \x1b[1;97mEXAMPLE.COM\x1b[0m\n"
     "\n"},
    {"colour switch off: fields still rebuilt",
     {answering("custom", REGISTRY_ANSWER)},
     {"--no-server-color", "-s", "${custom}", "-p", "${port}", "x"},
     {},
     {{"custom", {"x\r\n"}}},
     "route: 192.0.2.0/24\norigin: AS64496\n% comment\nDomain Name: EXAMPLE.COM\n\n"},
    {"no-color prints the answer as received",
     {answering("custom", REGISTRY_ANSWER)},
     {"--no-color", "-s", "${custom}", "-p", "${port}", "x"},
     {{"CLICOLOR_FORCE", "1"}},
     {{"custom", {PROBE, "x\r\n"}}},
     REGISTRY_ANSWER + "\n"},
    {"flag stripes reduced to sixteen colours",
     {answering("custom", "a: 1\n\n  b\n")},
     {"--mtf", "-s", "${custom}", "-p", "${port}", "x"},
     {{"CLICOLOR_FORCE", "1"}},
     {{"custom", {PROBE, "x\r\n"}}},
     "\x1b[36ma: 1\x1b[0m\n\n\x1b[37m  b\x1b[0m\n"},
    {"flag stripes in 24-bit colour",
     {answering("custom", "a: 1\n\n  b\n")},
     {"--mtf", "--no-server-color", "-s", "${custom}", "-p", "${port}", "x"},
     {{"CLICOLOR_FORCE", "1"}, {"COLORTERM", "truecolor"}},
     {{"custom", {"x\r\n"}}},
     "\x1b[38;2;91;207;250ma: 1\x1b[0m\n\n\x1b[38;2;245;171;185m  b\x1b[0m\n"},
    {"BGP information service table",
     {answering("bgptools",
                "AS    | IP        | BGP Prefix   | CC | AS Name\n"
                "64496 | 192.0.2.1 | 192.0.2.0/24 | ZZ | Example | Net\n")},
     {"--bgptools", "--no-server-color", "192.0.2.1"},
     {},
     {{"bgptools", {"192.0.2.1\r\n"}}},
     "AS | IP | BGP Prefix | CC | AS Name\n64496 | 192.0.2.1 | 192.0.2.0/24 | ZZ | Example | "
     "Net\n"},
};
INSTANTIATE_TEST_SUITE_P(Colouring, QueryRun, ::testing::ValuesIn(COLOURING), scenario_name);

}  // namespace
}  // namespace regscope::test_support
