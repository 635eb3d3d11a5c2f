/*
 * Checks the text, the verbose log and the failure messages a lookup ends in, byte for byte where
 * order or escapes matter. RDAP cases go through run(), which makes a real lookup against a fake
 * HTTP client and hands its result to a TextWriter, with the three outputs kept in separate
 * streams. Cases about order build a Lookup by hand and go through transcript(), which sends all
 * three to one stream. Colour depends on style settings outside the writer, so tests that compare
 * exact text set them first.
 */
#include "main/text_writer.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "fixture/rdap_documents.hpp"
#include "rdap/rdap_answer.hpp"
#include "rdap/rdap_lookup.hpp"
#include "style/color_switch.hpp"
#include "support/escape_sequences.hpp"
#include "support/http_test_support.hpp"
#include "support/parsed_query.hpp"

namespace regscope {
namespace {

using test_support::FakeHttpClient;

// When the lookup itself fails, text holds its error and err is empty, because no writer was made;
// log still has what was logged up to then.
struct RdapRun {
  Result<std::string> text;
  std::string log;
  std::string err;
};

// One query of `object` at the RDAP service `server`.
struct RdapAsk {
  std::string object;
  std::string server;
  OutputOptions options;
  // Besides filling RdapRun::log, this makes the writer hold each answer until the next has been
  // through the stages, instead of writing it piece by piece.
  bool verbose = false;
};

// The lookup, then its text as the writer writes it, without the final
// line feed.
RdapRun run(const RdapAsk& ask, FakeHttpClient& client) {
  std::ostringstream out;
  std::ostringstream logged;
  std::ostringstream err;
  const VerboseLog log(ask.verbose, logged);
  const RdapSettings settings{"https://data.iana.org/rdap/", ask.server};
  auto lookup = rdap_lookup(test_support::parsed(ask.object), settings, client, log,
                            LookupDeadline::after(RDAP_LOOKUP_BUDGET));
  if (!lookup) return {lookup.error(), logged.str(), err.str()};
  // The environment lookup finds no variable, so the settings of the machine that runs the tests
  // cannot change what the stages do.
  TextWriter writer(
      ask.options, [](const char*) { return std::optional<std::string>(); }, log, out, err);
  write_lookup(test_support::parsed(ask.object), std::move(lookup).value(), writer);
  std::string text = out.str();
  // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a function
  // that returns one. The run therefore goes on after a failure, and the check for empty text
  // below keeps pop_back() from being called on an empty string.
  EXPECT_TRUE(text.ends_with('\n'));
  if (!text.empty()) text.pop_back();
  return {std::move(text), logged.str(), err.str()};
}

std::string link(const std::string& query, const std::string& text) {
  return test_support::link("https://apps.db.ripe.net/db-web-ui/query?searchtext=" + query, text);
}

TEST(TextWriterOfRdap, RegionalRegistryAnswersAreLinkedToTheRegistrysPages) {
  ScopedStyleSettings no_colour(StyleSettings{false, false});
  FakeHttpClient client;
  client.base = "https://rdap.db.ripe.net";
  client.serve("https://rdap.db.ripe.net/ip/192.0.2.1", test_support::NETWORK_ANSWER);
  RdapAsk ask{"192.0.2.1", "https://rdap.db.ripe.net/", {.no_color = true}};
  const RdapRun result = run(ask, client);
  ASSERT_TRUE(result.text.ok()) << result.text.error().message;
  const std::string& text = result.text.value();
  EXPECT_NE(text.find("inetnum:        " +
                      link("192.0.2.0%20-%20192.0.2.255", "192.0.2.0 - 192.0.2.255") + "\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("nic-hdl:        " + link("XXXX", "XXXX") + "\n"), std::string::npos);
  EXPECT_NE(text.find("nic-hdl:        " + link("ABUSE-RIR", "ABUSE-RIR") + "\n"),
            std::string::npos);
  // The line feeds on both sides pin the whole line: the registry's name stays without a link,
  // while the values above get one.
  EXPECT_NE(text.find("\nsource:         RIPE\n"), std::string::npos);

  // Colour is already off in this ask, so with links off too no escape byte may be left at all.
  ask.options.no_hyperlinks = true;
  const RdapRun plain = run(ask, client);
  ASSERT_TRUE(plain.text.ok());
  EXPECT_EQ(plain.text.value().find('\x1b'), std::string::npos);
}

TEST(TextWriterOfRdap, AnswersAreColouredByTheirKeys) {
  ScopedStyleSettings colour(StyleSettings{true, false});
  FakeHttpClient client;
  client.base = "https://rdap.example.net";
  client.serve("https://rdap.example.net/autnum/64496", test_support::AUTNUM_ANSWER);
  const RdapRun result = run({"AS64496", "https://rdap.example.net"}, client);
  ASSERT_TRUE(result.text.ok());
  const std::string& text = result.text.value();
  // Only the first line is compared whole. Key and value are coloured apart, each with its own
  // reset, and the colon between them stays uncoloured.
  EXPECT_EQ(text.substr(0, text.find('\n')), "\x1b[32mhandle\x1b[0m: \x1b[37mXXXX-RIR\x1b[0m");
  EXPECT_NE(text.find("\x1b[92mas-name\x1b[0m: \x1b[1;97mAS-RTR-1\x1b[0m\n"), std::string::npos)
      << text;
  // A remark has one colour from key to end and keeps its padding, unlike the lines above, where a
  // single space follows the colon.
  EXPECT_NE(text.find("\x1b[90mremarks:        Documentation\x1b[0m\n"), std::string::npos);
}

TEST(TextWriterOfRdap, RegistryAndRegistrarSeparatedByABlankLine) {
  ScopedStyleSettings no_colour(StyleSettings{false, false});
  FakeHttpClient client;
  client.base = "https://rdap.example.net";
  client.serve("https://rdap.example.net/registry/domain/example.com", test_support::DOMAIN_ANSWER);
  client.serve("https://rdap.example.net/registrar/domain/EXAMPLE.COM",
               test_support::REGISTRAR_ANSWER);
  const RdapRun result =
      run({"example.com", "https://rdap.example.net/registry/", {.no_color = true}}, client);
  ASSERT_TRUE(result.text.ok());
  // Of the two line feeds, the first ends the registry's answer and the second is the separator
  // before the registrar's. The one that ends the registrar's was taken off by run().
  EXPECT_EQ(result.text.value(),
            test_support::with_base(test_support::domain_text("/registry/domain/example.com") +
                                        "\n\n" + test_support::REGISTRAR_TEXT,
                                    client.base));
  EXPECT_EQ(result.err, "");
}

TEST(TextWriterOfRdap, AnUnreadableRegistrarRecordIsReportedApart) {
  FakeHttpClient client;
  client.base = "https://rdap.example.net";
  client.serve("https://rdap.example.net/registry/domain/example.com", test_support::DOMAIN_ANSWER);
  // A bare escape byte is no JSON value, so reading this record fails. The registry's answer is
  // already there, so the lookup still succeeds and only the error stream tells of the loss.
  client.serve("https://rdap.example.net/registrar/domain/EXAMPLE.COM", "{\"x\": \x1b}");
  const RdapRun result = run({"example.com", "https://rdap.example.net/registry/"}, client);
  ASSERT_TRUE(result.text.ok());
  EXPECT_EQ(result.err,
            "The registrar's RDAP record is not shown: Invalid RDAP answer from "
            "https://rdap.example.net/registrar/domain/EXAMPLE.COM\n");
}

// A library's error text can quote what a server sent, undecoded.
TEST(TextWriterOfRdap, ARegistrarFailureQuotingRawBytesIsShownInHex) {
  FakeHttpClient client;
  client.base = "https://rdap.example.net";
  client.serve("https://rdap.example.net/registry/domain/example.com", test_support::DOMAIN_ANSWER);
  // An Error in place of an answer makes the request itself fail. The literal is split after \x9b
  // and \x9d because a hex escape takes every hex digit that follows: unsplit, the "2" and the "0"
  // would become part of it.
  client.answers.insert_or_assign("https://rdap.example.net/registrar/domain/EXAMPLE.COM",
                                  Error{"Weird server reply: \x9b"
                                        "2J\x9d"
                                        "0;PWNED\x9c \xe2\x80\xae",
                                        "weird"});
  const RdapRun result = run({"example.com", "https://rdap.example.net/registry/"}, client);
  ASSERT_TRUE(result.text.ok());
  // Bytes that are not valid UTF-8 come out as \x and two hex digits, while the valid sequence e2
  // 80 ae comes out as its code point, U+202E.
  EXPECT_EQ(result.err,
            "The registrar's RDAP record is not shown: Request to "
            "https://rdap.example.net/registrar/domain/EXAMPLE.COM failed: Weird server reply: "
            "\\x9B2J\\x9D0;PWNED\\x9C <U+202E>\n");
}

// Strings of the answer, decoded from JSON escapes, and the URL a redirect
// named, which no decoding checked.
TEST(TextWriterOfRdap, SpoofingCharactersAndRawBytesAreShownVisibly) {
  ScopedStyleSettings no_colour(StyleSettings{false, false});
  FakeHttpClient client;
  client.base = "https://rdap.example.net";
  std::string answer = test_support::AUTNUM_ANSWER;
  answer.replace(answer.find("AS-RTR-1"), 8, "AS-\\u202eRTR\\u2028-1\\u2066\\u200d");
  client.redirect("https://rdap.example.net/autnum/64496",
                  "https://rdap.example.net/x\x9b"
                  "2J\xe2\x80\xae");
  // The URL must match the redirect's target byte for byte, or the fake client has nothing to
  // serve there.
  client.serve(
      "https://rdap.example.net/x\x9b"
      "2J\xe2\x80\xae",
      answer);
  const RdapRun result =
      run({"AS64496", "https://rdap.example.net", {.no_color = true}, /*verbose=*/true}, client);
  ASSERT_TRUE(result.text.ok()) << result.text.error().message;
  const std::string& text = result.text.value();
  // The zero-width joiner U+200D passes through unchanged; the direction controls and the line
  // separator are spelled out.
  EXPECT_NE(text.find("as-name:        AS-<U+202E>RTR<U+2028>-1<U+2066>\u200d\n"),
            std::string::npos)
      << text;
  // The source is the URL the redirect led to, not the one first asked. The log prints the same
  // URL by another road, so it is checked separately below.
  EXPECT_NE(text.find("rdap-source:    https://rdap.example.net/x\\x9B2J<U+202E>"),
            std::string::npos)
      << text;
  EXPECT_NE(result.log.find("Requesting: https://rdap.example.net/x\\x9B2J<U+202E>\n"),
            std::string::npos)
      << result.log;
}

// The verbose log of the lookup is each URL and the status it answered,
// whether the lookup ends in an answer or a failure: no word on server
// colouring, which RDAP does not have, and no "Query" line, which is the
// run's, said once whichever road it takes.
TEST(TextWriterOfRdap, VerboseLogIsEachRequestAndItsStatus) {
  ScopedStyleSettings no_colour(StyleSettings{false, false});
  struct Case {
    const char* name;
    bool served;
    const char* failure;  // none: an answer
    const char* log;
  };
  const Case cases[] = {
      {"an answer", true, nullptr,
       "Requesting: https://rdap.example.net/autnum/64496\nHTTP status: 200\n"},
      {"no record", false, "The RDAP server has no record of AS64496",
       "Requesting: https://rdap.example.net/autnum/64496\nHTTP status: 404\n"},
  };
  for (const auto& c : cases) {
    // A new client for each case, so that the URL served in the first is not still served in the
    // second.
    FakeHttpClient client;
    client.base = "https://rdap.example.net";
    if (c.served) {
      client.serve("https://rdap.example.net/autnum/64496", test_support::AUTNUM_ANSWER);
    }
    const RdapRun result =
        run({"AS64496", "https://rdap.example.net", {}, /*verbose=*/true}, client);
    ASSERT_EQ(result.text.ok(), c.failure == nullptr) << c.name;
    if (c.failure) {
      EXPECT_EQ(result.text.error().message, c.failure);
    }
    // Compared whole, so an extra line fails too. In the answered case the log also covers the
    // output stages, since run() gives the writer the same log.
    EXPECT_EQ(result.log, c.log) << c.name;
  }
}

// What one stream shows when the log, the text and the failures all go to
// it, as on a terminal.
std::string transcript(Lookup lookup) {
  ScopedStyleSettings no_colour(StyleSettings{false, false});
  std::ostringstream both;
  const VerboseLog log(true, both);
  TextWriter writer(
      {}, [](const char*) { return std::optional<std::string>(); }, log, both, both);
  // TextWriter::begin() reads nothing from the query, so these values do not matter to it.
  write_lookup({"x", "x"}, std::move(lookup), writer);
  return both.str();
}

Answer whois(AnswerRole role, std::string host, uint16_t port, std::string text) {
  return {role, WhoisAnswer{WhoisServer::custom(std::move(host), port), std::move(text), false,
                            role != AnswerRole::Referral}};
}

// Logged once for each WHOIS answer that goes through the stages, so the number of these lines in
// a transcript counts those answers.
const std::string CLIENT_COLOURS = "Server coloring not available, using client-side coloring\n";

TEST(TextWriterOfWhois, EveryStageLogsBeforeAnyAnswerIsWritten) {
  Lookup lookup;
  lookup.answers.push_back(whois(AnswerRole::Registry, "192.0.2.1", 43, "NetName: A"));
  lookup.answers.push_back(whois(AnswerRole::Referral, "2001:db8::1", 4343, "NetName: B"));
  // The first answer is held while the second goes through the stages, which puts both log lines
  // ahead of it. The address is bracketed to keep its colons apart from the port's.
  EXPECT_EQ(transcript(std::move(lookup)), CLIENT_COLOURS + CLIENT_COLOURS +
                                               "NetName: A\n"
                                               "% Referred to [2001:db8::1]:4343\n"
                                               "NetName: B\n");
}

TEST(TextWriterOfWhois, AFailedReferralIsSaidAfterTheAnswerThatNamedIt) {
  Lookup lookup;
  lookup.answers.push_back(whois(AnswerRole::Registry, "192.0.2.1", 43, "NetName: A"));
  lookup.failures.push_back({PartialFailure::Kind::ReferralFailed,
                             "[2001:db8::1]:4343",
                             {"Cannot connect to WHOIS server: 2001:db8::1:4343",
                              "connection refused by [2001:db8::1]:4343", ErrorKind::Refused}});
  // The writer keeps the failure until end(), which logs the cause, writes the held answer and
  // then reports the failure with a silent log. Hence one "Cause" line, before the answer, and not
  // a second one beside the message.
  EXPECT_EQ(transcript(std::move(lookup)),
            CLIENT_COLOURS +
                "Cause: connection refused by [2001:db8::1]:4343\n"
                "NetName: A\n"
                "Referral to [2001:db8::1]:4343 failed: Cannot connect to WHOIS server: "
                "2001:db8::1:4343\n");
}

TEST(TextWriterOfRdap, ARegistrarRecordLeftOutIsSaidBeforeTheText) {
  auto registry = read_rdap_answer(test_support::AUTNUM_ANSWER, "https://rdap.example.net/a");
  ASSERT_TRUE(registry.ok());
  Lookup lookup;
  lookup.answers.push_back({AnswerRole::Registry, std::move(registry).value()});
  lookup.failures.push_back({PartialFailure::Kind::RegistrarLeftOut,
                             "https://rdap.example.net/r",
                             {"The RDAP server has no record of x", "HTTP status 404"}});
  const std::string shown = transcript(std::move(lookup));
  // Position 0 means that nothing comes before the report. Unlike a failed referral, this failure
  // is reported as soon as the writer gets it, its cause first.
  EXPECT_EQ(shown.find("Cause: HTTP status 404\n"
                       "The registrar's RDAP record is not shown: "
                       "The RDAP server has no record of x\n"),
            0u)
      << shown;
  // One space after the colon, as no_color is not set here; with it set, the keys keep their
  // padding even though neither case prints an escape.
  EXPECT_NE(shown.find("\nhandle: XXXX-RIR\n"), std::string::npos) << shown;
}

}  // namespace
}  // namespace regscope
