// The whole program on the --rdap road against a fixture HTTP server on
// loopback that plays IANA's bootstrap registry, registries and a
// registrar.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "e2e/rdap_scenario.hpp"
#include "e2e/scenario.hpp"
#include "fixture/http_fixture_server.hpp"
#include "fixture/rdap_documents.hpp"
#include "fixture/run_program.hpp"
#include "support/case_name.hpp"

namespace regscope::test_support {
namespace {

// Bodies are written before a server has a port, so a URL that points back at the fixture is
// spelled with ${base}, as the redirects in these cases do.
HttpFixtureReply json(std::string body) {
  return {200, std::move(body)};
}
// The body holds the code alone, as in {"errorCode": 500}, with no title or description. The
// expected message then ends at "HTTP status 500", while the 501 case, whose body has words of its
// own, gets them added in parentheses.
HttpFixtureReply status(int code) {
  return {code, R"({"errorCode": )" + std::to_string(code) + "}"};
}
// The body is empty: the Location header is what the client has to act on. `location` may be
// absolute to another host, which the refusal cases use.
HttpFixtureReply redirect(int code, std::string location) {
  return {code, "", {{"Location", std::move(location)}}};
}
// The body is given as a size, not as text: 33 << 20 is 34,603,008 bytes, one MiB over the 32 MiB
// cap that the error message names. The fourth field is the negation of `announced`, so
// huge(false) sets it and huge(true) clears it; the cap has to hold both ways.
HttpFixtureReply huge(bool announced) {
  return {200, "", {}, !announced, size_t{33} << 20};
}
// Answers only after `delay`, longer than any lookup these cases allow.
HttpFixtureReply slow(HttpFixtureReply reply, std::chrono::milliseconds delay) {
  // The reply was taken by value, so the delay lands on this copy and any of the builders above
  // can be wrapped.
  reply.delay = delay;
  return reply;
}

// The bootstrap files and the answers every case can reach.
Routes standard_routes() {
  return {
      {"/bootstrap/dns.json", json(DNS_BOOTSTRAP)},
      {"/bootstrap/ipv4.json", json(IPV4_BOOTSTRAP)},
      {"/bootstrap/ipv6.json", json(IPV6_BOOTSTRAP)},
      {"/bootstrap/asn.json", json(ASN_BOOTSTRAP)},
      {"/registry/domain/example.com", json(DOMAIN_ANSWER)},
      {"/registrar/domain/EXAMPLE.COM", json(REGISTRAR_ANSWER)},
      {"/narrow/ip/192.0.2.1", json(NETWORK_ANSWER)},
      {"/wide/ip/192.0.2.1", json(NETWORK_ANSWER)},
      {"/v6/ip/2001:db8::/32", json(NETWORK6_ANSWER)},
      {"/asn/autnum/64496", json(AUTNUM_ANSWER)},
      {"/asn/autnum/64511", json(AUTNUM_ANSWER)},
      {"/org-registry/domain/example.org", json(NETWORK6_ANSWER)},
      {"/bootstrap/object-tags.json", json(OBJECT_TAGS_BOOTSTRAP)},
      {"/entities/entity/HOSTMASTER-RIR", json(ENTITY_ANSWER)},
      {"/registry/nameserver/ns1.example.com", json(NAMESERVER_ANSWER)},
      {"/narrow/domain/2.0.192.in-addr.arpa", json(REVERSE_ANSWER)},
  };
}

// A run on the RDAP road alone: no WHOIS server listens.
struct RdapCase {
  // Serves twice: case_name makes the test's name from it, and PrintTo shows it when a case fails.
  std::string name;
  // A path that is also a standard one takes its place, which is how cases break
  // /bootstrap/dns.json or slow down the registrar.
  Routes routes;  // on top of the standard ones
  std::vector<std::string> args;
  std::vector<std::string> paths;  // requested, in order
  // Expected standard output. ${base} stands for the fixture server's base URL, which is not known
  // until the server runs.
  std::string out;
  // Expected standard error. Cases that succeed leave it out, which makes it empty; the exceptions
  // are those where the registrar's record is missing or late and a notice goes here although the
  // status is 0.
  std::string err;
  // 0 when a record was printed, 1 when the query failed. Usage errors end with 2 and are tested
  // in RdapPaths below.
  int status = 0;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RdapCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const RdapCase& c, std::ostream* out) {
  *out << c.name;
}

// Holds no state: what differs between runs is in the parameter. Two tables feed it, CASES and
// BUDGET_CASES, so a change to the test body below affects both.
class RdapRoad : public ::testing::TestWithParam<RdapCase> {};

// Repackages the flat case as the nested scenario that run_rdap_scenario takes. standard_routes()
// is built anew for each case, so a route replaced by one case cannot reach the next.
TEST_P(RdapRoad, MatchesTheExpectedRun) {
  const RdapCase& c = GetParam();
  run_rdap_scenario(
      {.scenario = {.name = c.name, .args = c.args, .out = c.out, .err = c.err, .status = c.status},
       .routes = c.routes,
       .paths = c.paths},
      standard_routes());
}

// The registry's text, an empty line, then the registrar's. It has to be defined before CASES:
// both are initialised at run time, in the order they stand in, and the table copies this string.
// The path given to domain_text is the one that finally answered, so the moved.com case,
// redirected to example.com, expects this same text.
const std::string DOMAIN_OUT =
    domain_text("/registry/domain/example.com") + "\n\n" + REGISTRAR_TEXT + "\n";
// Three requests in a fixed order: the bootstrap file names the registry, and the registry's
// answer holds the link to the registrar. Needed before CASES for the same reason as DOMAIN_OUT.
const std::vector<std::string> DOMAIN_PATHS = {
    "/bootstrap/dns.json", "/registry/domain/example.com", "/registrar/domain/EXAMPLE.COM"};

// Fields go by position: name, extra routes, arguments, requested paths, stdout, stderr, status.
// The path list is as much a check as the output: AS64495, one below the range 64496 to 64511,
// stops after asn.json, and a URL refused before use leaves no path at all. In the redirect loop,
// loop.com is listed six times: the first request and five followed redirects; the sixth 307 is
// the one that fails. With dns.json that makes seven paths.
const RdapCase CASES[] = {
    {"domain through dns.json to the registry, then to the registrar link",
     {},
     {"--rdap", "--no-color", "example.com"},
     DOMAIN_PATHS,
     DOMAIN_OUT},
    {"domain name in capitals with a final dot",
     {},
     {"--rdap", "--no-color", "Example.COM."},
     DOMAIN_PATHS,
     DOMAIN_OUT},
    {"verbose: each URL before it is requested, the status after",
     {},
     {"--rdap", "-v", "--no-color", "192.0.2.1"},
     {"/bootstrap/ipv4.json", "/narrow/ip/192.0.2.1"},
     "Query: 192.0.2.1\n"
     "Requesting: ${base}/bootstrap/ipv4.json\nHTTP status: 200\n"
     "Requesting: ${base}/narrow/ip/192.0.2.1\nHTTP status: 200\n" +
         NETWORK_TEXT + "\n"},
    {"IPv4 address under a /8 and a /16: the /16 wins, a network's links are not followed",
     {},
     {"--rdap", "--no-color", "192.0.2.1"},
     {"/bootstrap/ipv4.json", "/narrow/ip/192.0.2.1"},
     NETWORK_TEXT + "\n"},
    {"IPv6 prefix",
     {},
     {"--rdap", "--no-color", "2001:db8::/32"},
     {"/bootstrap/ipv6.json", "/v6/ip/2001:db8::/32"},
     network6_text("/v6/ip/2001:db8::/32") + "\n"},
    {"AS number at the start of a range",
     {},
     {"--rdap", "--no-color", "AS64496"},
     {"/bootstrap/asn.json", "/asn/autnum/64496"},
     autnum_text("/asn/autnum/64496") + "\n"},
    {"AS number at the end of a range",
     {},
     {"--rdap", "--no-color", "as64511"},
     {"/bootstrap/asn.json", "/asn/autnum/64511"},
     autnum_text("/asn/autnum/64511") + "\n"},
    {"entity handle through object-tags.json, by the tag after its last \"-\"",
     {},
     {"--rdap", "--no-color", "HOSTMASTER-RIR"},
     {"/bootstrap/object-tags.json", "/entities/entity/HOSTMASTER-RIR"},
     entity_text("/entities/entity/HOSTMASTER-RIR") + "\n"},
    {"entity handle asked as an entity, in lower case",
     {{"/entities/entity/hostmaster-rir", json(ENTITY_ANSWER)}},
     {"--rdap-type", "entity", "--no-color", "hostmaster-rir"},
     {"/bootstrap/object-tags.json", "/entities/entity/hostmaster-rir"},
     entity_text("/entities/entity/hostmaster-rir") + "\n"},
    {"entity handle with a tag nobody registered",
     {},
     {"--rdap", "JD1-NOWHERE"},
     {"/bootstrap/object-tags.json"},
     "",
     "Query failed: No RDAP service is registered for JD1-NOWHERE\n",
     1},
    {"name server: --rdap-type names the class, the domain bootstrap finds it",
     {},
     {"--rdap-type", "nameserver", "--no-color", "NS1.example.com."},
     {"/bootstrap/dns.json", "/registry/nameserver/ns1.example.com"},
     nameserver_text("/registry/nameserver/ns1.example.com") + "\n"},
    {"reverse-DNS name: through ipv4.json by its addresses, an answer without its class",
     {},
     {"--rdap", "--no-color", "2.0.192.in-addr.arpa"},
     {"/bootstrap/ipv4.json", "/narrow/domain/2.0.192.in-addr.arpa"},
     reverse_text("/narrow/domain/2.0.192.in-addr.arpa") + "\n"},
    {"reverse-DNS name under ip6.arpa",
     {{"/v6/domain/8.b.d.0.1.0.0.2.ip6.arpa", json(REVERSE_ANSWER)}},
     {"--rdap", "--no-color", "8.b.d.0.1.0.0.2.ip6.arpa"},
     {"/bootstrap/ipv6.json", "/v6/domain/8.b.d.0.1.0.0.2.ip6.arpa"},
     reverse_text("/v6/domain/8.b.d.0.1.0.0.2.ip6.arpa") + "\n"},
    {"an IP asked for that is none: no request",
     {},
     {"--rdap-type", "ip", "example.com"},
     {},
     "",
     "Query failed: Not an IP address or prefix: example.com\n",
     1},
    {"an error body: the server's words in the message",
     {{"/registry/nameserver/ns.example.com", {501, NOT_IMPLEMENTED_ANSWER}}},
     {"--rdap-type", "nameserver", "ns.example.com"},
     {"/bootstrap/dns.json", "/registry/nameserver/ns.example.com"},
     "",
     "Query failed: Request to ${base}/registry/nameserver/ns.example.com failed: HTTP status 501 "
     "(501 Not Implemented: Nameserver not supported)\n",
     1},
    {"an error body with escape sequences: shown, not obeyed",
     {{"/registry/domain/evil.com",
       {404, R"({"errorCode": 404, "title": "\u001b]0;owned\u0007Gone\u001b[2J",
                 "description": ["line\nsource: forged"]})"}}},
     {"--rdap", "evil.com"},
     {"/bootstrap/dns.json", "/registry/domain/evil.com"},
     "",
     "Query failed: The RDAP server has no record of evil.com (]0;owned Gone [2J: line source: "
     "forged)\n",
     1},
    {"429 with Retry-After: when to try again",
     {{"/registry/domain/later.com", {429, "", {{"Retry-After", "120"}}}}},
     {"--rdap", "later.com"},
     {"/bootstrap/dns.json", "/registry/domain/later.com"},
     "",
     "Query failed: The RDAP server is rate limiting: try again later (in 120 seconds)\n",
     1},
    {"AS number just before a range",
     {},
     {"--rdap", "AS64495"},
     {"/bootstrap/asn.json"},
     "",
     "Query failed: No RDAP service is registered for AS64495\n",
     1},
    {"TLD missing from the bootstrap registry",
     {},
     {"--rdap", "example.invalid"},
     {"/bootstrap/dns.json"},
     "",
     "Query failed: No RDAP service is registered for example.invalid\n",
     1},
    {"a service's URL that is neither https nor loopback is passed over",
     {},
     {"--rdap", "--no-color", "example.org"},
     {"/bootstrap/dns.json", "/org-registry/domain/example.org"},
     network6_text("/org-registry/domain/example.org") + "\n"},
    {"server option: the base URL asked directly, no bootstrap",
     {},
     {"--rdap", "--no-color", "-s", "${base}/registry", "example.com"},
     {"/registry/domain/example.com", "/registrar/domain/EXAMPLE.COM"},
     DOMAIN_OUT},
    {"server option that is plain http to a remote host",
     {},
     {"--rdap", "-s", "http://192.0.2.80/rdap/", "example.com"},
     {},
     "",
     "Query failed: RDAP needs an https URL: http://192.0.2.80/rdap/\n",
     1},
    {"404: no record",
     {},
     {"--rdap", "missing.com"},
     {"/bootstrap/dns.json", "/registry/domain/missing.com"},
     "",
     "Query failed: The RDAP server has no record of missing.com\n",
     1},
    {"429: rate limited",
     {{"/registry/domain/busy.com", status(429)}},
     {"--rdap", "busy.com"},
     {"/bootstrap/dns.json", "/registry/domain/busy.com"},
     "",
     "Query failed: The RDAP server is rate limiting: try again later\n",
     1},
    {"500: the status in the message",
     {{"/registry/domain/broken.com", status(500)}},
     {"--rdap", "broken.com"},
     {"/bootstrap/dns.json", "/registry/domain/broken.com"},
     "",
     "Query failed: Request to ${base}/registry/domain/broken.com failed: HTTP status 500\n",
     1},
    {"the bootstrap registry unreachable",
     {{"/bootstrap/dns.json", status(503)}},
     {"--rdap", "example.com"},
     {"/bootstrap/dns.json"},
     "",
     "Query failed: Request to ${base}/bootstrap/dns.json failed: HTTP status 503\n",
     1},
    {"a bootstrap registry that is not one",
     {{"/bootstrap/dns.json", json(R"({"services": {"com": "x"}})")}},
     {"--rdap", "example.com"},
     {"/bootstrap/dns.json"},
     "",
     "Query failed: Invalid RDAP bootstrap registry from ${base}/bootstrap/dns.json\n",
     1},
    {"a redirect is followed; the answer names where it came from",
     {{"/registry/domain/moved.com", redirect(301, "${base}/registry/domain/example.com")}},
     {"--rdap", "--no-color", "moved.com"},
     {"/bootstrap/dns.json", "/registry/domain/moved.com", "/registry/domain/example.com",
      "/registrar/domain/EXAMPLE.COM"},
     DOMAIN_OUT},
    {"a redirect to plain http away from loopback is refused",
     {{"/registry/domain/astray.com", redirect(302, "http://192.0.2.80/domain/astray.com")}},
     {"--rdap", "astray.com"},
     {"/bootstrap/dns.json", "/registry/domain/astray.com"},
     "",
     "Query failed: Request to ${base}/registry/domain/astray.com failed: redirected to "
     "http://192.0.2.80/domain/astray.com, which is not https\n",
     1},
    // A header is never charset-decoded: its raw bytes are shown in hex
    // wherever the URL is quoted, in the log, the answer and the message.
    {"a redirect to a URL with raw C1 bytes is followed and shown in hex",
     {{"/asn/autnum/64500", redirect(301,
                                     "${base}/asn/x\x9b"
                                     "2J")},
      {"/asn/x%9b2J", json(AUTNUM_ANSWER)}},  // curl sends the byte percent-encoded
     {"--rdap", "-v", "--no-color", "AS64500"},
     {"/bootstrap/asn.json", "/asn/autnum/64500", "/asn/x%9b2J"},
     "Query: AS64500\n"
     "Requesting: ${base}/bootstrap/asn.json\nHTTP status: 200\n"
     "Requesting: ${base}/asn/autnum/64500\nHTTP status: 301\n"
     "Requesting: ${base}/asn/x\\x9B2J\nHTTP status: 200\n" +
         autnum_text("/asn/x\\x9B2J") + "\n"},
    {"a refused redirect quotes its URL with raw bytes in hex",
     {{"/registry/domain/pwned.com", redirect(302,
                                              "http://192.0.2.80/\x9d"
                                              "0;PWNED\x9c\xe2\x80\xae")}},
     {"--rdap", "pwned.com"},
     {"/bootstrap/dns.json", "/registry/domain/pwned.com"},
     "",
     "Query failed: Request to ${base}/registry/domain/pwned.com failed: redirected to "
     "http://192.0.2.80/\\x9D0;PWNED\\x9C<U+202E>, which is not https\n",
     1},
    {"spoofing characters in RDAP strings are named",
     {{"/asn/autnum/64501", json(R"({"objectClassName": "autnum", "handle": "X\u202eY",
                                     "remarks": [{"description": ["a\u2066b\u2029c\u200dd"]}]})")}},
     {"--rdap", "--no-color", "AS64501"},
     {"/bootstrap/asn.json", "/asn/autnum/64501"},
     "handle:         X<U+202E>Y\nclass:          autnum\n"
     "remarks:        a<U+2066>b<U+2029>c\u200dd\n\n"
     "rdap-source:    ${base}/asn/autnum/64501\n"},
    {"more than five redirects",
     {{"/registry/domain/loop.com", redirect(307, "${base}/registry/domain/loop.com")}},
     {"--rdap", "loop.com"},
     {"/bootstrap/dns.json", "/registry/domain/loop.com", "/registry/domain/loop.com",
      "/registry/domain/loop.com", "/registry/domain/loop.com", "/registry/domain/loop.com",
      "/registry/domain/loop.com"},
     "",
     "Query failed: Request to ${base}/registry/domain/loop.com failed: more than 5 redirects\n",
     1},
    {"a body that is not JSON",
     {{"/registry/domain/html.com", json("<html><body>Not RDAP</body></html>")}},
     {"--rdap", "html.com"},
     {"/bootstrap/dns.json", "/registry/domain/html.com"},
     "",
     "Query failed: Invalid RDAP answer from ${base}/registry/domain/html.com\n",
     1},
    {"JSON that is not an RDAP object",
     {{"/registry/domain/error.com", json(R"({"errorCode": 400, "title": "Bad"})")}},
     {"--rdap", "error.com"},
     {"/bootstrap/dns.json", "/registry/domain/error.com"},
     "",
     "Query failed: Invalid RDAP answer from ${base}/registry/domain/error.com (Bad)\n",
     1},
    {"a 33 MiB body of unannounced length",
     {{"/registry/domain/huge.com", huge(false)}},
     {"--rdap", "huge.com"},
     {"/bootstrap/dns.json", "/registry/domain/huge.com"},
     "",
     "Query failed: Request to ${base}/registry/domain/huge.com failed: the answer is larger "
     "than 32 MiB\n",
     1},
    {"a 33 MiB body announced by its length",
     {{"/registry/domain/large.com", huge(true)}},
     {"--rdap", "large.com"},
     {"/bootstrap/dns.json", "/registry/domain/large.com"},
     "",
     "Query failed: Request to ${base}/registry/domain/large.com failed: the answer is larger "
     "than 32 MiB\n",
     1},
    {"the registrar's record missing: the registry's answer stands",
     {{"/registry/domain/orphan.com", json(DOMAIN_ANSWER)},
      {"/registrar/domain/EXAMPLE.COM", status(404)}},
     {"--rdap", "--no-color", "orphan.com"},
     {"/bootstrap/dns.json", "/registry/domain/orphan.com", "/registrar/domain/EXAMPLE.COM"},
     domain_text("/registry/domain/orphan.com") + "\n",
     "The registrar's RDAP record is not shown: The RDAP server has no record of orphan.com\n"},
    {"field lines rebuilt by the colour stage",
     {},
     {"--rdap", "AS64496"},
     {"/bootstrap/asn.json", "/asn/autnum/64496"},
     "handle: XXXX-RIR\nas-name: AS-RTR-1\nclass: autnum\nas-block: AS64496 - AS64511\n"
     "type: DIRECT ALLOCATION\ncountry: AU\nstatus: active\n"
     "remarks:        Documentation\nremarks:        Reserved for use in documentation.\n\n"
     "% Source\n% Objects returned came from source\n% EXAMPLE\n\n"
     "rdap-source: ${base}/asn/autnum/64496\n"},
};

// GoogleTest wants parameter names that are unique within a suite and made of letters, digits and
// underscores, so two cases must not have names that case_name turns into the same text.
INSTANTIATE_TEST_SUITE_P(Cases, RdapRoad, ::testing::ValuesIn(CASES), case_name<RdapCase>);

// The port of `address` that the kernel gives out next, free as of now.
uint16_t free_port(const std::string& address) {
  int fd = -1;
  // Port 0 asks the kernel to choose, and bound_port reads the choice back. A return of 0 means
  // that no port was found; TlsServer then starts nothing.
  if (bind_loopback(address, 0, false, &fd) != 0) return 0;
  const uint16_t port = bound_port(fd);
  // The port has to be let go here, since another process, the openssl server, is the one that
  // will bind it.
  close(fd);
  return port;
}

// Each slow reply takes 3 s against a bound of 1 s, so it cannot arrive in time even on a loaded
// machine. What is late decides the outcome: without the bootstrap file or the registry's answer
// the query fails with status 1, but with the registry's answer already in hand a late registrar
// costs just a notice on stderr, and the status stays 0.
const RdapCase BUDGET_CASES[] = {
    {"a slow registry answer ends at the lookup's bound",
     {{"/registry/domain/example.com", slow(json(DOMAIN_ANSWER), std::chrono::seconds(3))}},
     {"--rdap", "--timeout", "1", "example.com"},
     {"/bootstrap/dns.json", "/registry/domain/example.com"},
     "",
     "Query failed: Request to ${base}/registry/domain/example.com failed: the RDAP lookup gave "
     "no complete answer within 1 s\n",
     1},
    {"a slow bootstrap file ends at the lookup's bound",
     {{"/bootstrap/dns.json", slow(json(DNS_BOOTSTRAP), std::chrono::seconds(3))}},
     {"--rdap", "--timeout", "1", "example.com"},
     {"/bootstrap/dns.json"},
     "",
     "Query failed: Request to ${base}/bootstrap/dns.json failed: the RDAP lookup gave no "
     "complete answer within 1 s\n",
     1},
    {"a slow registrar record is left out, the registry's is printed",
     {{"/registrar/domain/EXAMPLE.COM", slow(json(REGISTRAR_ANSWER), std::chrono::seconds(3))}},
     {"--rdap", "--no-color", "--timeout", "1", "example.com"},
     DOMAIN_PATHS,
     domain_text("/registry/domain/example.com") + "\n",
     "The registrar's RDAP record is not shown: Request to ${base}/registrar/domain/EXAMPLE.COM "
     "failed: the RDAP lookup gave no complete answer within 1 s\n"},
};
// The same test body as the first table under another prefix, so a filter on Budget/ picks out the
// cases that wait for a timeout.
INSTANTIATE_TEST_SUITE_P(Budget, RdapRoad, ::testing::ValuesIn(BUDGET_CASES), case_name<RdapCase>);

// Guards against a bound that starts again at each redirect. The delays add up to 2 s against the
// 1 s allowed, so time runs out while the third reply is pending (400, 800, 1200 ms). Five
// redirects are still within the limit of five, so the redirect limit cannot be what ends the run.
TEST(RdapBudget, RedirectsThatEachTakeTimeShareTheBound) {
  // Five hops of 400 ms each: every one is quick, together they are not.
  Routes routes = standard_routes();
  // The first of the five delayed redirects; it replaces the standard answer for example.com and
  // leads into the chain.
  routes["/registry/domain/example.com"] =
      slow(redirect(302, "${base}/hop1"), std::chrono::milliseconds(400));
  // /hop1 to /hop4 each point at the next number, so /hop4 leads to /hop5.
  for (int hop = 1; hop <= 4; ++hop) {
    routes["/hop" + std::to_string(hop)] = slow(
        redirect(302, "${base}/hop" + std::to_string(hop + 1)), std::chrono::milliseconds(400));
  }
  // The end of the chain is a good record sent without delay. If the bound were counted per
  // request, the run would get here and succeed, and the checks below would fail.
  routes["/hop5"] = json(DOMAIN_ANSWER);
  HttpFixtureServer http(std::move(routes));
  // Nothing below makes sense without a listening server, so this is an assertion that ends the
  // test, not an expectation.
  ASSERT_TRUE(http.listening());
  // The base URL contains the port, so it is read once the server is up and not composed
  // beforehand.
  const std::string base = http.base_url();
  const ProgramRun run = run_binary({"--rdap", "--timeout", "1", "example.com"},
                                    {{"REGSCOPE_RDAP_BOOTSTRAP", base + "/bootstrap/"}});
  EXPECT_EQ(run.out, "");
  // Which hop was pending when time ran out depends on timing, so the URL is checked as far as the
  // server's base. rfind with position 0 matches at the very start or not at all.
  EXPECT_EQ(run.err.rfind("Query failed: Request to " + base + "/", 0), 0u) << run.err;
  const std::string reason = " failed: the RDAP lookup gave no complete answer within 1 s\n";
  // Needed before the substr below: with a shorter message the unsigned subtraction would wrap to
  // a huge position and substr would throw.
  ASSERT_GE(run.err.size(), reason.size());
  EXPECT_EQ(run.err.substr(run.err.size() - reason.size()), reason);
  EXPECT_EQ(run.status, 1);
  // The whole chain is seven requests: the bootstrap file, example.com and /hop1 to /hop5. Fewer
  // show that the client stopped on the way and did not merely report a timeout after finishing.
  EXPECT_LT(http.paths().size(), 7u);
}

// `unit` repeated to just under the answer cap.
std::string flood_of(const std::string& unit) {
  std::string text;
  // 32 MiB less 64 bytes is 33,554,368. Staying under the cap matters: a larger body would be
  // turned away for its size and never reach the JSON parser. With "[" the text is exactly this
  // long; with the five characters of {"a": it holds 6,710,873 units, 33,554,365 bytes.
  const size_t size = (size_t{32} << 20) - 64;
  text.reserve(size);
  while (text.size() + unit.size() <= size) text += unit;
  return text;
}

// The nested text opens millions of levels and closes none, so it is invalid JSON, and the correct
// end is the ordinary "Invalid" message with status 1. Both places where a server's JSON is parsed
// are covered, the bootstrap file and the answer, each with arrays and with objects.
TEST(RdapNesting, DeepAnswersAndRegistriesFailPlainlyUnderAMemoryLimit) {
  // AddressSanitizer reserves a very large range of virtual addresses for its shadow memory, so a
  // program built with it could not run under the limit set below.
  if (UNDER_ADDRESS_SANITIZER) GTEST_SKIP() << "AddressSanitizer needs more address space";
  // A gibibyte of address space: nesting like this once took two and a
  // half gigabytes and ended in an uncaught std::bad_alloc.
  constexpr size_t LIMIT = size_t{1} << 30;
  // One flooded document: `path` is the route it replaces, `unit` the text repeated to fill it,
  // and `err` the whole expected message, with ${base} still to be filled in.
  struct Case {
    const char* name;
    std::string path;
    std::string unit;
    std::string err;
  };
  const Case cases[] = {
      {"answer of brackets", "/registry/domain/example.com", "[",
       "Query failed: Invalid RDAP answer from ${base}/registry/domain/example.com\n"},
      {"answer of objects", "/registry/domain/example.com", R"({"a":)",
       "Query failed: Invalid RDAP answer from ${base}/registry/domain/example.com\n"},
      {"bootstrap of brackets", "/bootstrap/dns.json", "[",
       "Query failed: Invalid RDAP bootstrap registry from ${base}/bootstrap/dns.json\n"},
      {"bootstrap of objects", "/bootstrap/dns.json", R"({"a":)",
       "Query failed: Invalid RDAP bootstrap registry from ${base}/bootstrap/dns.json\n"},
  };
  for (const auto& c : cases) {
    Routes routes = standard_routes();
    // Replaces one route and leaves the others standing, so an answer case still gets a proper
    // dns.json that leads to the flooded path.
    routes[c.path] = json(flood_of(c.unit));
    HttpFixtureServer http(std::move(routes));
    ASSERT_TRUE(http.listening());
    const std::string base = http.base_url();
    RunOptions options;
    // Applies to the run of the program that is given these options.
    options.address_space_bytes = LIMIT;
    const ProgramRun run = run_binary({"--rdap", "example.com"},
                                      {{"REGSCOPE_RDAP_BOOTSTRAP", base + "/bootstrap/"}}, options);
    EXPECT_EQ(run.out, "") << c.name;
    // The whole message is compared, so an abort, an uncaught exception or an out-of-memory text
    // would all fail here, as they would on the status below.
    EXPECT_EQ(run.err, with_base(c.err, base)) << c.name;
    EXPECT_EQ(run.status, 1) << c.name;
  }
}

// A server that speaks TLS, played by the openssl command on a free high
// port of a loopback address, so no privilege is needed; stopped when
// destroyed. Either with a certificate no authority signed, or, for a host
// name, with one that an authority of the test's own signed (trusted by a
// run given `authority()`), serving the files it was given.
class TlsServer {
 public:
  // Without a name the certificate is self-signed and there are no files to serve.
  TlsServer() : TlsServer("", {}) {}
  // The initialisers run in the order in which the members are declared, so address_ is set before
  // free_port uses it. Construction reports no failure by itself: after any early return or a
  // server that never answers, ready_ stays false, and the caller has to check ready().
  TlsServer(const std::string& name, const std::map<std::string, std::string>& files)
      : address_(random_loopback_address()), port_(free_port(address_)), name_(name) {
    const std::string dir = directory_.path();
    // Leaving here keeps pid_ at -1, so the destructor has no process to stop. The directory is
    // tested first, because make_certificate writes into it.
    if (dir.empty() || port_ == 0 || !make_certificate()) return;
    // Written before the fork, so the files are in place by the time the server can accept a
    // request.
    for (const auto& [file, content] : files) std::ofstream(dir + "/" + file) << content;
    pid_ = fork();
    if (pid_ == 0) {
      // From here to _exit this is the child. Its standard streams go to /dev/null, so the server
      // neither reads the test's input nor mixes its messages into the test's output.
      const int null = open("/dev/null", O_RDWR);
      dup2(null, STDIN_FILENO);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      // -WWW serves the files of its working folder.
      if (chdir(dir.c_str()) != 0) _exit(127);
      const std::string accept = address_ + ":" + std::to_string(port_);
      // -www answers a request with a status page and needs no files, which is enough for a test
      // that has to fail in the handshake. -WWW serves files by their path, so "dns.json" can be
      // fetched as /dns.json.
      const char* mode = name_.empty() ? "-www" : "-WWW";
      // cert.pem and key.pem are relative names and are found because of the chdir above. execlp
      // looks openssl up in PATH and comes back only if it could not start it.
      execlp("openssl", "openssl", "s_server", "-quiet", mode, "-accept", accept.c_str(), "-cert",
             "cert.pem", "-key", "key.pem", static_cast<char*>(nullptr));
      // _exit and not exit: the child is a copy of the test program and must not run its exit
      // handlers or flush its buffered output a second time. The parent learns of the failure by
      // ready_ staying false.
      _exit(127);
    }
    // Ready once it accepts a connection; bounded by count, not by a clock.
    for (int attempt = 0; attempt < 200 && !ready_; ++attempt) {
      // A new socket for each try, since one whose connect has failed cannot portably be used
      // again.
      const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in sa{};
      sa.sin_family = AF_INET;
      sa.sin_port = htons(port_);
      inet_pton(AF_INET, address_.c_str(), &sa.sin_addr);
      // A TCP connection is all that is tried: it is closed again without a TLS handshake, so the
      // certificate plays no part in readiness.
      ready_ = connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
      close(fd);
      if (!ready_) usleep(50000);
    }
  }
  ~TlsServer() {
    // The test on pid_ is essential: kill with -1, the value when no child was started, would
    // signal every process the user is allowed to signal.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      // Reaps the child so that no zombie is left, and waits until it is gone. directory_ is
      // destroyed after this body, so the files are not removed under a running server.
      waitpid(pid_, nullptr, 0);
    }
  }

  bool ready() const { return ready_; }
  const std::string& address() const { return address_; }
  // The host has to be the one the certificate was made for: the name if there is one, else the
  // address. A client that is to use the name must be told which address it stands for, see
  // address().
  std::string base_url() const {
    return "https://" + (name_.empty() ? address_ : name_) + ":" + std::to_string(port_);
  }
  // The certificate of the authority that signed the server's.
  std::string authority() const { return directory_.path() + "/authority.pem"; }

 private:
  // Leaves key.pem and cert.pem in the directory, the names the server is started with. False if
  // any openssl command fails, and then no server is started.
  bool make_certificate() const {
    const std::string dir = directory_.path();
    const std::string new_key =
        "openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes ";
    // With -x509, req writes a finished certificate signed by its own key, where it would
    // otherwise write a request.
    if (name_.empty()) {
      return run(new_key + "-x509 -days 1 -subj /CN=" + address_ + " -keyout " + dir +
                 "/key.pem -out " + dir + "/cert.pem");
    }
    // The order is fixed, as each step uses files of an earlier one: the authority's key and
    // certificate, the server's key and request, the extension file, then the signature that joins
    // them. The && stops at the first failure. The name goes into subjectAltName, where TLS
    // clients look for the host, and is passed in a file of its own because x509 -req does not by
    // default copy extensions from the request.
    return run(new_key + "-x509 -days 1 -subj /CN=regscope-test-authority -keyout " + dir +
               "/authority.key -out " + dir + "/authority.pem") &&
           run(new_key + "-subj /CN=" + name_ + " -keyout " + dir + "/key.pem -out " + dir +
               "/request.pem") &&
           run("printf 'subjectAltName=DNS:" + name_ + "\\n' > " + dir + "/names.ext") &&
           run("openssl x509 -req -days 1 -in " + dir + "/request.pem -CA " + dir +
               "/authority.pem -CAkey " + dir + "/authority.key -CAcreateserial -extfile " + dir +
               "/names.ext -out " + dir + "/cert.pem");
  }
  // Goes through the shell, which the redirection needs. True means exit status 0; the output is
  // dropped, so a failed command shows up as a server that is not ready.
  static bool run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
  }

  // Owns the temporary directory: made with the object, removed with everything in it when the
  // object goes.
  struct Directory {
    // Under TMPDIR, where the user who runs the tests may write.
    Directory() {
      // mkdtemp writes the chosen name over the six X's, so it needs a string it may change.
      std::string pattern =
          (std::filesystem::temp_directory_path() / "regscope-tls-XXXXXX").string();
      // On failure path_ stays empty. The TlsServer constructor takes that as the sign to stop,
      // and the destructor below removes nothing.
      if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~Directory() {
      if (!path_.empty()) std::filesystem::remove_all(path_);
    }
    const std::string& path() const { return path_; }
    std::string path_;
  };

  // The order of these members matters: port_ is found by binding address_, so address_ has to
  // stay declared before it.
  Directory directory_;
  std::string address_;
  uint16_t port_ = 0;
  std::string name_;
  // Above 0 once a child has been started; -1 means there is none to signal or wait for.
  pid_t pid_ = -1;
  bool ready_ = false;
};

// The self-signed certificate has to end the request in the handshake, before any HTTP is
// exchanged, so what the server would have answered is of no interest. -s names the server
// directly, which keeps the bootstrap registry out of the test.
TEST(RdapTls, CertificatesAreVerified) {
  // The shell's `command -v` fails if openssl is not in PATH. That skips the test, whereas a
  // server that does not start with openssl present fails it.
  if (std::system("command -v openssl >/dev/null 2>&1") != 0) GTEST_SKIP() << "no openssl command";
  TlsServer server;
  ASSERT_TRUE(server.ready());
  const ProgramRun run = run_binary({"--rdap", "-s", server.base_url() + "/rdap/", "example.com"});
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "Query failed: Request to " + server.base_url() +
                         "/rdap/domain/example.com failed: SSL certificate problem: "
                         "self-signed certificate\n");
  EXPECT_EQ(run.status, 1);
}

// A loopback mirror that redirects to a remote one whose file names a
// service on this machine: the service is refused when the file is fetched,
// and when it is read from the cache the next time.
TEST(RdapBootstrapCache, AKeptCopyIsJudgedByTheServerThatSentIt) {
  if (std::system("command -v openssl >/dev/null 2>&1") != 0) GTEST_SKIP() << "no openssl command";
  // The two servers need each other's URL: the remote file names this server's port, and this
  // server redirects to the remote one. So this one starts with the standard routes, the remote is
  // made next, and the redirect is put in by set_routes afterwards.
  HttpFixtureServer http(standard_routes());
  ASSERT_TRUE(http.listening());
  const std::string remote_name = "bootstrap.remote.example";
  // The file sends .com to this test's own loopback server over plain http. The same kind of entry
  // is accepted elsewhere in these tests, where the bootstrap file itself comes from loopback;
  // here the file comes from a server with a remote name.
  TlsServer remote(
      remote_name,
      {{"dns.json", bootstrap({R"([["com"], [")" + http.base_url() + R"(/registry/"]])"})}});
  ASSERT_TRUE(remote.ready());
  Routes routes = standard_routes();
  routes["/bootstrap/dns.json"] = redirect(302, remote.base_url() + "/dns.json");
  http.set_routes(routes);

  char pattern[] = "/tmp/regscope-bootstrap-cache-XXXXXX";
  ASSERT_TRUE(mkdtemp(pattern));
  const std::string cache = pattern;
  RunOptions options;
  // Lets the made-up remote name lead to the loopback address on which the TLS server listens.
  options.hosts = {{remote_name, remote.address()}};
  // The remote certificate has to pass, so that what is refused is the service in the file and not
  // the connection that delivers it.
  options.trusted_certificates = remote.authority();
  // Both runs share this environment. The cache directory is new, so the first run finds nothing
  // in it and the second finds what the first one kept.
  const std::map<std::string, std::string> env = {
      {"REGSCOPE_RDAP_BOOTSTRAP", http.base_url() + "/bootstrap/"}, {"XDG_CACHE_HOME", cache}};
  // The order is the point: "fetched" fills the cache and "kept" reads it. Both must end with the
  // same message and status.
  for (const char* run_name : {"fetched", "kept"}) {
    SCOPED_TRACE(run_name);
    const ProgramRun run = run_binary({"--rdap", "-v", "example.com"}, env, options);
    // The status by which a run says that it could not be given its own host names; without them
    // the remote name leads nowhere, so the test is skipped with the run's stderr as the reason.
    if (run.status == NO_PRIVATE_HOSTS_STATUS) GTEST_SKIP() << run.err;
    EXPECT_EQ(run.err, "Query failed: No RDAP service is registered for example.com\n");
    EXPECT_EQ(run.status, 1);
    // The same error could come about either way, so the verbose output has to show which way was
    // taken: a request to the remote URL in the first run, the cache in the second.
    EXPECT_NE(run.out.find(std::string(run_name) == std::string("kept")
                               ? "Bootstrap registry from the cache: "
                               : "Requesting: " + remote.base_url() + "/dns.json"),
              std::string::npos)
        << run.out;
  }
  // The loopback service was never asked; the mirror only once.
  EXPECT_EQ(http.paths(), std::vector<std::string>{"/bootstrap/dns.json"});
  std::filesystem::remove_all(cache);
}

// What the user types is exactly one segment of the request's path, sent
// as built; what cannot be one is refused before any request.
TEST(RdapPaths, TheObjectIsOneSegmentOfThePath) {
  struct Case {
    std::vector<std::string> args;  // before the object
    std::string object;
    std::optional<std::string> path;  // under /base/; none: a usage error
  };
  const std::vector<std::string> rdap = {"--rdap"};
  // Makes the arguments for a named class, as in {"--rdap-type", "entity"}; `rdap` above leaves
  // the class to be worked out from the object.
  const auto typed = [](const char* type) { return std::vector<std::string>{"--rdap-type", type}; };
  // A typed percent sign is data and is encoded itself: "%2e" becomes "%252e", so no server can
  // decode it to a dot step. An entity's "/" becomes %2F, while the slash of an IP prefix stays.
  // Domain names go to lower case and to their xn-- form, but entities keep their case and are
  // encoded as UTF-8 bytes: "bücher.de" is xn--bcher-kva.de as a domain and b%C3%BCcher.de as an
  // entity. The full-width dots count as dots, so two in a row are refused like "..".
  const Case cases[] = {
      {rdap, "example.com", "domain/example.com"},
      {rdap, "example.com.", "domain/example.com"},
      {rdap, "bücher.de", "domain/xn--bcher-kva.de"},
      {rdap, "%2e", "domain/%252e"},
      // Names go lower case.
      {rdap, "%2E%2E", "domain/%252e%252e"},
      {rdap, "a.%2e", "domain/a.%252e"},
      {rdap, ".", std::nullopt},
      {rdap, "..", std::nullopt},
      {rdap, "...", std::nullopt},
      {rdap, "", std::nullopt},
      {rdap, " ", std::nullopt},
      {rdap, "a..b", std::nullopt},
      {rdap, "bü..de", std::nullopt},
      {rdap, "example.com..", std::nullopt},
      {rdap, "ｅｘａｍｐｌｅ。。ｃｏｍ", std::nullopt},
      {rdap, "ARIN-HOSTMASTER", "entity/ARIN-HOSTMASTER"},
      {rdap, "MÜLLER-RIPE", "entity/M%C3%9CLLER-RIPE"},
      {rdap, "192.0.2.1", "ip/192.0.2.1"},
      {rdap, "AS64496", "autnum/64496"},
      {typed("domain"), "example.com", "domain/example.com"},
      {typed("domain"), "%2e", "domain/%252e"},
      {typed("domain"), ".", std::nullopt},
      {typed("domain"), "..", std::nullopt},
      {typed("domain"), "...", std::nullopt},
      {typed("domain"), "", std::nullopt},
      {typed("domain"), "a..b", std::nullopt},
      {typed("nameserver"), "ns1.example.com", "nameserver/ns1.example.com"},
      {typed("nameserver"), "%2e%2e", "nameserver/%252e%252e"},
      {typed("nameserver"), ".", std::nullopt},
      {typed("nameserver"), "..", std::nullopt},
      {typed("nameserver"), "...", std::nullopt},
      {typed("nameserver"), "", std::nullopt},
      {typed("nameserver"), "bü..de", std::nullopt},
      {typed("entity"), "ARIN-HOSTMASTER", "entity/ARIN-HOSTMASTER"},
      {typed("entity"), "bücher.de", "entity/b%C3%BCcher.de"},
      {typed("entity"), "a.b", "entity/a.b"},
      {typed("entity"), "%2e", "entity/%252e"},
      {typed("entity"), "%2e%2e", "entity/%252e%252e"},
      {typed("entity"), "a/.", "entity/a%2F."},
      {typed("entity"), "%2E%2E", "entity/%252E%252E"},
      {typed("entity"), ".", std::nullopt},
      {typed("entity"), "..", std::nullopt},
      {typed("entity"), "...", std::nullopt},
      {typed("entity"), "", std::nullopt},
      {typed("entity"), "a..b", std::nullopt},
      {typed("ip"), "2001:db8::/32", "ip/2001:db8::/32"},
      {typed("ip"), "..", std::nullopt},
      {typed("ip"), "", std::nullopt},
      {typed("autnum"), "AS64496", "autnum/64496"},
      {typed("autnum"), "...", std::nullopt},
      {typed("autnum"), "", std::nullopt},
  };
  HttpFixtureServer http;
  ASSERT_TRUE(http.listening());
  const std::string base = http.base_url() + "/base/";
  // One server serves all the cases and its path list keeps growing; this is how much of it
  // earlier cases account for.
  size_t seen = 0;
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    // The object comes last, after the base URL, and may be an empty argument.
    args.insert(args.end(), {"--no-color", "-v", "-s", base, c.object});
    const ProgramRun run = run_binary(args);
    const auto paths = http.paths();
    // The part of the list added by this run. If four requests were seen before and the list now
    // has five, the slice is the fifth alone; after a refused object it is empty.
    const std::vector<std::string> asked(paths.begin() + static_cast<std::ptrdiff_t>(seen),
                                         paths.end());
    seen = paths.size();
    const std::string name = c.args.back() + " \"" + c.object + "\"";
    // No path means a usage error: status 2, a message that starts with "error: ", nothing on
    // stdout and no request. A query that was sent and failed gives status 1 instead.
    if (!c.path) {
      EXPECT_EQ(run.status, 2) << name << run.err;
      EXPECT_EQ(run.err.rfind("error: ", 0), 0u) << name << run.err;
      EXPECT_EQ(run.out, "") << name;
      EXPECT_EQ(asked, std::vector<std::string>{}) << name;
      continue;
    }
    // Every request is answered 404: only the path matters here.
    EXPECT_EQ(run.status, 1) << name << run.err;
    // Compared as a whole list, so a second request would fail it as much as a differently encoded
    // path.
    EXPECT_EQ(asked, std::vector<std::string>{"/base/" + *c.path}) << name;
    // The log has to show the URL as it was sent. The newline in the searched text keeps a longer
    // URL from matching.
    EXPECT_NE(run.out.find("Requesting: " + base + *c.path + "\n"), std::string::npos)
        << name << run.out;
  }
}

// The usage errors say why, for a name and for an entity.
TEST(RdapPaths, UsageErrorsSayWhy) {
  // The empty object and the empty label are refused with or without --rdap. The two dot cases
  // differ: ".." is reported for its empty label, whereas a lone "." gets the message about the
  // path segment.
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"--rdap", ""}, "error: the object to look up is empty\n"},
      {{""}, "error: the object to look up is empty\n"},
      {{"a..b"}, "error: \"a..b\" has an empty label: it has two dots in a row\n"},
      {{"--rdap", "."},
       "error: \".\" cannot be asked of an RDAP server: it would not be one segment of the "
       "request's path\n"},
      {{"--rdap-type", "entity", ".."},
       "error: \"..\" has an empty label: it has two dots in a row\n"},
      {{"--rdap-type", "entity", "."},
       "error: \".\" cannot be asked of an RDAP server: it would not be one segment of the "
       "request's path\n"},
  };
  for (const auto& c : cases) {
    // No server or bootstrap URL is set up, as these objects have to be refused before there is
    // anything to request.
    const ProgramRun run = run_binary(c.args);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.status, 2);
  }
}

// The URL is sent as built, steps of its path and all, and -v shows it.
TEST(RdapPaths, TheUrlIsSentAsBuilt) {
  // The route has the ".." in its key. A client that resolved dot steps first, as URL libraries
  // commonly do, would ask for /base/domain/example.com and get a 404.
  HttpFixtureServer http({{"/a/../base/domain/example.com", json(DOMAIN_ANSWER)}});
  ASSERT_TRUE(http.listening());
  const std::string base = http.base_url() + "/a/../base/";
  const ProgramRun run = run_binary({"--rdap", "-v", "--no-color", "-s", base, "example.com"});
  EXPECT_EQ(run.status, 0) << run.err;
  // Guards front() below, which is undefined on an empty vector.
  ASSERT_FALSE(http.paths().empty());
  // The first path is the one under test; the answer carries a link to the registrar, so more
  // requests may follow it.
  EXPECT_EQ(http.paths().front(), "/a/../base/domain/example.com");
  EXPECT_NE(run.out.find("Requesting: " + base + "domain/example.com\n"), std::string::npos)
      << run.out;
}

// A path added to a base URL with a query or a fragment would land in
// them: such a base is refused, from the user or from a bootstrap file.
TEST(RdapBaseUrls, AQueryOrAFragmentIsRefused) {
  HttpFixtureServer http(standard_routes());
  ASSERT_TRUE(http.listening());
  const std::string base = http.base_url();
  // The refused base URL completes the message, spelled as it was given, without the object's
  // path.
  const std::string refused = "Query failed: An RDAP base URL cannot have a query or a fragment: ";
  // The first three cases put the fault in the bootstrap URL, the last two in the one given with
  // -s. With "?a=" a joined "dns.json" would become the value of a parameter. "/bootstrap?x=/"
  // ends in a slash, but inside its query, so a look at the last character is not enough, and a
  // bare "#" counts as a fragment although nothing follows it.
  const struct {
    std::string bootstrap;
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {base + "/bootstrap/?a=", {"--rdap", "example.com"}, refused + base + "/bootstrap/?a=\n"},
      {base + "/bootstrap/#", {"--rdap", "example.com"}, refused + base + "/bootstrap/#\n"},
      {base + "/bootstrap?x=/", {"--rdap", "192.0.2.1"}, refused + base + "/bootstrap?x=/\n"},
      {base + "/bootstrap/",
       {"--rdap", "-s", base + "/registry/?a=", "example.com"},
       refused + base + "/registry/?a=\n"},
      {base + "/bootstrap/",
       {"--rdap", "-s", base + "/registry/#top", "example.com"},
       refused + base + "/registry/#top\n"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = run_binary(c.args, {{"REGSCOPE_RDAP_BOOTSTRAP", c.bootstrap}});
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.status, 1);
  }
  // Taken after all five runs: none of them may have sent a request, not even for a bootstrap
  // file.
  EXPECT_EQ(http.paths(), std::vector<std::string>{});

  // A bootstrap entry with one is no service.
  Routes routes = standard_routes();
  // The same kind of URL, this time inside a file that is itself fetched properly. The entry is
  // passed over, which leaves .com without a service, so the message is the one for a missing
  // registration and not the refusal above.
  routes["/bootstrap/dns.json"] = json(bootstrap({R"([["com"], ["${base}/registry/?a="]])"}));
  http.set_routes(routes);
  const ProgramRun run =
      run_binary({"--rdap", "example.com"}, {{"REGSCOPE_RDAP_BOOTSTRAP", base + "/bootstrap/"}});
  EXPECT_EQ(run.err, "Query failed: No RDAP service is registered for example.com\n");
  EXPECT_EQ(run.status, 1);
  // The server's list was still empty before this run, so it shows that the bootstrap file was
  // fetched and the registry it names was not asked.
  EXPECT_EQ(http.paths(), std::vector<std::string>{"/bootstrap/dns.json"});
}

}  // namespace
}  // namespace regscope::test_support
