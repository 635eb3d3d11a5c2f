/*
 * Runs rdap_lookup on canned answers and checks what it requests, what it returns and the exact
 * text of its messages; server_error_words is tested on its own. The fixture gives a client two
 * bootstrap files and three records under one base URL. A test then replaces the answers it is
 * about, runs a lookup, and inspects the result, the client's list of requested URLs or the log.
 * The client keeps that list across lookups, so a test that counts the requests of a later lookup
 * clears it first. Time limits are tested through delays set per URL and a short budget in the
 * settings.
 */
#include "rdap/rdap_lookup.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>

#include "fixture/http_fixture_server.hpp"
#include "fixture/rdap_documents.hpp"
#include "support/http_test_support.hpp"
#include "support/parsed_query.hpp"

namespace regscope {
namespace {

// Throws std::bad_variant_access if the answer does not hold an RdapAnswer, which fails the test.
// The reference points into the answer, so the result must outlive it.
const std::string& url_of(const Answer& answer) {
  return std::get<RdapAnswer>(answer.content).url;
}

using test_support::with_base;

// SETTINGS is built from this, so it has to stay above it: globals of one file are initialised in
// the order they are written.
const std::string BASE = "https://rdap.example.net";
// With no server named, lookups go through the bootstrap. The other settings keep their defaults:
// the type comes from the object's form, the budget is the full one, and without a cache each
// lookup fetches its bootstrap file again.
const RdapSettings SETTINGS{BASE + "/bootstrap/", std::nullopt};

using test_support::FakeHttpClient;

// Sets up the path of a successful domain lookup (bootstrap, registry, registrar) and one address
// record. Tests change only the step they are about.
class RdapLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    // The documents write their links with the placeholder ${base}; the requests the tests expect
    // have BASE in its place.
    client.base = BASE;
    client.serve(BASE + "/bootstrap/dns.json", test_support::DNS_BOOTSTRAP);
    client.serve(BASE + "/bootstrap/ipv4.json", test_support::IPV4_BOOTSTRAP);
    client.serve(BASE + "/registry/domain/example.com", test_support::DOMAIN_ANSWER);
    // Upper case because this URL comes from the link in DOMAIN_ANSWER, while the registry's URL
    // is built from the name in the query.
    client.serve(BASE + "/registrar/domain/EXAMPLE.COM", test_support::REGISTRAR_ANSWER);
    client.serve(BASE + "/narrow/ip/192.0.2.1", test_support::NETWORK_ANSWER);
  }

  // The outer deadline is the full default budget, so a test shortens a lookup through
  // settings.budget alone: the earlier of the two applies.
  Result<Lookup> lookup(std::string_view object, const RdapSettings& settings = SETTINGS) {
    return rdap_lookup(test_support::parsed(object), settings, client, VerboseLog(true, log),
                       LookupDeadline::after(RDAP_LOOKUP_BUDGET));
  }

  FakeHttpClient client;
  std::ostringstream log;
};

// The registrar's URL can only come from the registry's answer, so the requests have to be made in
// this order: bootstrap, registry, registrar.
TEST_F(RdapLookup, RegistryThenRegistrar) {
  auto result = lookup("example.com");
  ASSERT_TRUE(result.ok()) << result.error().message;
  ASSERT_EQ(result.value().answers.size(), 2u);
  EXPECT_EQ(url_of(result.value().answers[0]), BASE + "/registry/domain/example.com");
  EXPECT_EQ(url_of(result.value().answers[1]), BASE + "/registrar/domain/EXAMPLE.COM");
  EXPECT_TRUE(result.value().failures.empty());
  EXPECT_EQ(client.requested, (std::vector<std::string>{BASE + "/bootstrap/dns.json",
                                                        BASE + "/registry/domain/example.com",
                                                        BASE + "/registrar/domain/EXAMPLE.COM"}));
  // Each URL is logged before its request and the status after it, so the log of a request that
  // hangs still names the URL.
  EXPECT_EQ(log.str(),
            "Requesting: " + BASE + "/bootstrap/dns.json\nHTTP status: 200\n" +
                "Requesting: " + BASE + "/registry/domain/example.com\nHTTP status: 200\n" +
                "Requesting: " + BASE + "/registrar/domain/EXAMPLE.COM\nHTTP status: 200\n");
}

// A link that may not be followed does not spoil the lookup: the registry's answer is still
// returned, alone.
TEST_F(RdapLookup, RegistrarLinksThatAreNotFollowed) {
  struct Case {
    const char* name;
    std::string href;
  };
  const Case cases[] = {
      {"plain http", "http://rdap.registrar.example/domain/EXAMPLE.COM"},
      {"loopback from a remote answer", "http://127.0.0.1/domain/EXAMPLE.COM"},
      {"the registry's own URL", BASE + "/registry/domain/example.com"},
      {"not a URL", "domain/EXAMPLE.COM"},
  };
  for (const auto& c : cases) {
    // A new copy for each case, as the replacement below removes the text that the next case has
    // to find.
    std::string answer = test_support::DOMAIN_ANSWER;
    // The searched text must stand in DOMAIN_ANSWER literally; if it did not, replace would throw
    // std::out_of_range.
    answer.replace(answer.find("${base}/registrar/domain/EXAMPLE.COM"),
                   std::string("${base}/registrar/domain/EXAMPLE.COM").size(), c.href);
    client.serve(BASE + "/registry/domain/example.com", answer);
    client.requested.clear();
    auto result = lookup("example.com");
    ASSERT_TRUE(result.ok()) << c.name;
    EXPECT_EQ(result.value().answers.size(), 1u) << c.name;
    // The two are dns.json and the registry's record; a third would mean the link was followed.
    EXPECT_EQ(client.requested.size(), 2u) << c.name;
  }
}

// The added link comes before the fixture's own and leads to a URL that nothing is served at. Its
// failure is reported, and the second link is not tried in its place.
TEST_F(RdapLookup, OnlyTheFirstFollowableRegistrarLink) {
  std::string answer = test_support::DOMAIN_ANSWER;
  const std::string link = R"({"rel": "related", "href": "${base}/second/domain/EXAMPLE.COM",
     "type": "application/rdap+json"},)";
  // Finds the start of the link object that holds the registrar's href. The text spans a line
  // break, so the layout of DOMAIN_ANSWER must match it exactly, or insert throws
  // std::out_of_range.
  answer.insert(answer.find(R"({"value": "${base}/registry/domain/EXAMPLE.COM", "rel": "related",
     "href": "${base}/registrar/)"),
                link);
  client.serve(BASE + "/registry/domain/example.com", answer);
  auto result = lookup("example.com");
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(client.requested.back(), BASE + "/second/domain/EXAMPLE.COM");
  // Bootstrap, registry and the first link; a fallback to the registrar's link would make it four.
  EXPECT_EQ(client.requested.size(), 3u);
  ASSERT_EQ(result.value().failures.size(), 1u);
  EXPECT_EQ(result.value().failures[0].kind, PartialFailure::Kind::RegistrarLeftOut);
  // The message names the object as the user gave it, not the upper-case name in the link.
  EXPECT_EQ(result.value().failures[0].error.message,
            "The RDAP server has no record of example.com");
}

// Each case breaks one step of a lookup and expects the whole message, so a change of wording in
// rdap_lookup has to be repeated here.
TEST_F(RdapLookup, FailuresAndTheirMessages) {
  struct Case {
    const char* name;
    std::string object;
    std::function<void(FakeHttpClient&)> setup;
    std::string message;
  };
  const std::string registry = BASE + "/registry/domain/example.com";
  const Case cases[] = {
      {"no service", "example.invalid", [](FakeHttpClient&) {},
       "No RDAP service is registered for example.invalid"},
      {"404", "example.com", [&](FakeHttpClient& c) { c.serve(registry, "{}", 404); },
       "The RDAP server has no record of example.com"},
      {"429", "example.com", [&](FakeHttpClient& c) { c.serve(registry, "{}", 429); },
       "The RDAP server is rate limiting: try again later"},
      {"503", "example.com", [&](FakeHttpClient& c) { c.serve(registry, "{}", 503); },
       "Request to " + registry + " failed: HTTP status 503"},
      {"redirect without a target", "example.com",
       [&](FakeHttpClient& c) { c.serve(registry, "", 302); },
       "Request to " + registry + " failed: HTTP status 302"},
      {"transport", "example.com",
       [&](FakeHttpClient& c) {
         // Replaces the fixture's record with a failure of the transport itself. The first string
         // becomes the reason in the message; the second, the cause, is not part of it.
         c.answers.insert_or_assign(registry, Error{"SSL certificate problem: unable to get local "
                                                    "issuer certificate",
                                                    "SSL peer certificate or SSH remote key was "
                                                    "not OK"});
       },
       "Request to " + registry +
           " failed: SSL certificate problem: unable to get local issuer certificate"},
      {"not JSON", "example.com", [&](FakeHttpClient& c) { c.serve(registry, "<html>"); },
       "Invalid RDAP answer from " + registry},
      {"redirect to plain http", "example.com",
       [&](FakeHttpClient& c) { c.redirect(registry, "http://rdap.example.org/x"); },
       "Request to " + registry +
           " failed: redirected to http://rdap.example.org/x, which is not https"},
      {"redirect to loopback", "example.com",
       [&](FakeHttpClient& c) { c.redirect(registry, "https://127.0.0.1/x"); },
       "Request to " + registry + " failed: redirected to https://127.0.0.1/x, which is not https"},
      {"404 with an error body: its words", "example.com",
       [&](FakeHttpClient& c) {
         c.serve(registry, R"({"errorCode": 404, "title": "Not Found",
                               "description": ["No such domain."]})",
                 404);
       },
       "The RDAP server has no record of example.com (Not Found: No such domain.)"},
      {"501 with an error body", "example.com",
       [&](FakeHttpClient& c) {
         // The title already starts with the status, and it is kept as it is, so 501 appears twice
         // in the message.
         c.serve(registry, R"({"errorCode": 501, "title": "501 Not Implemented",
                               "description": ["Nameserver not supported"]})",
                 501);
       },
       "Request to " + registry +
           " failed: HTTP status 501 (501 Not Implemented: Nameserver not supported)"},
      {"429 with Retry-After", "example.com",
       [&](FakeHttpClient& c) {
         HttpResponse busy{429, R"({"title": "Too Many Requests"})", ""};
         // Gives " (in 120 seconds)", which comes before the server's own words.
         busy.retry_after_seconds = 120;
         c.answers.insert_or_assign(registry, busy);
       },
       "The RDAP server is rate limiting: try again later (in 120 seconds) (Too Many Requests)"},
      {"an IP asked for that is none", "example.com", [](FakeHttpClient&) {},
       "Not an IP address or prefix: example.com"},
      {"bootstrap not JSON", "example.com",
       [&](FakeHttpClient& c) { c.serve(BASE + "/bootstrap/dns.json", "[1,"); },
       "Invalid RDAP bootstrap registry from " + BASE + "/bootstrap/dns.json"},
  };
  for (const auto& c : cases) {
    // A copy for each case keeps one case's broken answers out of the next.
    FakeHttpClient fresh = client;
    c.setup(fresh);
    RdapSettings settings = SETTINGS;
    // The name of the case selects the type. Renamed without this prefix, the case would be looked
    // up as a domain and succeed.
    if (std::string_view(c.name).starts_with("an IP")) settings.type = RdapType::Ip;
    auto result = rdap_lookup(test_support::parsed(c.object), settings, fresh, VerboseLog(),
                              LookupDeadline::after(RDAP_LOOKUP_BUDGET));
    ASSERT_FALSE(result.ok()) << c.name;
    EXPECT_EQ(result.error().message, c.message) << c.name;
  }
}

// The words come from a server and end up in one line of output, so control characters and line
// breaks must not survive, and a body that is not understood gives an empty string, not an error.
TEST(ServerErrorWords, TitleAndDescriptionOnOneSafeLine) {
  struct Case {
    const char* name;
    std::string body;
    std::string words;
  };
  // The blank description line is skipped, a description that is not an array is ignored, and the
  // CR LF pair becomes one blank. In the last case 299 letters are followed by é, two bytes in
  // UTF-8: the cut drops the whole character, where keeping 300 bytes would leave half of it.
  const Case cases[] = {
      {"title and description", R"({"errorCode": 501, "title": "501 Not Implemented",
        "description": ["Nameserver not supported"]})",
       "501 Not Implemented: Nameserver not supported"},
      {"description lines only", R"({"description": ["one", "  ", "two"]})", "one: two"},
      {"title only", R"({"title": "Forbidden"})", "Forbidden"},
      {"nothing to say", R"({"errorCode": 500})", ""},
      {"not JSON", "<html>Bad Gateway</html>", ""},
      {"not an object", R"(["title"])", ""},
      {"members of the wrong type", R"({"title": 5, "description": "text"})", ""},
      {"controls and line breaks become blanks",
       "{\"title\": \"Evil\\u001b[31m red\\r\\nsource: x\\u0007\"}", "Evil [31m red source: x"},
      {"long words are cut on a character boundary",
       R"({"title": ")" + std::string(299, 'a') + "\u00e9" + std::string(50, 'b') + R"("})",
       std::string(299, 'a') + "..."},
  };
  for (const auto& c : cases) EXPECT_EQ(server_error_words(c.body), c.words) << c.name;
}

// Follows a chain of exactly MAX_REDIRECTS_FOLLOWED hops, then makes it one longer.
TEST_F(RdapLookup, RedirectsUpToFive) {
  const std::string start = BASE + "/registry/domain/example.com";
  std::string previous = start;
  for (int hop = 1; hop <= 5; ++hop) {
    const std::string next = BASE + "/hop" + std::to_string(hop);
    // Odd hops answer 301 and even ones 308, so both statuses have to be followed.
    client.redirect(previous, next, hop % 2 ? 301 : 308);
    previous = next;
  }
  client.serve(previous, test_support::NETWORK_ANSWER);
  auto five = lookup("example.com");
  ASSERT_TRUE(five.ok()) << five.error().message;
  // The answer carries the URL that finally gave it, not the one first asked.
  EXPECT_EQ(url_of(five.value().answers[0]), BASE + "/hop5");

  // Here previous is /hop5, so its record is replaced by a sixth redirect.
  client.redirect(previous, BASE + "/hop6", 307);
  client.serve(BASE + "/hop6", test_support::NETWORK_ANSWER);
  auto six = lookup("example.com");
  ASSERT_FALSE(six.ok());
  // The error names the URL the chain started from, not the hop where the limit was reached.
  EXPECT_EQ(six.error().message, "Request to " + start + " failed: more than 5 redirects");
}

// The time given to a request is what remains of one deadline, so it can only shrink from the
// bootstrap to the registrar. Equal values are allowed, as two requests may fall within the same
// millisecond.
TEST_F(RdapLookup, EveryRequestGetsWhatIsLeftOfOneBudget) {
  auto result = lookup("example.com");
  ASSERT_TRUE(result.ok());
  ASSERT_EQ(client.time_given.size(), 3u);
  EXPECT_LE(client.time_given[0], RDAP_LOOKUP_BUDGET);
  EXPECT_GT(client.time_given[2], std::chrono::milliseconds::zero());
  for (size_t i = 1; i < client.time_given.size(); ++i) {
    EXPECT_LE(client.time_given[i], client.time_given[i - 1]) << i;
  }
}

TEST_F(RdapLookup, RedirectsThatEachTakeTimeRunOutOfTheBudget) {
  // Every hop is quick enough on its own; six of them are not.
  const std::string start = BASE + "/registry/domain/example.com";
  std::string previous = start;
  for (int hop = 1; hop <= 5; ++hop) {
    const std::string next = BASE + "/hop" + std::to_string(hop);
    client.redirect(previous, next);
    client.delays[previous] = std::chrono::milliseconds(100);
    previous = next;
  }
  client.serve(previous, test_support::NETWORK_ANSWER);
  RdapSettings settings = SETTINGS;
  // Less than three hops of 100 ms, so the time runs out well before the limit on redirects
  // matters.
  settings.budget = std::chrono::milliseconds(250);
  auto result = lookup("example.com", settings);
  ASSERT_FALSE(result.ok());
  const std::string& message = result.error().message;
  // Which hop is cut off depends on timing, so only the start and the end of the message are
  // compared. rfind from position 0 tests for a prefix.
  EXPECT_EQ(message.rfind("Request to " + BASE + "/", 0), 0u) << message;
  // The 250 ms are the whole budget, not what was left for the hop that failed.
  const std::string reason = " failed: the RDAP lookup gave no complete answer within 250 ms";
  // The min keeps the start of substr from wrapping below zero: a message shorter than the reason
  // is compared whole, and shown when it differs.
  EXPECT_EQ(message.substr(message.size() - std::min(message.size(), reason.size())), reason);
  // The bootstrap has no delay; the registry ends at about 100 ms, hop1 at 200, and hop2 is cut
  // off at 250. That makes four requests.
  EXPECT_LE(client.requested.size(), 4u);
}

// Once the registry's answer is there, running out of time costs only the registrar's record: the
// lookup succeeds and reports the rest as a partial failure.
TEST_F(RdapLookup, ASlowRegistrarRecordIsCutOffAndTheRegistrysIsKept) {
  const std::string registrar = BASE + "/registrar/domain/EXAMPLE.COM";
  client.delays[registrar] = std::chrono::seconds(60);
  RdapSettings settings = SETTINGS;
  settings.budget = std::chrono::milliseconds(300);
  auto result = lookup("example.com", settings);
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(result.value().answers.size(), 1u);
  ASSERT_EQ(result.value().failures.size(), 1u);
  EXPECT_EQ(result.value().failures[0].kind, PartialFailure::Kind::RegistrarLeftOut);
  EXPECT_EQ(
      result.value().failures[0].error.message,
      "Request to " + registrar + " failed: the RDAP lookup gave no complete answer within 300 ms");
}

TEST_F(RdapLookup, DeeplyNestedJsonIsAnInvalidAnswerOrRegistry) {
  const std::string registry = BASE + "/registry/domain/example.com";
  const std::string bootstrap = BASE + "/bootstrap/dns.json";
  std::string objects;
  // Makes 65 objects, each the value of the one around it, so that nesting is counted for objects
  // as well as arrays.
  for (int i = 0; i < 65; ++i) objects += R"({"a":)";
  objects += "1" + std::string(65, '}');
  struct Case {
    std::string url;
    std::string body;
    std::string message;
  };
  // Every body is valid JSON that is one level too deep. Where an object holds 64 arrays, the
  // object itself is the 65th level.
  const Case cases[] = {
      {registry, std::string(65, '[') + std::string(65, ']'),
       "Invalid RDAP answer from " + registry},
      {registry,
       R"({"objectClassName":"domain","x":)" + std::string(64, '[') + std::string(64, ']') + "}",
       "Invalid RDAP answer from " + registry},
      {registry, objects, "Invalid RDAP answer from " + registry},
      {bootstrap, R"({"services":)" + std::string(64, '[') + std::string(64, ']') + "}",
       "Invalid RDAP bootstrap registry from " + bootstrap},
  };
  for (const auto& c : cases) {
    FakeHttpClient fresh = client;
    fresh.serve(c.url, c.body);
    auto result = rdap_lookup(test_support::parsed("example.com"), SETTINGS, fresh, VerboseLog(),
                              LookupDeadline::after(RDAP_LOOKUP_BUDGET));
    ASSERT_FALSE(result.ok()) << c.body;
    EXPECT_EQ(result.error().message, c.message) << c.body;
    // The message is the same as for a body that is not JSON; only the cause tells the two apart.
    EXPECT_EQ(result.error().cause, "nested deeper than 64 levels") << c.body;
  }
}

TEST_F(RdapLookup, ServerOptionSkipsTheBootstrap) {
  // The address would otherwise be found through ipv4.json. The server's URL has no final slash,
  // and one is put before the path.
  auto result = lookup("192.0.2.1", {SETTINGS.bootstrap_base, BASE + "/narrow"});
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(client.requested, std::vector<std::string>{BASE + "/narrow/ip/192.0.2.1"});

  client.requested.clear();
  // Plain http, no scheme at all, and another scheme on a loopback address are each refused, with
  // the URL as the user wrote it.
  for (const char* server : {"http://rdap.example.net/", "rdap.example.net", "ftp://127.0.0.1/"}) {
    auto refused = lookup("192.0.2.1", {SETTINGS.bootstrap_base, server});
    ASSERT_FALSE(refused.ok()) << server;
    EXPECT_EQ(refused.error().message, std::string("RDAP needs an https URL: ") + server);
  }
  // The bootstrap's own URL is held to the same rule. The message names the file that would have
  // been fetched, here ipv4.json for an IPv4 address.
  auto bootstrap = lookup("192.0.2.1", {"http://rdap.example.net/", std::nullopt});
  ASSERT_FALSE(bootstrap.ok());
  EXPECT_EQ(bootstrap.error().message,
            "RDAP needs an https URL: http://rdap.example.net/ipv4.json");
  // The list was cleared above, so this shows that all four lookups were refused before anything
  // was sent.
  EXPECT_TRUE(client.requested.empty());
}

// For com the https service is chosen although the http one is listed first. For net there is only
// http, which counts as no service at all.
TEST_F(RdapLookup, BootstrapServicesPreferHttpsAndNeverPlainHttpAway) {
  client.serve(BASE + "/bootstrap/dns.json", R"({"services": [
      [["com"], ["http://rdap.example.org/", "https://rdap.example.org/"]],
      [["net"], ["http://rdap.example.org/"]]]})");
  client.serve("https://rdap.example.org/domain/example.com", test_support::NETWORK_ANSWER);
  auto com = lookup("example.com");
  ASSERT_TRUE(com.ok());
  EXPECT_EQ(url_of(com.value().answers[0]), "https://rdap.example.org/domain/example.com");
  auto net = lookup("example.net");
  ASSERT_FALSE(net.ok());
  EXPECT_EQ(net.error().message, "No RDAP service is registered for example.net");
}

}  // namespace
}  // namespace regscope
