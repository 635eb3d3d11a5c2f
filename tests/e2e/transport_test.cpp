// The transport against fixture servers, in process.

#include <gtest/gtest.h>

#include <sstream>

#include "fixture/fixture_server.hpp"
#include "fixture/shared_fixtures.hpp"
#include "protocol/capabilities.hpp"
#include "protocol/tcp_stream.hpp"
#include "protocol/whois_query.hpp"

namespace regscope::testing {
namespace {

TEST(ConnectAddresses, FirstRefusingAddressIsSkipped) {
  FixtureServer server(standard_server("second\n"));
  ASSERT_TRUE(server.listening());
  auto refused = numeric_address(refusing_address(), 43);
  auto listening = numeric_address(server.address(), server.port());
  ASSERT_TRUE(refused.ok() && listening.ok());
  auto stream = connect_addresses({refused.value(), listening.value()});
  ASSERT_TRUE(stream.ok()) << stream.error().message;
  ASSERT_TRUE(stream.value().write_all("q\r\n").ok());
  auto answer = stream.value().read_to_end_utf8();
  ASSERT_TRUE(answer.ok());
  EXPECT_EQ(answer.value(), "second\n");
}

TEST(ConnectAddresses, OnlyTheLastErrorSurvives) {
  auto first = numeric_address(refusing_address(), 43);
  auto second = numeric_address(refusing_address(), 43);
  auto stream = connect_addresses({first.value(), second.value()});
  ASSERT_FALSE(stream.ok());
  EXPECT_EQ(stream.error().message, "Connection refused");
}

TEST(QueryWhois, ReturnsTheAnswerByteForByte) {
  FixtureServer server(standard_server("a: b\r\nlast line without end"));
  std::ostringstream log_text;
  auto answer = query_whois(WhoisServer::custom(server.address(), server.port()), "Q",
                            VerboseLog(true, log_text));
  ASSERT_TRUE(answer.ok());
  EXPECT_EQ(answer.value(), "a: b\r\nlast line without end");
  EXPECT_EQ(server.requests(), std::vector<std::string>{"Q\r\n"});
  EXPECT_EQ(log_text.str(), "Connecting to: " + server.endpoint() + "\n");
}

TEST(QueryWhois, RefusedKeepsTheSystemErrorAsCause) {
  const std::string address = refusing_address();
  std::ostringstream log_text;
  auto answer = query_whois(WhoisServer::custom(address, 43), "Q", VerboseLog(true, log_text));
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error().message, "Cannot connect to WHOIS server: " + address + ":43");
  EXPECT_EQ(answer.error().cause, "Connection refused");
  EXPECT_EQ(log_text.str(), "Connecting to: " + address + ":43\n");
}

TEST(QueryWhois, InvalidUtf8IsAReadFailure) {
  FixtureServer server(standard_server("caf\xe9"));
  auto answer =
      query_whois(WhoisServer::custom(server.address(), server.port()), "Q", VerboseLog());
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error().message, "Failed to read response from WHOIS server");
  EXPECT_EQ(answer.error().cause, "stream did not contain valid UTF-8");
}

TEST(QueryWhois, RealSingleByteAnswersAreRefused) {
  REGSCOPE_REQUIRE_SHARED_FIXTURES();
  for (const char* file : {"fi-latin1.txt", "registro-br-latin1.txt", "tr-win1254.txt"}) {
    const auto bytes = read_shared_fixture(std::string("whois/") + file);
    ASSERT_TRUE(bytes);
    FixtureServer server(standard_server(*bytes));
    auto answer =
        query_whois(WhoisServer::custom(server.address(), server.port()), "Q", VerboseLog());
    ASSERT_FALSE(answer.ok()) << file;
    EXPECT_EQ(answer.error().message, "Failed to read response from WHOIS server") << file;
  }
}

TEST(QueryWhois, LargeRealAnswerArrivesWhole) {
  REGSCOPE_REQUIRE_SHARED_FIXTURES();
  const auto bytes = read_shared_fixture("whois/radb-routes-multisource.txt");
  ASSERT_TRUE(bytes);
  FixtureServer server(standard_server(*bytes));
  auto answer =
      query_whois(WhoisServer::custom(server.address(), server.port()), "AS32934", VerboseLog());
  ASSERT_TRUE(answer.ok());
  EXPECT_EQ(answer.value(), *bytes);
}

TEST(ProbeCapabilities, UnreachableServerGivesDefaultsSilently) {
  std::ostringstream log_text;
  EXPECT_EQ(probe_capabilities(refusing_address() + ":43", VerboseLog(true, log_text)),
            ServerCapabilities{});
  EXPECT_EQ(log_text.str(), "");
}

TEST(ProbeCapabilities, SendsTheTwentyNineByteProbe) {
  FixtureServer server(rendering_server("X-WHOIS-COLOR-SUPPORT: v1.1 markdown=true\n", ""));
  const ServerCapabilities capabilities = probe_capabilities(server.endpoint(), VerboseLog());
  EXPECT_TRUE(capabilities.supports_markdown);
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0], "X-WHOIS-COLOR-PROBE: v1.1\r\n\r\n");
  EXPECT_EQ(server.requests()[0].size(), 29u);
}

}  // namespace
}  // namespace regscope::testing
