// The road a lookup takes by itself, against fixture WHOIS servers (IANA,
// a registry, the default referral host, RADB) and a fixture HTTP server
// that plays IANA's RDAP bootstrap registry and a registry's RDAP service;
// names typed beyond ASCII; and the bootstrap files kept between runs.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "e2e/rdap_scenario.hpp"
#include "e2e/scenario.hpp"
#include "fixture/http_fixture_server.hpp"
#include "fixture/rdap_documents.hpp"
#include "fixture/run_program.hpp"

namespace regscope::test_support {
namespace {

// Two services: dev and app share ${base}/dev/, and xn--p1ai, a TLD in its A-label form, has
// ${base}/rf/. The program appends domain/ and the name, so example.dev leads to
// /dev/domain/example.dev, a path that road_routes() serves. TLDs missing here, such as com and
// invalid, are the ones for which RDAP is unknown in the cases below. ${base} is filled in at run
// time, once the HTTP server has its address.
const std::string DEV_BOOTSTRAP =
    bootstrap({R"([["dev", "app"], ["${base}/dev/"]])", R"([["xn--p1ai"], ["${base}/rf/"]])"});

// Each member here ends up in one line of DEV_TEXT: the registration event, for example, becomes
// the created: line with its date unchanged. A change to either constant needs the matching change
// in the other.
const std::string DEV_ANSWER = R"({
  "objectClassName": "domain",
  "handle": "EXAMPLE-DEV",
  "ldhName": "example.dev",
  "status": ["active"],
  "events": [{"eventAction": "registration", "eventDate": "2019-02-28T00:00:00Z"}]
})";
// The lines come in the program's own order, not that of the JSON: class: stands third although
// objectClassName is the first member. The last line holds the URL that answered, so the text must
// have ${base} replaced before it is compared; the cache tests do that with with_base().
const std::string DEV_TEXT =
    "handle:         EXAMPLE-DEV\n"
    "domain:         example.dev\n"
    "class:          domain\n"
    "status:         active\n"
    "created:        2019-02-28T00:00:00Z\n"
    "\n"
    "rdap-source:    ${base}/dev/domain/example.dev\n";

// Without handle, status or events: the expected text has no line for a member that is absent, and
// a unicode-name: line because unicodeName is there.
const std::string IDN_ANSWER = R"({
  "objectClassName": "domain",
  "ldhName": "xn--e1afmkfd.xn--p1ai",
  "unicodeName": "пример.рф"
})";

// Returned by value, so that a caller may alter its own copy, as serve_bootstrap() does.
// missing.dev has no route on purpose: the case in which RDAP has no record of a name depends on
// that.
Routes road_routes() {
  return {{"/bootstrap/dns.json", {200, DEV_BOOTSTRAP}},
          {"/dev/domain/example.dev", {200, DEV_ANSWER}},
          {"/rf/domain/xn--e1afmkfd.xn--p1ai", {200, IDN_ANSWER}}};
}

// IANA's answers: a TLD whose registry runs WHOIS, one whose registry
// runs none (an empty whois: line), and nothing known.
Role iana_referring_to(const std::string& role) {
  // Builds the placeholder from the role's name: "registry" gives "refer: ${registry}", which
  // stands for the address of that role's server. Every case that uses this also lists a role
  // called registry, either answering or refusing.
  return {"iana", standard_server("% IANA WHOIS server\n\nrefer:        ${" + role + "}\n")};
}
Role iana_naming_no_server() {
  // The whois: line is present but empty, and that matters beyond the choice of road: on the WHOIS
  // road alone, -v hints at --rdap after this answer, but not after one that has no such line.
  return {"iana", standard_server("% IANA WHOIS server\n\ndomain:       DEV\n\nwhois:\n\n"
                                  "status:       ACTIVE\n")};
}
// With neither a refer: nor a whois: line, a domain name can go on only if the bootstrap file
// knows its TLD; an address, an AS number or a handle goes on to the default referral host.
Role iana_knowing_nothing() {
  return {"iana", standard_server("% IANA WHOIS server\n% This query returned 0 objects.\n")};
}
// The server is given nothing but its answer, so whether it was asked the right thing has to be
// stated in the case's .wire.
Role answering(std::string name, std::string answer) {
  return {std::move(name), standard_server(std::move(answer))};
}
Role refusing(std::string name) {
  // A role without a server still has a name, so ${registry} or ${custom} can be used in the
  // arguments and in the expected error. It receives no query and therefore never appears in
  // .wire.
  return {std::move(name), std::nullopt};
}

// Text that counts as data is expected with one more newline than the server sent, hence the
// REGISTRY_ANSWER + "\n" in the cases. NO_ENTRIES is expected exactly as sent.
const std::string REGISTRY_ANSWER = "Domain Name: EXAMPLE.COM\nRegistrar: Example Registrar\n";
// Counts as no data: after it, a lookup of an address, an AS number or a handle goes on from the
// default referral host to RADB. When both answer with it, it is still printed once.
const std::string NO_ENTRIES = "%ERROR:101: no entries found\n";

// -v on the WHOIS road's default rule after IANA: the default referral
// host, then RADB, both without data.
const std::string DEFAULT_RULE_LOG =
    "No referral found, using default: ${ripe}\n"
    "Connecting to: ${ripe}:${port}\n"
    "Empty result from RIR servers, trying RADB fallback...\n"
    "Querying RADB at: ${radb}:${port}\n"
    "Using RADB server: ${radb}:${port}\n"
    "Connecting to: ${radb}:${port}\n"
    "Final server used: ${radb}\n";
// The same for a domain name, which RADB cannot hold.
const std::string DOMAIN_DEFAULT_RULE_LOG =
    "No referral found, using default: ${ripe}\n"
    "Connecting to: ${ripe}:${port}\n"
    "No data from the registry; RADB holds no domain names, so it is not asked\n"
    "Final server used: ${ripe}\n";

// Each case's routes on top of the road's.
class RoadChoice : public ::testing::TestWithParam<RdapScenario> {};

// The one test body for all three tables below. A case's own route wins over the road's route of
// the same path, which is how one case turns the bootstrap file into a 503 while the domain routes
// stay in place.
TEST_P(RoadChoice, TakesTheExpectedRoad) {
  run_rdap_scenario(GetParam(), road_routes());
}

// The order counts: the bootstrap file has to be read before the program can know which server to
// ask about the domain.
const std::vector<std::string> DEV_PATHS = {"/bootstrap/dns.json", "/dev/domain/example.dev"};

const RdapScenario ROADS[] = {
    {.scenario = {.name = "a TLD with WHOIS: the WHOIS road, no HTTP request",
                  .roles = {iana_referring_to("registry"), answering("registry", REGISTRY_ANSWER)},
                  .args = {"--no-color", "--no-server-color", "example.com"},
                  .wire = {{"iana", {"example.com\r\n"}}, {"registry", {"example.com\r\n"}}},
                  .out = REGISTRY_ANSWER + "\n"}},
    {.scenario = {.name = "a TLD with RDAP only: RDAP, and -v says why",
                  .roles = {iana_naming_no_server(), answering("ripe", NO_ENTRIES),
                            answering("radb", NO_ENTRIES)},
                  .args = {"-v", "--no-color", "--no-server-color", "example.dev"},
                  .wire = {{"iana", {"example.dev\r\n"}}},
                  .out = "Query: example.dev\n"
                         "Querying IANA at: ${iana}:${port}\n"
                         "Connecting to: ${iana}:${port}\n"
                         "Requesting: ${base}/bootstrap/dns.json\n"
                         "HTTP status: 200\n"
                         "IANA names no WHOIS server for .dev: asking RDAP\n"
                         "Requesting: ${base}/dev/domain/example.dev\n"
                         "HTTP status: 200\n" +
                         DEV_TEXT},
     .paths = DEV_PATHS},
    {.scenario = {.name = "a TLD with RDAP only, quietly",
                  .roles = {iana_naming_no_server()},
                  .args = {"--no-color", "example.dev"},
                  .wire = {{"iana", {"example.dev\r\n"}}},
                  .out = DEV_TEXT},
     .paths = DEV_PATHS},
    {.scenario = {.name = "neither WHOIS nor RDAP: refused, the RIPE NCC and RADB not asked",
                  .roles = {iana_knowing_nothing(), answering("ripe", NO_ENTRIES),
                            answering("radb", NO_ENTRIES)},
                  .args = {"example.invalid"},
                  .wire = {{"iana", {"example.invalid\r\n"}}},
                  .err = "No WHOIS or RDAP service is known for .invalid\n",
                  .status = 1},
     .paths = {"/bootstrap/dns.json"}},
    {.scenario = {.name = "the WHOIS server IANA names refuses: RDAP",
                  .roles = {iana_referring_to("registry"), refusing("registry")},
                  .args = {"-v", "--no-color", "--no-server-color", "example.dev"},
                  .wire = {{"iana", {"example.dev\r\n"}}},
                  .out = "Query: example.dev\n"
                         "Querying IANA at: ${iana}:${port}\n"
                         "Connecting to: ${iana}:${port}\n"
                         "IANA referred to: ${registry}\n"
                         "Connecting to: ${registry}:${port}\n"
                         "Requesting: ${base}/bootstrap/dns.json\n"
                         "HTTP status: 200\n"
                         "Cannot reach ${registry}:${port}, the WHOIS server that IANA names: "
                         "asking RDAP\n"
                         "Requesting: ${base}/dev/domain/example.dev\n"
                         "HTTP status: 200\n" +
                         DEV_TEXT},
     .paths = DEV_PATHS},
    {.scenario = {.name = "the WHOIS server IANA names refuses, RDAP unknown: failed as before",
                  .roles = {iana_referring_to("registry"), refusing("registry")},
                  .args = {"example.com"},
                  .wire = {{"iana", {"example.com\r\n"}}},
                  .err = "Query failed: Cannot connect to WHOIS server: ${registry}:${port}\n",
                  .status = 1},
     .paths = {"/bootstrap/dns.json"}},
    {.scenario = {.name = "RDAP an error: RDAP's status stands",
                  .roles = {iana_naming_no_server()},
                  .args = {"missing.dev"},
                  .wire = {{"iana", {"missing.dev\r\n"}}},
                  .err = "Query failed: The RDAP server has no record of missing.dev\n",
                  .status = 1},
     .paths = {"/bootstrap/dns.json", "/dev/domain/missing.dev"}},
    {.scenario = {.name = "the bootstrap unavailable: the WHOIS road's default rule",
                  .roles = {iana_naming_no_server(), answering("ripe", NO_ENTRIES),
                            answering("radb", NO_ENTRIES)},
                  .args = {"-v", "--no-server-color", "example.dev"},
                  .wire = {{"iana", {"example.dev\r\n"}}, {"ripe", {"example.dev\r\n"}}},
                  .out = "Query: example.dev\n"
                         "Querying IANA at: ${iana}:${port}\n"
                         "Connecting to: ${iana}:${port}\n"
                         "Requesting: ${base}/bootstrap/dns.json\n"
                         "HTTP status: 503\n"
                         "RDAP is not available: Request to ${base}/bootstrap/dns.json failed: "
                         "HTTP status 503\n" +
                         DOMAIN_DEFAULT_RULE_LOG +
                         "IANA names no WHOIS server for this TLD: it may only be reachable "
                         "with --rdap\n" +
                         NO_ENTRIES},
     .routes = {{"/bootstrap/dns.json", {503, "{}"}}},
     .paths = {"/bootstrap/dns.json"}},
    {.scenario = {.name = "no-rdap: the WHOIS road alone",
                  .roles = {iana_naming_no_server(), answering("ripe", NO_ENTRIES),
                            answering("radb", NO_ENTRIES)},
                  .args = {"--no-rdap", "--no-server-color", "example.dev"},
                  .wire = {{"iana", {"example.dev\r\n"}}, {"ripe", {"example.dev\r\n"}}},
                  .out = NO_ENTRIES}},
    {.scenario = {.name = "no-rdap with a registry that refuses",
                  .roles = {iana_referring_to("registry"), refusing("registry")},
                  .args = {"--no-rdap", "example.dev"},
                  .wire = {{"iana", {"example.dev\r\n"}}},
                  .err = "Query failed: Cannot connect to WHOIS server: ${registry}:${port}\n",
                  .status = 1}},
    {.scenario = {.name = "a server the user names is never replaced",
                  .roles = {answering("custom", NO_ENTRIES)},
                  .args = {"--no-server-color", "-s", "${custom}", "-p", "${port}", "example.dev"},
                  .wire = {{"custom", {"example.dev\r\n"}}},
                  .out = NO_ENTRIES}},
    {.scenario = {.name = "a refusing server the user names is never replaced",
                  .roles = {refusing("custom")},
                  .args = {"-s", "${custom}", "-p", "${port}", "example.dev"},
                  .err = "Query failed: Cannot connect to WHOIS server: ${custom}:${port}\n",
                  .status = 1}},
    {.scenario = {.name = "WHOIS_SERVER is never replaced",
                  .roles = {answering("custom", NO_ENTRIES), answering("radb", NO_ENTRIES)},
                  .args = {"--no-server-color", "-p", "${port}", "example.dev"},
                  .env = {{"WHOIS_SERVER", "${custom}"}},
                  .wire = {{"custom", {"example.dev\r\n"}}},
                  .out = NO_ENTRIES}},
    {.scenario = {.name = "an address keeps the default rule",
                  .roles = {iana_knowing_nothing(), answering("ripe", NO_ENTRIES),
                            answering("radb", NO_ENTRIES)},
                  .args = {"-v", "--no-server-color", "192.0.2.1"},
                  .wire = {{"iana", {"192.0.2.1\r\n"}},
                           {"ripe", {"192.0.2.1\r\n"}},
                           {"radb", {"192.0.2.1\r\n"}}},
                  .out = "Query: 192.0.2.1\n"
                         "Querying IANA at: ${iana}:${port}\n"
                         "Connecting to: ${iana}:${port}\n" +
                         DEFAULT_RULE_LOG + NO_ENTRIES}},
    {.scenario = {.name = "an AS number keeps the default rule",
                  .roles = {iana_knowing_nothing(), answering("ripe", NO_ENTRIES),
                            answering("radb", NO_ENTRIES)},
                  .args = {"--no-server-color", "AS64496"},
                  .wire = {{"iana", {"AS64496\r\n"}},
                           {"ripe", {"AS64496\r\n"}},
                           {"radb", {"AS64496\r\n"}}},
                  .out = NO_ENTRIES}},
    {.scenario = {.name = "a handle keeps the default rule",
                  .roles = {iana_knowing_nothing(), answering("ripe", NO_ENTRIES),
                            answering("radb", NO_ENTRIES)},
                  .args = {"--no-server-color", "EXAMPLE-RIPE"},
                  .wire = {{"iana", {"EXAMPLE-RIPE\r\n"}},
                           {"ripe", {"EXAMPLE-RIPE\r\n"}},
                           {"radb", {"EXAMPLE-RIPE\r\n"}}},
                  .out = NO_ENTRIES}},
    {.scenario = {.name = "rdap forces RDAP: IANA not asked",
                  .roles = {iana_referring_to("registry"), answering("registry", REGISTRY_ANSWER)},
                  .args = {"--rdap", "--no-color", "example.dev"},
                  .out = DEV_TEXT},
     .paths = DEV_PATHS},
};

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique
// within a suite, so the descriptive .name of each case goes through rdap_scenario_name. Two cases
// of one table must still differ after that conversion.
INSTANTIATE_TEST_SUITE_P(Roads, RoadChoice, ::testing::ValuesIn(ROADS), rdap_scenario_name);

// The WHOIS road alone (--no-rdap, and the default road of a TLD with a
// WHOIS server): no HTTP request.
const RdapScenario WHOIS_ALONE[] = {
    {.scenario = {.name = "an empty IANA referral and no data: the RDAP hint",
                  .roles = {iana_naming_no_server(), answering("ripe", NO_ENTRIES),
                            answering("radb", NO_ENTRIES)},
                  .args = {"-v", "--no-rdap", "--no-server-color", "example.dev"},
                  .wire = {{"iana", {"example.dev\r\n"}}, {"ripe", {"example.dev\r\n"}}},
                  .out = "Query: example.dev\n"
                         "Querying IANA at: ${iana}:${port}\n"
                         "Connecting to: ${iana}:${port}\n" +
                         DOMAIN_DEFAULT_RULE_LOG +
                         "IANA names no WHOIS server for this TLD: it may only be reachable "
                         "with --rdap\n" +
                         NO_ENTRIES}},
    {.scenario = {.name = "an empty IANA referral, but data after all: no hint",
                  .roles = {iana_naming_no_server(),
                            answering("ripe", "domain: EXAMPLE.DEV\nnserver: ns1.example.net\n")},
                  .args = {"-v", "--no-rdap", "--no-server-color", "--no-color", "example.dev"},
                  .wire = {{"iana", {"example.dev\r\n"}}, {"ripe", {"example.dev\r\n"}}},
                  .out = "Query: example.dev\n"
                         "Querying IANA at: ${iana}:${port}\n"
                         "Connecting to: ${iana}:${port}\n"
                         "No referral found, using default: ${ripe}\n"
                         "Connecting to: ${ripe}:${port}\n"
                         "Final server used: ${ripe}\n"
                         "domain: EXAMPLE.DEV\nnserver: ns1.example.net\n\n"}},
    {.scenario = {.name = "no referral line at all and no data: no hint",
                  .roles = {answering("iana", "% This query returned 0 objects.\n"),
                            answering("ripe", NO_ENTRIES), answering("radb", NO_ENTRIES)},
                  .args = {"-v", "--no-rdap", "--no-server-color", "example.invalid"},
                  .wire = {{"iana", {"example.invalid\r\n"}}, {"ripe", {"example.invalid\r\n"}}},
                  .out = "Query: example.invalid\n"
                         "Querying IANA at: ${iana}:${port}\n"
                         "Connecting to: ${iana}:${port}\n" +
                         DOMAIN_DEFAULT_RULE_LOG + NO_ENTRIES}},
    {.scenario = {.name = "the default road",
                  .roles = {answering("iana", "refer: ${registry}\n"),
                            answering("registry", "domain: EXAMPLE.COM\n")},
                  .args = {"--no-color", "example.com"},
                  .wire = {{"iana", {"example.com\r\n"}}, {"registry", {PROBE, "example.com\r\n"}}},
                  .out = "domain: EXAMPLE.COM\n\n"}},
};

// The hint needs both an empty whois: line and no data, and the first three cases show this by
// taking away one condition at a time. The last case is the one here that leaves out
// --no-server-color and has a registry that answers: the registry gets PROBE before the query,
// while IANA gets the query alone.
INSTANTIATE_TEST_SUITE_P(WhoisAlone, RoadChoice, ::testing::ValuesIn(WHOIS_ALONE),
                         rdap_scenario_name);

// Names typed beyond ASCII reach every server in their A-label form.
const RdapScenario NAMES[] = {
    {.scenario = {.name = "an IDN: IANA and the registry get the A-labels, -v shows both",
                  .roles = {iana_referring_to("registry"), answering("registry", REGISTRY_ANSWER)},
                  .args = {"-v", "--no-color", "--no-server-color", "BÜCHER.de"},
                  .wire = {{"iana", {"xn--bcher-kva.de\r\n"}},
                           {"registry", {"xn--bcher-kva.de\r\n"}}},
                  .out = "Query: BÜCHER.de (xn--bcher-kva.de)\n"
                         "Querying IANA at: ${iana}:${port}\n"
                         "Connecting to: ${iana}:${port}\n"
                         "IANA referred to: ${registry}\n"
                         "Connecting to: ${registry}:${port}\n"
                         "Final server used: ${registry}\n" +
                         REGISTRY_ANSWER + "\n"}},
    {.scenario = {.name = "an IDN to a server the user names",
                  .roles = {answering("custom", REGISTRY_ANSWER)},
                  .args = {"--no-color", "--no-server-color", "-s", "${custom}", "-p", "${port}",
                           "ｂüｃｈｅｒ．ｄｅ"},
                  .wire = {{"custom", {"xn--bcher-kva.de\r\n"}}},
                  .out = REGISTRY_ANSWER + "\n"}},
    {.scenario = {.name = "an IDN TLD over RDAP, its Unicode name beside the ASCII one",
                  .roles = {iana_naming_no_server()},
                  .args = {"--no-color", "пример.рф"},
                  .wire = {{"iana", {"xn--e1afmkfd.xn--p1ai\r\n"}}},
                  .out = "domain:         xn--e1afmkfd.xn--p1ai\n"
                         "unicode-name:   пример.рф\n"
                         "class:          domain\n"
                         "\n"
                         "rdap-source:    ${base}/rf/domain/xn--e1afmkfd.xn--p1ai\n"},
     .paths = {"/bootstrap/dns.json", "/rf/domain/xn--e1afmkfd.xn--p1ai"}},
    {.scenario = {.name = "a name that cannot be converted: a usage error, nothing sent",
                  .roles = {iana_referring_to("registry"), answering("registry", REGISTRY_ANSWER)},
                  .args = {"ab--cü.com"},
                  .err = "error: Cannot convert \"ab--cü.com\" to an ASCII domain name: string "
                         "contains forbidden two hyphens pattern\n",
                  .status = 2}},
    {.scenario = {.name = "a handle beyond ASCII is sent as typed",
                  .roles = {iana_referring_to("registry"), answering("registry", REGISTRY_ANSWER)},
                  .args = {"--no-color", "--no-server-color", "MÜLLER-RIPE"},
                  .wire = {{"iana", {"MÜLLER-RIPE\r\n"}}, {"registry", {"MÜLLER-RIPE\r\n"}}},
                  .out = REGISTRY_ANSWER + "\n"}},
    {.scenario = {.name = "a name mixing scripts in a label is looked up, with a note",
                  .roles = {iana_referring_to("registry"), answering("registry", REGISTRY_ANSWER)},
                  .args = {"--no-color", "--no-server-color", "аpple.com"},
                  .wire = {{"iana", {"xn--pple-43d.com\r\n"}},
                           {"registry", {"xn--pple-43d.com\r\n"}}},
                  .out = REGISTRY_ANSWER + "\n",
                  .err = "Note: xn--pple-43d.com mixes Latin and Cyrillic letters\n"}},
    {.scenario = {.name = "an empty label: a usage error, nothing sent",
                  .roles = {iana_referring_to("registry"), answering("registry", REGISTRY_ANSWER)},
                  .args = {"bü..de"},
                  .err = "error: \"bü..de\" has an empty label: it has two dots in a row\n",
                  .status = 2}},
    {.scenario = {.name = "an empty object: a usage error, nothing sent",
                  .roles = {iana_referring_to("registry"), answering("registry", REGISTRY_ANSWER)},
                  .args = {""},
                  .err = "error: the object to look up is empty\n",
                  .status = 2}},
    {.scenario = {.name = "a query with a space is sent as typed",
                  .roles = {answering("custom", REGISTRY_ANSWER)},
                  .args = {"--no-color", "--no-server-color", "-s", "${custom}", "-p", "${port}",
                           "Müller GmbH"},
                  .wire = {{"custom", {"Müller GmbH\r\n"}}},
                  .out = REGISTRY_ANSWER + "\n"}},
};

// Domain names are converted before anything is sent: BÜCHER.de and its full-width spelling,
// full-width dot included, both become xn--bcher-kva.de. A handle or a text with a space goes out
// as typed. A name that fails the conversion ends with status 2 and no traffic at all, unlike a
// failed lookup, which ends with status 1. Mixed scripts are no error: the first letter of the
// name in that case is Cyrillic, the lookup goes on, and the note goes to the error output so that
// the answer stays as it is.
INSTANTIATE_TEST_SUITE_P(Names, RoadChoice, ::testing::ValuesIn(NAMES), rdap_scenario_name);

// A folder of the test's own, removed afterwards.
class TemporaryFolder {
 public:
  // If the folder cannot be made, path_ stays empty; the constructor reports nothing itself, and
  // whoever uses the object has to check path(), as SetUp() does.
  TemporaryFolder() {
    // mkdtemp writes the name it chose over the six X characters, so this has to be an array that
    // can be modified and not a pointer to a literal.
    char pattern[] = "/tmp/regscope-cache-XXXXXX";
    if (mkdtemp(pattern)) path_ = pattern;
  }
  ~TemporaryFolder() {
    // An empty path means that no folder was made, so there is nothing to remove.
    if (path_.empty()) return;
    // The overloads that take an error code report failures through it instead of throwing. An
    // exception that left a destructor would end the whole test program, and a leftover folder is
    // not worth that.
    std::error_code ignored;
    // A folder that a test made read-only must be writable to be removed.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The bootstrap files kept in the cache folder from one run to the next.
class BootstrapCache : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running. That matters for the folder: with an
  // empty path, folder() would be /regscope at the root of the file system, and the tests create
  // folders and change modes there.
  void SetUp() override {
    ASSERT_TRUE(http_.listening());
    ASSERT_FALSE(home_.path().empty());
  }

  // Runs the program once with --rdap, which leaves IANA out, so the HTTP server is the only one
  // needed. An empty cache_home stands for the fixture's own folder; it does not pass an empty
  // variable on. The method changes no member, and the concurrent test relies on that when it
  // calls it from several threads.
  ProgramRun lookup(std::vector<std::string> extra = {}, std::string cache_home = {}) {
    std::vector<std::string> args = {"--rdap", "--no-color"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back("example.dev");
    return run_binary(args, {{"REGSCOPE_RDAP_BOOTSTRAP", http_.base_url() + "/bootstrap/"},
                             {"XDG_CACHE_HOME", cache_home.empty() ? home_.path() : cache_home}});
  }
  // Every cache test expects this same result, whatever state the cache is in: a cache that is
  // damaged or cannot be used must neither change the answer nor print a message. It compares with
  // the address of http_, so it does not fit a run against another server.
  void expect_answered(const ProgramRun& run) {
    EXPECT_EQ(run.out, with_base(DEV_TEXT, http_.base_url()));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
  }
  // The requests for the bootstrap file since the last call.
  std::vector<HttpRequestRecord> bootstrap_requests() {
    std::vector<HttpRequestRecord> found;
    // One snapshot serves both the loop and the new value of seen_, so a request that arrives in
    // between is left for the next call instead of being lost.
    const auto requests = http_.requests();
    // For example, a first run asks for dns.json and the domain, and seen_ becomes 2. If the
    // second run uses the kept copy, it adds only the domain at index 2, and the result is empty.
    for (size_t i = seen_; i < requests.size(); ++i) {
      if (requests[i].path == "/bootstrap/dns.json") found.push_back(requests[i]);
    }
    // Moves past all requests, those for domains included, so a call whose result is dropped still
    // starts the count afresh.
    seen_ = requests.size();
    return found;
  }
  // The routes are rebuilt in full and one entry is exchanged, so the domain routes are still
  // served and a lookup can finish whatever the reply for the bootstrap file is.
  void serve_bootstrap(HttpFixtureReply reply) {
    Routes routes = road_routes();
    routes["/bootstrap/dns.json"] = std::move(reply);
    http_.set_routes(std::move(routes));
  }
  // The program's own folder inside XDG_CACHE_HOME. It does not exist at first: either the program
  // creates it, or a test does so beforehand to give it a certain mode or content.
  std::string folder() const { return home_.path() + "/regscope"; }
  // The kept copy has the name of the bootstrap file it came from.
  std::string kept_file() const { return folder() + "/dns.json"; }

  // GoogleTest makes a new fixture object for each test, so server, folder and counter all start
  // afresh and no test sees another's kept copy.
  HttpFixtureServer http_{road_routes()};
  TemporaryFolder home_;
  // How many entries of the server's request list were already looked at. This works because the
  // list only grows during a test, even when serve_bootstrap() exchanges the routes.
  size_t seen_ = 0;
};

// lstat does not follow a symbolic link, so a link in place of the file shows its own mode and not
// that of its target. The mask drops the file type: 0100600 becomes 0600. A missing path gives 0,
// which equals neither of the modes the tests expect.
mode_t mode_of(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// A file that cannot be opened gives an empty string, the same as an empty file, so tests that
// care whether the file is there ask separately.
std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// The default reply states no lifetime in its headers, so this also shows that such a copy counts
// as fresh for the next run.
TEST_F(BootstrapCache, AFreshCopyIsUsedWithoutAsking) {
  expect_answered(lookup());
  EXPECT_EQ(bootstrap_requests().size(), 1u);
  // Owner only, for the folder and the file alike. The folder's mode also decides whether it is
  // used at all, as a later test shows with 0777.
  EXPECT_EQ(mode_of(folder()), 0700u);
  EXPECT_EQ(mode_of(kept_file()), 0600u);

  expect_answered(lookup());
  // Only the bootstrap file is kept: expect_answered() has just passed with the domain answer
  // requested once more.
  EXPECT_EQ(bootstrap_requests().size(), 0u);
  EXPECT_EQ(http_.paths().back(), "/dev/domain/example.dev");
}

TEST_F(BootstrapCache, AnExpiredCopyIsAskedForWithItsValidators) {
  // max-age=0 makes the copy expire at once, so the second run has to ask without the test waiting
  // for time to pass.
  serve_bootstrap({200,
                   DEV_BOOTSTRAP,
                   {{"Cache-Control", "max-age=0"},
                    {"ETag", "\"v1\""},
                    {"Last-Modified", "Tue, 15 Dec 2026 00:00:00 GMT"}}});
  expect_answered(lookup());
  const auto first = bootstrap_requests();
  ASSERT_EQ(first.size(), 1u);
  // Nothing was kept before the first run, so there is no validator to send. Header names are
  // looked up in lower case in the recorded requests.
  EXPECT_EQ(first[0].headers.count("if-none-match"), 0u);

  expect_answered(lookup());
  const auto second = bootstrap_requests();
  ASSERT_EQ(second.size(), 1u);
  // The quotes are part of the ETag's value and have to come back unchanged. at() throws if the
  // header is missing, and GoogleTest reports that as a failure of this test.
  EXPECT_EQ(second[0].headers.at("if-none-match"), "\"v1\"");
  EXPECT_EQ(second[0].headers.at("if-modified-since"), "Tue, 15 Dec 2026 00:00:00 GMT");
}

TEST_F(BootstrapCache, A304KeepsTheCopyAndRenewsItsLifetime) {
  // Expired from the start, so that the next run asks again and can be given the 304.
  serve_bootstrap({200, DEV_BOOTSTRAP, {{"Cache-Control", "max-age=0"}, {"ETag", "\"v1\""}}});
  expect_answered(lookup());
  EXPECT_EQ(bootstrap_requests().size(), 1u);

  // The body is empty, so a correct answer in the next run can only come from the kept copy. The
  // longer max-age has to replace the 0 stored with that copy; otherwise the third run would ask
  // once more.
  serve_bootstrap({304, "", {{"Cache-Control", "max-age=3600"}, {"ETag", "\"v1\""}}});
  expect_answered(lookup());
  EXPECT_EQ(bootstrap_requests().size(), 1u);

  // Renewed for an hour: not asked again.
  expect_answered(lookup());
  EXPECT_EQ(bootstrap_requests().size(), 0u);
}

// The reply is still used for the run that fetched it; only writing it to the folder is ruled out.
TEST_F(BootstrapCache, NoStoreIsNotKept) {
  serve_bootstrap({200, DEV_BOOTSTRAP, {{"Cache-Control", "no-store"}}});
  expect_answered(lookup());
  EXPECT_FALSE(std::filesystem::exists(kept_file()));
}

TEST_F(BootstrapCache, ACorruptCopyIsFetchedAnewAndReplaced) {
  // The first text has no header lines and breaks off within the JSON. The second has the right
  // URL, a far-off fresh-until and well-formed JSON, but sends .dev to another address, so using
  // it could not give the expected answer. The third has the header lines, but its body is not
  // JSON.
  const std::string corrupt[] = {
      "{\"services\": [",
      "regscope bootstrap 1\nurl: " + http_.base_url() + "/bootstrap/dns.json\nfresh-until: " +
          "99999999999\n\n{\"services\": [[[\"dev\"], [\"http://192.0.2.80/\"]]]}",
      "regscope bootstrap 1\nurl: " + http_.base_url() + "/bootstrap/dns.json\nfresh-until: 1\n\n" +
          "not JSON",
  };
  for (const std::string& text : corrupt) {
    SCOPED_TRACE(text);
    std::filesystem::create_directories(folder());
    // create_directories leaves the mode to the umask, and a folder open to others is not used.
    // Without 0700 here, and 0600 for the file below, the copy might be passed over for its mode
    // and the test would no longer be about its content.
    std::filesystem::permissions(folder(), std::filesystem::perms::owner_all);
    // The stream is a temporary that closes at the end of this statement, so the text is fully on
    // disk before the program starts. Truncating also removes the good copy that the previous
    // round left.
    std::ofstream(kept_file(), std::ios::binary | std::ios::trunc) << text;
    chmod(kept_file().c_str(), 0600);
    expect_answered(lookup());
    // One request in each round shows that the damaged copy was given up and the file fetched in
    // full.
    EXPECT_EQ(bootstrap_requests().size(), 1u);
    EXPECT_NE(read_file(kept_file()), text);
  }
}

// Both servers share one cache folder, and the first run leaves a fresh copy there. That copy
// belongs to the URL it came from: if it were used for the mirror, the domain request would go to
// http_ and the mirror would never be asked for dns.json.
TEST_F(BootstrapCache, AnotherMirrorsCopyIsNotUsed) {
  expect_answered(lookup());
  HttpFixtureServer mirror(road_routes());
  ASSERT_TRUE(mirror.listening());
  // Called directly, since lookup() always names http_ as the bootstrap registry.
  const ProgramRun run = run_binary({"--rdap", "--no-color", "example.dev"},
                                    {{"REGSCOPE_RDAP_BOOTSTRAP", mirror.base_url() + "/bootstrap/"},
                                     {"XDG_CACHE_HOME", home_.path()}});
  EXPECT_EQ(run.out, with_base(DEV_TEXT, mirror.base_url()));
  EXPECT_EQ(mirror.paths(), DEV_PATHS);
}

TEST_F(BootstrapCache, ACacheHomeThatCannotHoldAFolderFailsNothing) {
  // With a plain file as the cache home, the folder regscope cannot be created below it. Both runs
  // therefore have to ask, which makes two requests, and the file must keep its content.
  const std::string file = home_.path() + "/a-file";
  std::ofstream(file) << "not a folder\n";
  expect_answered(lookup({}, file));
  expect_answered(lookup({}, file));
  EXPECT_EQ(bootstrap_requests().size(), 2u);
  EXPECT_EQ(read_file(file), "not a folder\n");
}

TEST_F(BootstrapCache, AFolderThatCannotBeWrittenFailsNothing) {
  std::filesystem::create_directories(folder());
  // The owner may read and enter the folder but not write to it. It is closed to others, so its
  // mode gives no other reason to pass it over.
  chmod(folder().c_str(), 0500);
  // Root is not held back by permission bits, so under root the folder would be writable after all
  // and the expectations below would not hold.
  if (access(folder().c_str(), W_OK) == 0) GTEST_SKIP() << "root writes anywhere";
  expect_answered(lookup());
  expect_answered(lookup());
  EXPECT_EQ(bootstrap_requests().size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(kept_file()));
}

TEST_F(BootstrapCache, AFolderOpenToOthersIsNotUsed) {
  std::filesystem::create_directories(folder());
  // Set by chmod because the umask would take bits away from a folder that create_directories
  // makes. Two requests from two runs then show that the second did not rely on anything kept
  // there.
  chmod(folder().c_str(), 0777);
  expect_answered(lookup());
  expect_answered(lookup());
  EXPECT_EQ(bootstrap_requests().size(), 2u);
}

TEST_F(BootstrapCache, NoCacheNeitherReadsNorWrites) {
  expect_answered(lookup({"--no-cache"}));
  EXPECT_FALSE(std::filesystem::exists(kept_file()));
  expect_answered(lookup());
  // Kept for a byte-by-byte comparison: a run that fetched the file and wrote it again could
  // change the stored lifetime even though the JSON is the same.
  const std::string kept = read_file(kept_file());
  // A fresh copy is there, yet not read.
  expect_answered(lookup({"--no-cache"}));
  // Counted once for the whole test: one request from each run with --no-cache and one from the
  // plain run in between.
  EXPECT_EQ(bootstrap_requests().size(), 3u);
  EXPECT_EQ(read_file(kept_file()), kept);
}

TEST_F(BootstrapCache, ConcurrentRunsAllAnswerAndLeaveAValidCopy) {
  constexpr int RUNS = 8;
  // Sized before the threads start, so each thread writes to its own element and the vector never
  // moves its elements meanwhile.
  std::vector<ProgramRun> runs(RUNS);
  std::vector<std::thread> threads;
  // i is captured by value because the loop changes it while the threads are running. The threads
  // only call lookup(); checks and bootstrap_requests(), which changes seen_, wait until all have
  // been joined.
  for (int i = 0; i < RUNS; ++i) threads.emplace_back([&, i] { runs[i] = lookup(); });
  for (auto& thread : threads) thread.join();
  for (const auto& run : runs) expect_answered(run);
  // Called only to move seen_ forward. How many of the eight runs find a copy already there
  // depends on timing, so their number of requests is not checked.
  bootstrap_requests();
  // What the last writer left is whole: the next run uses it.
  expect_answered(lookup());
  EXPECT_EQ(bootstrap_requests().size(), 0u);
  // Nothing but dns.json may remain, so a run that writes under another name first has to rename
  // or remove that file even when others write at the same time.
  for (const auto& entry : std::filesystem::directory_iterator(folder())) {
    EXPECT_EQ(entry.path().filename(), "dns.json") << "a temporary file left behind";
  }
}

}  // namespace
}  // namespace regscope::test_support
