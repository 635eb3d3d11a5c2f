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
// A registry's answer for a name that is free, as Verisign writes it.
const std::string DOMAIN_NO_MATCH =
    "No match for \"NOSUCH.COM\".\r\n>>> Last update of whois database: 2024-05-06T12:30:00Z "
    "<<<\r\n";
const std::string DOMAIN_NO_MATCH_OUT =
    "No match for \"NOSUCH.COM\".\n>>> Last update of whois database: 2024-05-06T12:30:00Z <<<\n";
// Sent after a "% banner" line, so the marker has to be found although it is not the first line.
// The scheme mtf is second in the list, which shows that --mtf picks by name and not by position.
// The line ends in CR LF, and the CR must not stick to the last image format: the request is
// expected to carry "png,jpeg" and nothing more.
const std::string CAPABILITIES =
    "X-WHOIS-COLOR-SUPPORT: v1.1 schemes=S,mtf markdown=true images=png,jpeg\r\n";

// The reply names the other role as a placeholder, so iana_referring_to("registry") sends
// "${registry}" after "refer:", and a role of that name must stand in the same scenario. The run
// of spaces before it is padding the client has to strip: verbose cases expect "IANA referred to:
// ${registry}" with a single space.
Role iana_referring_to(const std::string& role) {
  return {"iana", standard_server("% IANA WHOIS server\n\nrefer:        ${" + role + "}\n")};
}
// The ordinary server of these tables. Asked the probe, it offers no capabilities, so a negotiated
// run reports protocol version "none" and sends the bare query next.
Role answering(std::string name, std::string answer) {
  return {std::move(name), standard_server(std::move(answer))};
}
// A role with a name but no script. The name still lets "${custom}:${port}" be written in the
// expected error, while the missing script stands for a server that cannot be connected to; such a
// role therefore has no entry under .wire.
Role refusing(std::string name) {
  return {std::move(name), std::nullopt};
}
// Unlike a refusing role, this one takes the connection and reads the query, so the query does
// appear under .wire. The client then sees the stream end with no bytes, which it reports as an
// empty response and not as a connection failure.
Role closing_silently(std::string name) {
  FixtureScript script;
  script.reply.mode = ReplyMode::CloseWithoutAnswer;
  return {std::move(name), script};
}

Role silent_on_probe(std::string name, std::string answer) {
  FixtureScript script = standard_server(std::move(answer));
  // Only the probe's reply is replaced; the query still gets the standard answer. The client has
  // to give up on the probe by itself, after two seconds, and then send the bare query, so PROBE
  // and the query both appear on the wire.
  script.probe = FixtureReply{"", ReplyMode::Silent};
  return {std::move(name), script};
}
Role keeping_open(std::string name, std::string answer) {
  FixtureScript script = standard_server(std::move(answer));
  // The text of the answer stays and only its ending changes. A WHOIS answer carries no length and
  // ends when the server closes, so a client that has every byte still cannot know it is complete.
  // The probe's reply is left alone, which is why the cases using this role pass --no-server-color
  // and go straight to the query.
  script.reply.mode = ReplyMode::AnswerKeepOpen;
  return {std::move(name), script};
}

// A byte every 100 ms, so each receive comes well within its time-out.
Role trickling(std::string name, std::string answer) {
  // Only the reply is set, not the probe's, so this role suits runs that send no probe. Negotiated
  // runs take trickling_after_the_probe instead.
  FixtureScript script;
  script.reply = FixtureReply{std::move(answer), ReplyMode::Trickle};
  return {std::move(name), script};
}
// The probe is answered at once: only the query trickles.
Role trickling_after_the_probe(std::string name, std::string answer) {
  // The script is optional, being empty for a refusing role. It can be reached through here
  // without a check only because trickling has just filled it.
  Role role = trickling(std::move(name), std::move(answer));
  // The probe ends at once without capabilities, so the client moves on to the bare query with
  // nearly the whole bound left. The time-out is then met while the answer is read, which is the
  // place the expected message names.
  role.script->probe = FixtureReply{"", ReplyMode::CloseWithoutAnswer};
  return role;
}

class QueryRun : public ::testing::TestWithParam<Scenario> {};

// A new case is a new table row, not a new test body. Rows use designated initialisers, which must
// keep the order name, roles, args, env, wire, out, err, status; a field left out takes its
// default. Under .wire a role has one string for each connection, so a negotiated exchange lists
// PROBE and the query apart, while a request of several header lines is a single string.
TEST_P(QueryRun, MatchesTheExpectedRun) {
  run_scenario(GetParam());
}

// Runs that wait for a time-out: played in process, on a clock that their
// waits move, so that a ten-second silence costs no ten seconds.
class QueryRunOnTheClock : public ::testing::TestWithParam<Scenario> {};

TEST_P(QueryRunOnTheClock, MatchesTheExpectedRun) {
  run_scenario_on_the_clock(GetParam());
}

// Which server wins: --bgptools and --42 beat -s, -s beats WHOIS_SERVER, and with none of these a
// DN42 AS number goes to DN42 and other queries to IANA. Roles answering "unused" are there to be
// passed over. The -p option counts only for a server the user names: with -p 4343, the IANA and
// DN42 runs still connect to the fixture's ${port}. An empty "refer:" gives no referral, even with
// a "whois:" line after it. The "--" lets a query start with a dash.
const Scenario SERVER_CHOICE[] = {
    {.name = "default road through IANA, negotiated",
     .roles = {iana_referring_to("registry"), answering("registry", ANSWER)},
     .args = {"example.com"},
     .wire = {{"iana", {"example.com\r\n"}}, {"registry", {PROBE, "example.com\r\n"}}},
     .out = OUT},
    {.name = "plain road through IANA",
     .roles = {iana_referring_to("registry"), answering("registry", ANSWER)},
     .args = {"--no-server-color", "example.com"},
     .wire = {{"iana", {"example.com\r\n"}}, {"registry", {"example.com\r\n"}}},
     .out = OUT},
    {.name = "verbose plain road",
     .roles = {iana_referring_to("registry"), answering("registry", ANSWER)},
     .args = {"example.com", "-v", "--no-server-color", "-p", "4343"},
     .wire = {{"iana", {"example.com\r\n"}}, {"registry", {"example.com\r\n"}}},
     .out = "Query: example.com\n"
            "Querying IANA at: ${iana}:${port}\n"
            "Connecting to: ${iana}:${port}\n"
            "IANA referred to: ${registry}\n"
            "Connecting to: ${registry}:${port}\n"
            "Final server used: ${registry}\n" +
            OUT},
    {.name = "IANA names no registry: the default referral host, on the WHOIS road alone",
     .roles = {{"iana", standard_server("refer:\nwhois: ${registry}\n")},
               answering("ripe", ANSWER),
               answering("registry", "unused\n")},
     .args = {"-v", "--no-rdap", "--no-server-color", "example.com"},
     .wire = {{"iana", {"example.com\r\n"}}, {"ripe", {"example.com\r\n"}}},
     .out = "Query: example.com\n"
            "Querying IANA at: ${iana}:${port}\n"
            "Connecting to: ${iana}:${port}\n"
            "No referral found, using default: ${ripe}\n"
            "Connecting to: ${ripe}:${port}\n"
            "Final server used: ${ripe}\n" +
            OUT},
    {.name = "server option with its port: IANA never asked",
     .roles = {answering("iana", "refer: x\n"), refusing("custom")},
     .args = {"-s", "${custom}", "-p", "${port}", "x.test"},
     .err = "Query failed: Cannot connect to WHOIS server: ${custom}:${port}\n",
     .status = 1},
    {.name = "WHOIS_SERVER used when no server option",
     .roles = {answering("iana", "refer: x\n"), answering("custom", ANSWER)},
     .args = {"-v", "--no-server-color", "-p", "${port}", "x.test"},
     .env = {{"WHOIS_SERVER", "${custom}"}},
     .wire = {{"custom", {"x.test\r\n"}}},
     .out =
         "Query: x.test\nUsing Custom server: ${custom}:${port}\nConnecting to: ${custom}:${port}\n"
         "Final server used: ${custom}\n" +
         OUT},
    {.name = "server option beats WHOIS_SERVER",
     .roles = {answering("custom", ANSWER), answering("registry", "unused\n")},
     .args = {"--no-server-color", "--server", "${custom}", "-p", "${port}", "x.test"},
     .env = {{"WHOIS_SERVER", "${registry}"}},
     .wire = {{"custom", {"x.test\r\n"}}},
     .out = OUT},
    {.name = "empty WHOIS_SERVER goes to the transport as it is",
     .args = {"--no-server-color", "x.test"},
     .env = {{"WHOIS_SERVER", ""}},
     .err = "Query failed: Cannot connect to WHOIS server: :43\n",
     .status = 1},
    {.name = "BGP information service beats the server option",
     .roles = {answering("bgptools", ANSWER), answering("custom", "unused\n")},
     .args = {"--bgptools", "-s", "${custom}", "-p", "${port}", "--no-server-color", "AS64496"},
     .wire = {{"bgptools", {"AS64496\r\n"}}},
     .out = OUT},
    {.name = "DN42 switch beats the server option",
     .roles = {answering("dn42", ANSWER), answering("custom", "unused\n")},
     .args = {"-v", "--42", "-s", "${custom}", "--no-server-color", "-p", "4343", "AS64496"},
     .wire = {{"dn42", {"AS64496\r\n"}}},
     .out =
         "Query: AS64496\nUsing DN42 server (from --42 flag): AS64496\n"
         "Using DN42 server: ${dn42}:${port}\nConnecting to: ${dn42}:${port}\nFinal server used: "
         "${dn42}\n" +
         OUT},
    {.name = "DN42 AS number in lower case",
     .roles = {answering("dn42", ANSWER), answering("iana", "unused\n")},
     .args = {"-v", "--no-server-color", "as4242420000"},
     .wire = {{"dn42", {"as4242420000\r\n"}}},
     .out =
         "Query: as4242420000\nDetected DN42 ASN pattern: as4242420000\n"
         "Using DN42 server: ${dn42}:${port}\nConnecting to: ${dn42}:${port}\nFinal server used: "
         "${dn42}\n" +
         OUT},
    {.name = "query text sent exactly as typed",
     .roles = {answering("custom", ANSWER)},
     .args = {"--no-server-color", "-s", "${custom}", "-p", "${port}", "--", "-r  AS64496 Ünïcode"},
     .wire = {{"custom", {"-r  AS64496 Ünïcode\r\n"}}},
     .out = OUT},
};
// A table without such a line compiles, but its cases do not run. GoogleTest wants parameter names
// that are unique within one instantiation and made of letters, digits and underscores, so
// scenario_name has to turn the free-text names into that form; keep the names in a table clearly
// different from each other.
INSTANTIATE_TEST_SUITE_P(ServerChoice, QueryRun, ::testing::ValuesIn(SERVER_CHOICE), scenario_name);

const Scenario FAILURES[] = {
    {.name = "usage error: nothing sent",
     .roles = {answering("iana", ANSWER)},
     .err = "error: DOMAIN is required\n\nUsage: regscope [OPTIONS] DOMAIN\n\n"
            "For more information, try '--help'.\n",
     .status = 2},
    {.name = "IANA unreachable",
     .roles = {refusing("iana")},
     .args = {"example.com"},
     .err = "Query failed: Cannot connect to WHOIS server: ${iana}:${port}\n",
     .status = 1},
    {.name = "referred registry unreachable",
     .roles = {iana_referring_to("registry"), refusing("registry")},
     .args = {"example.com"},
     .wire = {{"iana", {"example.com\r\n"}}},
     .err = "Query failed: Cannot connect to WHOIS server: ${registry}:${port}\n",
     .status = 1},
    {.name = "verbose failure: the connecting line, then the cause; the message on standard error",
     .roles = {refusing("custom")},
     .args = {"-v", "--no-server-color", "-s", "${custom}", "-p", "${port}", "x"},
     .out = "Query: x\nUsing Custom server: ${custom}:${port}\nConnecting to: ${custom}:${port}\n"
            "Cause: connection refused by ${custom}:${port}\n",
     .err = "Query failed: Cannot connect to WHOIS server: ${custom}:${port}\n",
     .status = 1},
    {.name = "server closes without an answer, no fallback",
     .roles = {closing_silently("custom")},
     .args = {"-s", "${custom}", "-p", "${port}", "--no-server-color", "x"},
     .wire = {{"custom", {"x\r\n"}}},
     .err = "Empty response received. Please check if your query is correct.\n",
     .status = 1},
    {.name = "white space only answer",
     .roles = {answering("custom", " \r\n\t\n")},
     .args = {"-s", "${custom}", "-p", "${port}", "x"},
     .wire = {{"custom", {PROBE, "x\r\n"}}},
     .err = "Empty response received. Please check if your query is correct.\n",
     .status = 1},
};
// The last case waits out the real ten-second read time-out, so this group is slow even when it
// passes.
INSTANTIATE_TEST_SUITE_P(Failures, QueryRun, ::testing::ValuesIn(FAILURES), scenario_name);

const Scenario SILENCES[] = {
    {.name = "answer then silence: the read times out after ten seconds",
     .roles = {keeping_open("custom", ANSWER)},
     .args = {"-s", "${custom}", "-p", "${port}", "--no-server-color", "x"},
     .wire = {{"custom", {"x\r\n"}}},
     .err = "Query failed: Failed to read response from WHOIS server\n",
     .status = 1},
    {.name = "answer then silence, verbose: the cause names the receive's ten seconds",
     .roles = {keeping_open("custom", ANSWER)},
     .args = {"-v", "-s", "${custom}", "-p", "${port}", "--no-server-color", "x"},
     .wire = {{"custom", {"x\r\n"}}},
     .out = "Query: x\nUsing Custom server: ${custom}:${port}\nConnecting to: ${custom}:${port}\n"
            "Cause: no more of the answer within 10 s\n",
     .err = "Query failed: Failed to read response from WHOIS server\n",
     .status = 1},
};
INSTANTIATE_TEST_SUITE_P(Failures, QueryRunOnTheClock, ::testing::ValuesIn(SILENCES),
                         scenario_name);

// Ten seconds of trickle each: far past the two-second bound these runs set.
const std::string LONG_TRICKLE(100, 'x');

const Scenario DEADLINES[] = {
    {.name = "a trickling answer ends at the bound, plain road",
     .roles = {trickling("custom", LONG_TRICKLE)},
     .args = {"-s", "${custom}", "-p", "${port}", "--no-server-color", "--timeout", "2", "x"},
     .wire = {{"custom", {"x\r\n"}}},
     .err = "Query failed: Failed to read response from WHOIS server: ${custom}:${port} gave no "
            "complete answer within 2 s\n",
     .status = 1},
    {.name = "a trickling answer ends at the bound, negotiated road",
     .roles = {trickling_after_the_probe("custom", LONG_TRICKLE)},
     .args = {"-s", "${custom}", "-p", "${port}", "--timeout", "2", "x"},
     .wire = {{"custom", {PROBE, "x\r\n"}}},
     .err = "Query failed: Failed to read response from WHOIS server: ${custom}:${port} gave no "
            "complete answer within 2 s\n",
     .status = 1},
    {.name = "an answer that is never closed ends at the bound",
     .roles = {keeping_open("custom", ANSWER)},
     .args = {"-s", "${custom}", "-p", "${port}", "--no-server-color", "--timeout", "2", "x"},
     .wire = {{"custom", {"x\r\n"}}},
     .err = "Query failed: Failed to read response from WHOIS server: ${custom}:${port} gave no "
            "complete answer within 2 s\n",
     .status = 1},
    // IANA takes about two seconds and the registry two and a half: each
    // within the bound of four, together past it.
    {.name = "IANA's hop and the registry share one bound",
     .roles = {{"iana", {FixtureScript{{"refer: ${registry}\n", ReplyMode::Trickle}}}},
               trickling("registry", std::string(25, 'x'))},
     .args = {"--no-server-color", "--timeout", "4", "example.com"},
     .wire = {{"iana", {"example.com\r\n"}}, {"registry", {"example.com\r\n"}}},
     .err = "Query failed: Failed to read response from WHOIS server: ${registry}:${port} gave no "
            "complete answer within 4 s\n",
     .status = 1},
};
INSTANTIATE_TEST_SUITE_P(Deadlines, QueryRunOnTheClock, ::testing::ValuesIn(DEADLINES),
                         scenario_name);

const Scenario TIMEOUT_OPTION[] = {
    {.name = "a timeout that is not a number of seconds from 1 to 3600: usage error",
     .roles = {answering("custom", ANSWER)},
     .args = {"-s", "${custom}", "-p", "${port}", "--timeout", "0", "x"},
     .err = "error: --timeout: Value 0 is not a number of seconds from 1 to 3600\n\n"
            "Usage: regscope [OPTIONS] DOMAIN\n\nFor more information, try '--help'.\n",
     .status = 2},
};
INSTANTIATE_TEST_SUITE_P(Deadlines, QueryRun, ::testing::ValuesIn(TIMEOUT_OPTION), scenario_name);

const Scenario NEGOTIATION[] = {
    {.name = "standard server answers the probe like a query",
     .roles = {answering("custom", ANSWER)},
     .args = {"-v", "-s", "${custom}", "-p", "${port}", "x"},
     .wire = {{"custom", {PROBE, "x\r\n"}}},
     .out = "Query: x\nProbing color capabilities for: ${custom}:${port}\n"
            "Server capabilities: ServerCapabilities { supports_color: false, color_schemes: [], "
            "protocol_version: \"none\", supports_markdown: false, supports_images: false, "
            "image_formats: [] }\n"
            "Final server used: ${custom}\n"
            "Server coloring not available, using client-side coloring\n" +
            OUT},
    {.name = "four-line request through IANA: three connections",
     .roles = {iana_referring_to("registry"),
               {"registry",
                rendering_server("% banner\n" + CAPABILITIES, "\x1b[1;35mAS1\x1b[0m\n")}},
     .args = {"-v", "--mtf", "--markdown", "--images", "--no-server-color", "AS1"},
     .wire =
         {{"iana", {"AS1\r\n"}},
          {"registry",
           {PROBE,
            "X-WHOIS-COLOR: scheme=mtf\r\nX-WHOIS-MARKDOWN: true\r\nX-WHOIS-IMAGES: png,jpeg\r\n"
            "AS1\r\n"}}},
     .out =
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
    {.name = "first offered scheme without --mtf, marker sets colour applied",
     .roles = {{"custom", rendering_server("  X-WHOIS-COLOR-SUPPORT: v2 schemes=dark,,mtf\n",
                                           "X-WHOIS-COLOR-APPLIED: dark\nAS1\n")}},
     .args = {"-s", "${custom}", "-p", "${port}", "AS1"},
     .wire = {{"custom", {PROBE, "X-WHOIS-COLOR: scheme=dark\r\nAS1\r\n"}}},
     .out = "X-WHOIS-COLOR-APPLIED: dark\nAS1\n\n"},
    {.name = "version token alone: the query goes out alone",
     .roles = {{"custom", rendering_server("X-WHOIS-COLOR-SUPPORT: v1.1\n", ANSWER)}},
     .args = {"--markdown", "-s", "${custom}", "-p", "${port}", "x"},
     .wire = {{"custom", {PROBE, "x\r\n"}}},
     .out = OUT},
    {.name = "markdown value not exactly true, empty image list",
     .roles = {{"custom",
                rendering_server("X-WHOIS-COLOR-SUPPORT: v1 markdown=TRUE images=\n", ANSWER)}},
     .args = {"--markdown", "--images", "-s", "${custom}", "-p", "${port}", "x"},
     .wire = {{"custom", {PROBE, "x\r\n"}}},
     .out = OUT},
};
INSTANTIATE_TEST_SUITE_P(Negotiation, QueryRun, ::testing::ValuesIn(NEGOTIATION), scenario_name);

const Scenario SILENT_PROBES[] = {
    {.name = "silent on the probe: plain query after two seconds",
     .roles = {silent_on_probe("custom", ANSWER)},
     .args = {"-v", "-s", "${custom}", "-p", "${port}", "x"},
     .wire = {{"custom", {PROBE, "x\r\n"}}},
     .out = "Query: x\nProbing color capabilities for: ${custom}:${port}\n"
            "No capability response, assuming standard WHOIS\n"
            "Final server used: ${custom}\n"
            "Server coloring not available, using client-side coloring\n" +
            OUT},
};
INSTANTIATE_TEST_SUITE_P(Negotiation, QueryRunOnTheClock, ::testing::ValuesIn(SILENT_PROBES),
                         scenario_name);

// RADB is asked when a server the user did not pin has no data or closes silently. The -s option,
// --bgptools and DN42 pin the server; WHOIS_SERVER does not. The second exchange is of the same
// kind as the first, so PROBE reaches RADB only where the registry was probed too. Once RADB is
// asked, its result replaces the first one: its own no-match answer is printed without a third
// attempt, and if it cannot be reached the run fails with status 1 and the registry's answer is
// dropped.
const Scenario FALLBACK[] = {
    {.name = "no data: RADB asked by the same exchange",
     .roles = {iana_referring_to("registry"), answering("registry", NO_MATCH),
               answering("radb", ROUTE)},
     .args = {"-v", "192.0.2.0/24"},
     .wire = {{"iana", {"192.0.2.0/24\r\n"}},
              {"registry", {PROBE, "192.0.2.0/24\r\n"}},
              {"radb", {PROBE, "192.0.2.0/24\r\n"}}},
     .out = "Query: 192.0.2.0/24\n"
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
    {.name = "plain fallback",
     .roles = {iana_referring_to("registry"), answering("registry", NO_MATCH),
               answering("radb", ROUTE)},
     .args = {"-v", "--no-server-color", "192.0.2.0/24"},
     .wire = {{"iana", {"192.0.2.0/24\r\n"}},
              {"registry", {"192.0.2.0/24\r\n"}},
              {"radb", {"192.0.2.0/24\r\n"}}},
     .out = "Query: 192.0.2.0/24\n"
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
    {.name = "WHOIS_SERVER does not pin the server",
     .roles = {answering("custom", NO_MATCH), answering("radb", ROUTE)},
     .args = {"--no-server-color", "-p", "${port}", "192.0.2.0/24"},
     .env = {{"WHOIS_SERVER", "${custom}"}},
     .wire = {{"custom", {"192.0.2.0/24\r\n"}}, {"radb", {"192.0.2.0/24\r\n"}}},
     .out = ROUTE},
    {.name = "server option pins the server",
     .roles = {answering("custom", NO_MATCH), answering("radb", ROUTE)},
     .args = {"--no-server-color", "-s", "${custom}", "-p", "${port}", "192.0.2.0/24"},
     .wire = {{"custom", {"192.0.2.0/24\r\n"}}},
     .out = NO_MATCH},
    {.name = "BGP information service pins the server",
     .roles = {answering("bgptools", NO_MATCH), answering("radb", ROUTE)},
     .args = {"--no-server-color", "--bgptools", "192.0.2.0/24"},
     .wire = {{"bgptools", {"192.0.2.0/24\r\n"}}},
     .out = NO_MATCH},
    {.name = "DN42 pins the server",
     .roles = {answering("dn42", NO_MATCH), answering("radb", ROUTE)},
     .args = {"--no-server-color", "AS4242420000"},
     .wire = {{"dn42", {"AS4242420000\r\n"}}},
     .out = NO_MATCH},
    {.name = "RADB without data too: printed, never asked twice",
     .roles = {iana_referring_to("registry"), answering("registry", NO_MATCH),
               answering("radb", NO_MATCH)},
     .args = {"--no-server-color", "192.0.2.0/24"},
     .wire = {{"iana", {"192.0.2.0/24\r\n"}},
              {"registry", {"192.0.2.0/24\r\n"}},
              {"radb", {"192.0.2.0/24\r\n"}}},
     .out = NO_MATCH},
    {.name = "silent close, RADB empty too",
     .roles = {closing_silently("custom"), closing_silently("radb")},
     .args = {"--no-server-color", "-p", "${port}", "192.0.2.0/24"},
     .env = {{"WHOIS_SERVER", "${custom}"}},
     .wire = {{"custom", {"192.0.2.0/24\r\n"}}, {"radb", {"192.0.2.0/24\r\n"}}},
     .err = "Empty response received. Please check if your query is correct.\n",
     .status = 1},
    {.name = "RADB unreachable: the first answer is not printed",
     .roles = {iana_referring_to("registry"), answering("registry", NO_MATCH), refusing("radb")},
     .args = {"192.0.2.0/24"},
     .wire = {{"iana", {"192.0.2.0/24\r\n"}}, {"registry", {PROBE, "192.0.2.0/24\r\n"}}},
     .err = "Query failed: Cannot connect to WHOIS server: ${radb}:${port}\n",
     .status = 1},
};
INSTANTIATE_TEST_SUITE_P(RadbFallback, QueryRun, ::testing::ValuesIn(FALLBACK), scenario_name);

// RADB holds routes, AS numbers and address blocks, never a domain name:
// for a name, the registry's "not found" is the answer.
const Scenario FALLBACK_BY_KIND[] = {
    {.name = "domain without data: the registry's answer, RADB not asked",
     .roles = {iana_referring_to("registry"), answering("registry", DOMAIN_NO_MATCH),
               answering("radb", ROUTE)},
     .args = {"-v", "--no-server-color", "nosuch.com"},
     .wire = {{"iana", {"nosuch.com\r\n"}}, {"registry", {"nosuch.com\r\n"}}},
     .out = "Query: nosuch.com\n"
            "Querying IANA at: ${iana}:${port}\n"
            "Connecting to: ${iana}:${port}\n"
            "IANA referred to: ${registry}\n"
            "Connecting to: ${registry}:${port}\n"
            "No data from the registry; RADB holds no domain names, so it is not asked\n"
            "Final server used: ${registry}\n" +
            DOMAIN_NO_MATCH_OUT},
    {.name = "domain without data, negotiated exchange",
     .roles = {iana_referring_to("registry"), answering("registry", DOMAIN_NO_MATCH),
               answering("radb", ROUTE)},
     .args = {"NOSUCH.COM."},
     .wire = {{"iana", {"NOSUCH.COM.\r\n"}}, {"registry", {PROBE, "NOSUCH.COM.\r\n"}}},
     .out = DOMAIN_NO_MATCH_OUT},
    {.name = "domain from WHOIS_SERVER without data: RADB not asked",
     .roles = {answering("custom", DOMAIN_NO_MATCH), answering("radb", ROUTE)},
     .args = {"--no-server-color", "-p", "${port}", "nosuch.com"},
     .env = {{"WHOIS_SERVER", "${custom}"}},
     .wire = {{"custom", {"nosuch.com\r\n"}}},
     .out = DOMAIN_NO_MATCH_OUT},
    {.name = "domain with an empty answer: the empty-response failure, RADB not asked",
     .roles = {iana_referring_to("registry"), closing_silently("registry"),
               answering("radb", ROUTE)},
     .args = {"--no-server-color", "nosuch.com"},
     .wire = {{"iana", {"nosuch.com\r\n"}}, {"registry", {"nosuch.com\r\n"}}},
     .err = "Empty response received. Please check if your query is correct.\n",
     .status = 1},
    {.name = "address with an empty answer: RADB asked",
     .roles = {iana_referring_to("registry"), closing_silently("registry"),
               answering("radb", ROUTE)},
     .args = {"--no-server-color", "192.0.2.1"},
     .wire = {{"iana", {"192.0.2.1\r\n"}},
              {"registry", {"192.0.2.1\r\n"}},
              {"radb", {"192.0.2.1\r\n"}}},
     .out = ROUTE},
    {.name = "AS number without data: RADB asked",
     .roles = {iana_referring_to("registry"), answering("registry", NO_MATCH),
               answering("radb", ROUTE)},
     .args = {"--no-server-color", "AS64496"},
     .wire = {{"iana", {"AS64496\r\n"}}, {"registry", {"AS64496\r\n"}}, {"radb", {"AS64496\r\n"}}},
     .out = ROUTE},
    {.name = "handle without data: RADB asked",
     .roles = {answering("custom", NO_MATCH), answering("radb", ROUTE)},
     .args = {"--no-server-color", "-p", "${port}", "EXAMPLE-MNT"},
     .env = {{"WHOIS_SERVER", "${custom}"}},
     .wire = {{"custom", {"EXAMPLE-MNT\r\n"}}, {"radb", {"EXAMPLE-MNT\r\n"}}},
     .out = ROUTE},
};
INSTANTIATE_TEST_SUITE_P(RadbFallbackByKind, QueryRun, ::testing::ValuesIn(FALLBACK_BY_KIND),
                         scenario_name);

// Control bytes are shown in caret form, the byte plus 0x40: ESC, 0x1b, becomes "^[" and BEL,
// 0x07, becomes "^G". U+009B, sent as C2 9B, is 0x80 above ESC and shows as "M-^[", so the "31m"
// behind it sets no colour, while the colour sequences written with ESC pass through. The literal
// is split after \x9b because a hex escape takes in all hex digits that follow and would swallow
// the "31". The last line feed of the output is added by the print.
const Scenario SAFETY[] = {
    {.name = "hostile control sequences are shown, not obeyed",
     .roles = {answering(
         "custom",
         "a\x1b]0;pwned\x07 b\x1b]52;c;aGk=\x1b\\ c\x1b[2J\x1b[1;1H d\x1bPq#0\x1b\\ "
         "e\xc2\x9b"
         "31m f\x1b[31mred\x1b[0m\r\n")},
     .args = {"--no-server-color", "--no-color", "-s", "${custom}", "-p", "${port}", "x"},
     .wire = {{"custom", {"x\r\n"}}},
     .out = "a^[]0;pwned^G b^[]52;c;aGk=^[\\ c^[[2J^[[1;1H d^[Pq#0^[\\ eM-^[31m "
            "f\x1b[31mred\x1b[0m\r\n\n"}};
INSTANTIATE_TEST_SUITE_P(Safety, QueryRun, ::testing::ValuesIn(SAFETY), scenario_name);

// Output is captured here and not shown on a terminal, so CLICOLOR_FORCE is what brings the
// colours out. It also works against --no-color in the first case: the labels are still coloured,
// though the lines about probing and requesting are plain in any case. The last case sets NO_COLOR
// to an empty value without the force and expects the bare message.
const Scenario COLOURED_MESSAGES[] = {
    {.name = "verbose labels in their colours",
     .roles = {{"dn42", rendering_server("X-WHOIS-COLOR-SUPPORT: v1.1 schemes=dark\n",
                                         "\x1b[31mAS4242420000\x1b[0m\n")}},
     .args = {"-v", "--no-color", "AS4242420000"},
     .env = {{"CLICOLOR_FORCE", "1"}},
     .wire = {{"dn42", {PROBE, "X-WHOIS-COLOR: scheme=dark\r\nAS4242420000\r\n"}}},
     .out = "\x1b[92mQuery\x1b[0m: \x1b[97mAS4242420000\x1b[0m\n"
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
    {.name = "failure in bright red",
     .roles = {refusing("custom")},
     .args = {"-s", "${custom}", "-p", "${port}", "x"},
     .env = {{"CLICOLOR_FORCE", "1"}},
     .err = "\x1b[91mQuery failed\x1b[0m: Cannot connect to WHOIS server: ${custom}:${port}\n",
     .status = 1},
    {.name = "empty answer in bright red",
     .roles = {closing_silently("custom")},
     .args = {"-s", "${custom}", "-p", "${port}", "--no-server-color", "x"},
     .env = {{"CLICOLOR_FORCE", "1"}},
     .wire = {{"custom", {"x\r\n"}}},
     .err = "\x1b[91mEmpty response received. Please check if your query is correct.\x1b[0m\n",
     .status = 1},
    {.name = "NO_COLOR without force: no escapes of ours",
     .roles = {refusing("custom")},
     .args = {"-s", "${custom}", "-p", "${port}", "x"},
     .env = {{"NO_COLOR", ""}},
     .err = "Query failed: Cannot connect to WHOIS server: ${custom}:${port}\n",
     .status = 1},
};
INSTANTIATE_TEST_SUITE_P(ColouredMessages, QueryRun, ::testing::ValuesIn(COLOURED_MESSAGES),
                         scenario_name);

// Each line tries one thing the rebuilding must handle: padded values, a comment, an indented
// field ending in CR LF, and a blank last line. Rebuilt, the field becomes "Domain Name:
// EXAMPLE.COM" without indent or CR. The blank line survives as the second of the two line feeds
// at the end: joining the lines gives one, the print adds the other.
const std::string REGISTRY_ANSWER =
    "route:          192.0.2.0/24\norigin:         AS64496\n% comment\n"
    "    Domain Name:   EXAMPLE.COM\r\n\n";

// Three ways of printing one answer. Client colouring rebuilds the fields; without colour they are
// still rebuilt; --no-color keeps padding and CR as received, even with CLICOLOR_FORCE set, and
// gains one line feed. With --mtf whole lines are coloured, so the indent of "  b" stays and the
// blank line gets no escapes; COLORTERM=truecolor switches from codes 36 and 37 to 24-bit values.
// The table case strips column padding but keeps "Example | Net" whole, although the name holds
// the separator.
const Scenario COLOURING[] = {
    {.name = "fields coloured client-side",
     .roles = {answering("custom", REGISTRY_ANSWER)},
     .args = {"--no-hyperlinks", "-s", "${custom}", "-p", "${port}", "x"},
     .env = {{"CLICOLOR_FORCE", "1"}},
     .wire = {{"custom", {PROBE, "x\r\n"}}},
     .out = "\x1b[96mroute\x1b[0m: \x1b[96m192.0.2.0/24\x1b[0m\n"
            "\x1b[37morigin\x1b[0m: \x1b[91mAS64496\x1b[0m\n"
            "\x1b[90m% comment\x1b[0m\n"
            "\x1b[1;96mDomain Name\x1b[0m: \x1b[1;97mEXAMPLE.COM\x1b[0m\n"
            "\n"},
    {.name = "colour switch off: fields still rebuilt",
     .roles = {answering("custom", REGISTRY_ANSWER)},
     .args = {"--no-server-color", "-s", "${custom}", "-p", "${port}", "x"},
     .wire = {{"custom", {"x\r\n"}}},
     .out = "route: 192.0.2.0/24\norigin: AS64496\n% comment\nDomain Name: EXAMPLE.COM\n\n"},
    {.name = "no-color prints the answer as received",
     .roles = {answering("custom", REGISTRY_ANSWER)},
     .args = {"--no-color", "-s", "${custom}", "-p", "${port}", "x"},
     .env = {{"CLICOLOR_FORCE", "1"}},
     .wire = {{"custom", {PROBE, "x\r\n"}}},
     .out = REGISTRY_ANSWER + "\n"},
    {.name = "flag stripes reduced to sixteen colours",
     .roles = {answering("custom", "a: 1\n\n  b\n")},
     .args = {"--mtf", "-s", "${custom}", "-p", "${port}", "x"},
     .env = {{"CLICOLOR_FORCE", "1"}},
     .wire = {{"custom", {PROBE, "x\r\n"}}},
     .out = "\x1b[36ma: 1\x1b[0m\n\n\x1b[37m  b\x1b[0m\n"},
    {.name = "flag stripes in 24-bit colour",
     .roles = {answering("custom", "a: 1\n\n  b\n")},
     .args = {"--mtf", "--no-server-color", "-s", "${custom}", "-p", "${port}", "x"},
     .env = {{"CLICOLOR_FORCE", "1"}, {"COLORTERM", "truecolor"}},
     .wire = {{"custom", {"x\r\n"}}},
     .out = "\x1b[38;2;91;207;250ma: 1\x1b[0m\n\n\x1b[38;2;245;171;185m  b\x1b[0m\n"},
    {.name = "BGP information service table",
     .roles = {answering("bgptools",
                         "AS    | IP        | BGP Prefix   | CC | AS Name\n"
                         "64496 | 192.0.2.1 | 192.0.2.0/24 | ZZ | Example | Net\n")},
     .args = {"--bgptools", "--no-server-color", "192.0.2.1"},
     .wire = {{"bgptools", {"192.0.2.1\r\n"}}},
     .out =
         "AS | IP | BGP Prefix | CC | AS Name\n64496 | 192.0.2.1 | 192.0.2.0/24 | ZZ | Example | "
         "Net\n"},
};
INSTANTIATE_TEST_SUITE_P(Colouring, QueryRun, ::testing::ValuesIn(COLOURING), scenario_name);

}  // namespace
}  // namespace regscope::test_support
