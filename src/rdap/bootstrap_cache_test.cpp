/*
 * Checks how long a bootstrap answer stays fresh, how a kept copy is written and read as text, and
 * when a load uses the copy, asks again or fetches anew. The first tests call the plain functions;
 * the later ones run load_bootstrap against a scripted HttpClient and a real folder under /tmp.
 * Time is passed in as a number, so expiry is tested with a later `now` and not by waiting. The
 * servers record their requests, and that count tells a used copy from a fetched one. Loads in one
 * test share its folder, so their order matters.
 */
#include "rdap/bootstrap_cache.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "cache/cache_folder.hpp"

namespace regscope {
namespace {

constexpr int64_t DAY = 86400;
// Wed, 16 Dec 2026 12:00:00 GMT
constexpr int64_t NOON = 1797422400;

// Fields a case does not name stay empty, which stands for a header the server did not send.
// Results are clamped at both ends: max-age 3600 with Age 600 leaves 3000, with Age 4000 it gives
// 0 and not -400, and a year is cut to seven days. An Expires of 14:00 is 3600 seconds against a
// Date of 13:00, but 7200 against NOON when there is no Date.
TEST(FreshnessLifetime, FromWhatTheServerSays) {
  const struct {
    const char* name;
    HttpCacheHeaders headers;
    int64_t lifetime;
  } cases[] = {
      {"nothing said: a day", {}, DAY},
      {"max-age", {.cache_control = "max-age=3600"}, 3600},
      {"max-age among others, any case",
       {.cache_control = "public, MAX-AGE=7200, must-revalidate"},
       7200},
      {"max-age less the Age of a shared cache",
       {.cache_control = "max-age=3600", .age = "600"},
       3000},
      {"older than max-age", {.cache_control = "max-age=3600", .age = "4000"}, 0},
      {"max-age beyond seven days", {.cache_control = "max-age=31536000"}, 7 * DAY},
      {"max-age too large for any number",
       {.cache_control = "max-age=99999999999999999999999"},
       7 * DAY},
      {"max-age=0", {.cache_control = "max-age=0"}, 0},
      {"malformed max-age: stale", {.cache_control = "max-age=soon"}, 0},
      {"no-cache: always asked again", {.cache_control = "no-cache, max-age=3600"}, 0},
      {"max-age wins over Expires",
       {.cache_control = "max-age=60", .expires = "Thu, 17 Dec 2026 12:00:00 GMT"},
       60},
      {"Expires against Date",
       {.expires = "Wed, 16 Dec 2026 14:00:00 GMT", .date = "Wed, 16 Dec 2026 13:00:00 GMT"},
       3600},
      {"Expires against now without Date", {.expires = "Wed, 16 Dec 2026 14:00:00 GMT"}, 7200},
      {"Expires in the past", {.expires = "Tue, 15 Dec 2026 12:00:00 GMT"}, 0},
      {"Expires that is not a date: expired", {.expires = "0"}, 0},
      {"Expires a year ahead", {.expires = "Thu, 16 Dec 2027 12:00:00 GMT"}, 7 * DAY},
  };
  for (const auto& c : cases) EXPECT_EQ(freshness_lifetime(c.headers, NOON), c.lifetime) << c.name;
}

// "no-cache" may still be stored, because such a copy has a lifetime of 0 and is only used after
// asking. "no-store" counts in any case and beside other directives.
TEST(FreshnessLifetime, NoStoreIsNotKept) {
  EXPECT_TRUE(may_keep({}));
  EXPECT_TRUE(may_keep({.cache_control = "no-cache"}));
  EXPECT_FALSE(may_keep({.cache_control = "private, No-Store"}));
}

// The end is exclusive: at fresh_until itself the copy is already stale. In the last check
// fresh_until lies 366 days ahead of `now`, more than the seven days a server can get, so the copy
// is refused although its time has not come.
TEST(KeptBootstrap, FreshUntilItsTimeAndNoLongerThanAnyServerAllows) {
  const KeptBootstrap kept{.url = "https://x/dns.json", .fresh_until = NOON + DAY};
  EXPECT_TRUE(is_fresh(kept, NOON));
  EXPECT_TRUE(is_fresh(kept, NOON + DAY - 1));
  EXPECT_FALSE(is_fresh(kept, NOON + DAY));
  // The clock went back a year: the copy is not trusted for a year.
  EXPECT_FALSE(is_fresh(kept, NOON - 365 * DAY));
}

// The first body ends in empty lines, which must survive: only the first empty line of the text
// parts headers from body. The second case has the smallest values that are still valid, a time of
// 0 with no validators and no body, and two URLs that differ.
TEST(KeptBootstrap, ReadsBackWhatItWrites) {
  const KeptBootstrap cases[] = {
      {"https://data.iana.org/rdap/dns.json", "https://data.iana.org/rdap/dns.json", NOON,
       "\"abc\"", "Tue, 15 Dec 2026 00:00:00 GMT", "{\"services\": []}\n\n\n"},
      {"http://127.1.2.3:8080/dns.json", "https://mirror.example/dns.json", 0, "", "", ""},
  };
  for (const auto& kept : cases) {
    const auto read = read_kept_file(kept_file_text(kept));
    ASSERT_TRUE(read) << kept_file_text(kept);
    EXPECT_EQ(*read, kept);
  }
}

// Written as it stands, this etag would add a second fresh-until line and let a server set the
// lifetime of its own copy. A validator holding a line break is dropped whole, so it reads back
// empty while the rest of the copy stays usable.
TEST(KeptBootstrap, ValidatorsThatAreNotOneLineAreLeftOut) {
  const KeptBootstrap kept{"https://x/dns.json",
                           "https://x/dns.json",
                           NOON,
                           "\"a\"\nfresh-until: 9999999999",
                           "x\r\nEvil: 1",
                           "{}"};
  const auto read = read_kept_file(kept_file_text(kept));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->fresh_until, NOON);
  EXPECT_EQ(read->etag, "");
  EXPECT_EQ(read->last_modified, "");
}

// After the two texts with no header at all, each case spoils one thing: the version, a missing
// url, a missing, negative or half-numeric fresh-until, a line that is no header, the missing
// empty line before the body, and a missing answered-by.
TEST(KeptBootstrap, AnythingElseIsNotAKeptFile) {
  const char* cases[] = {
      "",
      "{\"services\": []}",
      "regscope bootstrap 2\nurl: u\nanswered-by: u\nfresh-until: 1\n\n{}",
      "regscope bootstrap 1\nanswered-by: u\nfresh-until: 1\n\n{}",
      "regscope bootstrap 1\nurl: u\nanswered-by: u\n\n{}",
      "regscope bootstrap 1\nurl: u\nanswered-by: u\nfresh-until: -5\n\n{}",
      "regscope bootstrap 1\nurl: u\nanswered-by: u\nfresh-until: 1x\n\n{}",
      "regscope bootstrap 1\nurl: u\nanswered-by: u\nfresh-until: 1\nbroken line\n\n{}",
      "regscope bootstrap 1\nurl: u\nanswered-by: u\nfresh-until: 1\n",
      // Written before copies said who served them: not judged as the URL
      // asked for.
      "regscope bootstrap 1\nurl: u\nfresh-until: 1\n\n{}",
  };
  for (const char* text : cases) EXPECT_FALSE(read_kept_file(text)) << text;
}

// A bootstrap server that answers every request alike and records the
// validators it was sent.
class BootstrapServer : public HttpClient {
 public:
  // Tests replace this between loads. The default carries no cache headers, so a copy made from it
  // is fresh for a day.
  Result<HttpResponse> answer = HttpResponse{200, DNS_JSON, ""};
  std::vector<HttpValidators> asked;

  // Goes through get_if_changed with empty validators, so that a plain request is recorded in
  // `asked` as well and the counts cover both kinds.
  Result<HttpResponse> get(const std::string& url, const LookupDeadline& deadline) override {
    return get_if_changed(url, {}, deadline);
  }
  Result<HttpResponse> get_if_changed(const std::string&, const HttpValidators& validators,
                                      const LookupDeadline&) override {
    asked.push_back(validators);
    return answer;
  }

  static inline const std::string DNS_JSON =
      R"({"services": [[["dev"], ["https://rdap.example.net/"]]]})";
};

constexpr const char* URL = "https://data.example/rdap/dns.json";

// Gives each test its own empty cache folder and server, so no copy leaks from one test into the
// next.
class LoadBootstrap : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/regscope-bootstrap-XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    path_ = pattern;
    folder_ = CacheFolder::open_at(path_);
    // A fatal failure here keeps the test body from running, which is why the helpers below may
    // dereference folder_ without checking it.
    ASSERT_TRUE(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(path_); }

  // `now` decides only whether copies are fresh; the deadline runs on real time from the moment of
  // the call.
  Result<BootstrapRegistry> load(int64_t now, const CacheFolder* cache) {
    return load_bootstrap(server_, URL, "dns.json", cache, VerboseLog(), now,
                          LookupDeadline::after(RDAP_LOOKUP_BUDGET));
  }
  Result<BootstrapRegistry> load(int64_t now) { return load(now, &*folder_); }
  // Reads the file directly and not through the cache, to compare the exact bytes on disk. A file
  // that is missing gives an empty string.
  std::string kept_text() const {
    std::ifstream file(path_ + "/dns.json", std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
  }
  // Puts a text in the place of the kept copy, past load_bootstrap, so that tests can plant files
  // it would not write itself.
  void keep_text(const std::string& text) { ASSERT_TRUE(folder_->write("dns.json", text)); }

  BootstrapServer server_;
  std::string path_;
  std::optional<CacheFolder> folder_;
};

// The answer names no lifetime, so the copy lasts the default day: NOON + DAY - 1 is the last
// second it is used, and NOON + DAY asks again.
TEST_F(LoadBootstrap, AFreshCopyIsUsedUntilItExpires) {
  server_.answer = HttpResponse{200, BootstrapServer::DNS_JSON, "", {.etag = "\"v1\""}};
  auto first = load(NOON);
  ASSERT_TRUE(first) << first.error().message;
  EXPECT_EQ(first.value().services.size(), 1u);
  EXPECT_EQ(first.value().url, URL);
  ASSERT_EQ(server_.asked.size(), 1u);
  // With no copy yet there is nothing to identify, so the first request is unconditional.
  EXPECT_EQ(server_.asked[0].etag, "");

  auto again = load(NOON + DAY - 1);
  ASSERT_TRUE(again);
  EXPECT_EQ(again.value().services.size(), 1u);
  EXPECT_EQ(server_.asked.size(), 1u);

  // Expired: asked again, with what identifies the copy.
  ASSERT_TRUE(load(NOON + DAY));
  ASSERT_EQ(server_.asked.size(), 2u);
  EXPECT_EQ(server_.asked[1].etag, "\"v1\"");
}

// max-age=0 has the first copy kept but stale at once, so the next load must ask. The 304 at NOON
// + 10 allows 600 seconds from then: NOON + 609 is still served from the copy and NOON + 610 is
// not.
TEST_F(LoadBootstrap, A304RenewsTheCopyForAsLongAsItSays) {
  server_.answer = HttpResponse{200,
                                BootstrapServer::DNS_JSON,
                                "",
                                {.etag = "\"v1\"",
                                 .last_modified = "Tue, 15 Dec 2026 00:00:00 GMT",
                                 .cache_control = "max-age=0"}};
  ASSERT_TRUE(load(NOON));
  server_.answer = HttpResponse{304, "", "", {.etag = "\"v2\"", .cache_control = "max-age=600"}};
  auto renewed = load(NOON + 10);
  ASSERT_TRUE(renewed) << renewed.error().message;
  // The 304 has no body, so this service can only come from the kept copy.
  EXPECT_EQ(renewed.value().services.size(), 1u);
  ASSERT_EQ(server_.asked.size(), 2u);
  EXPECT_EQ(server_.asked[1].etag, "\"v1\"");
  EXPECT_EQ(server_.asked[1].last_modified, "Tue, 15 Dec 2026 00:00:00 GMT");

  ASSERT_TRUE(load(NOON + 10 + 599));
  EXPECT_EQ(server_.asked.size(), 2u);
  ASSERT_TRUE(load(NOON + 10 + 600));
  ASSERT_EQ(server_.asked.size(), 3u);
  // The renewal also stored the etag that came with the 304, in place of "v1".
  EXPECT_EQ(server_.asked[2].etag, "\"v2\"");
}

// Without a copy there is no body for a 304 to confirm, so it is reported like any other status
// that brings no file.
TEST_F(LoadBootstrap, A304WithoutACopyIsAFailure) {
  server_.answer = HttpResponse{304, "", ""};
  auto result = load(NOON);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message, std::string("Request to ") + URL + " failed: HTTP status 304");
}

TEST_F(LoadBootstrap, WhatCannotBeUsedIsFetchedAnew) {
  // Fresh for another hour, so when a case built on this header is fetched again, the cause is its
  // body and not its age.
  const std::string fresh_header = "regscope bootstrap 1\nurl: " + std::string(URL) +
                                   "\nanswered-by: " + std::string(URL) +
                                   "\nfresh-until: " + std::to_string(NOON + 3600) + "\n\n";
  // In turn: no header, JSON cut short, JSON that is not an object, a copy kept for another URL,
  // and one that does not say who answered.
  const std::string cases[] = {
      "garbage",
      fresh_header + "{\"services\": [",
      fresh_header + "[]",
      "regscope bootstrap 1\nurl: https://elsewhere.example/dns.json\nanswered-by: " +
          std::string(URL) + "\nfresh-until: " + std::to_string(NOON + 3600) + "\n\n" +
          BootstrapServer::DNS_JSON,
      "regscope bootstrap 1\nurl: " + std::string(URL) +
          "\nfresh-until: " + std::to_string(NOON + 3600) + "\n\n" + BootstrapServer::DNS_JSON,
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    // The cases share one server and one folder; without this the count below would include the
    // requests of earlier cases.
    server_.asked.clear();
    keep_text(text);
    auto result = load(NOON);
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(server_.asked.size(), 1u);
    // Nothing of the unusable copy is sent back.
    EXPECT_EQ(server_.asked[0].etag, "");
    // The fetched answer has taken the place of the unusable copy, so the next load need not fail
    // on it again.
    EXPECT_NE(kept_text(), text);
  }
}

// Covers the three ways to fail: no answer, an answer with an error status, and a 200 whose body
// is not a registry. The folder is shared by the cases, so a file written by one of them would
// still be found by the check at the end of the loop.
TEST_F(LoadBootstrap, FailuresAreTheLookupsAndKeepNothing) {
  const struct {
    Result<HttpResponse> answer;
    std::string message;
  } cases[] = {
      {Error{"Connection refused", "ECONNREFUSED"},
       std::string("Request to ") + URL + " failed: Connection refused"},
      {HttpResponse{503, "{}", ""}, std::string("Request to ") + URL + " failed: HTTP status 503"},
      {HttpResponse{200, "<html>", ""}, std::string("Invalid RDAP bootstrap registry from ") + URL},
  };
  for (const auto& c : cases) {
    server_.answer = c.answer;
    auto result = load(NOON);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, c.message);
    EXPECT_FALSE(std::filesystem::exists(path_ + "/dns.json"));
  }
}

// Both loads have the same `now`, so a copy would still be fresh for the second one. The folder
// exists but is not passed in, and must stay empty.
TEST_F(LoadBootstrap, WithoutACacheEveryLoadAsks) {
  ASSERT_TRUE(load(NOON, nullptr));
  ASSERT_TRUE(load(NOON, nullptr));
  EXPECT_EQ(server_.asked.size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(path_ + "/dns.json"));
}

// The first copy lasts a day, so the load two days later has to ask. Its answer is used for that
// load, but the file keeps its old bytes, neither replaced nor removed.
TEST_F(LoadBootstrap, NoStoreLeavesAnEarlierCopyAlone) {
  ASSERT_TRUE(load(NOON));
  const std::string kept = kept_text();
  server_.answer = HttpResponse{200, BootstrapServer::DNS_JSON, "", {.cache_control = "no-store"}};
  ASSERT_TRUE(load(NOON + 2 * DAY));
  EXPECT_EQ(kept_text(), kept);
}

// A bootstrap server whose answers depend on the URL asked, for redirects.
class RoutedServer : public HttpClient {
 public:
  // Matched by the exact URL; one that is not listed gets a 404. The third field of a response is
  // where a redirect leads.
  std::map<std::string, HttpResponse> routes;
  std::vector<std::string> asked;

  Result<HttpResponse> get(const std::string& url, const LookupDeadline&) override {
    asked.push_back(url);
    const auto found = routes.find(url);
    if (found == routes.end()) return HttpResponse{404, "", ""};
    return found->second;
  }
};

// A loopback mirror that redirects to a remote one: the remote file's
// entries are judged as the remote server's, in the cache too.
TEST_F(LoadBootstrap, AKeptCopyIsJudgedByTheUrlThatServedIt) {
  const std::string asked = "http://127.0.0.1:8053/dns.json";
  const std::string remote = "https://mirror.example/dns.json";
  const std::string loopback = "http://127.0.0.2:8053/dns.json";
  RoutedServer server;
  server.routes = {
      {asked, HttpResponse{302, "", remote}},
      {remote,
       HttpResponse{
           200, BootstrapServer::DNS_JSON, "", {.etag = "\"v1\"", .cache_control = "max-age=60"}}}};
  // Asks for the same configured URL each time, so only the routes, the time and the kept copy can
  // change the result.
  const auto load_from = [&](int64_t now) {
    return load_bootstrap(server, asked, "dns.json", &*folder_, VerboseLog(), now,
                          LookupDeadline::after(RDAP_LOOKUP_BUDGET));
  };
  auto fetched = load_from(NOON);
  ASSERT_TRUE(fetched) << fetched.error().message;
  EXPECT_EQ(fetched.value().url, remote);
  EXPECT_EQ(server.asked, (std::vector<std::string>{asked, remote}));

  // Within the 60 seconds of max-age: no request is made, so the remote URL must have been read
  // from the copy.
  auto kept = load_from(NOON + 30);
  ASSERT_TRUE(kept) << kept.error().message;
  EXPECT_EQ(kept.value().url, remote);
  EXPECT_EQ(server.asked.size(), 2u);

  // Stale; the redirect now leads to loopback, which says the copy is
  // current: the entries are still the remote server's.
  server.routes = {{asked, HttpResponse{302, "", loopback}}, {loopback, HttpResponse{304, "", ""}}};
  // 120 seconds is past max-age=60, so the copy is asked about again: the redirect and the 304
  // bring the count from two to four.
  auto renewed = load_from(NOON + 120);
  ASSERT_TRUE(renewed) << renewed.error().message;
  EXPECT_EQ(renewed.value().url, remote);
  EXPECT_EQ(server.asked.size(), 4u);
  // The 304 named no lifetime, so the renewed copy lasts a day. This load shows that the renewal
  // wrote the remote URL back to the file, and not the loopback one that sent the 304.
  auto renewed_kept = load_from(NOON + 150);
  ASSERT_TRUE(renewed_kept);
  EXPECT_EQ(renewed_kept.value().url, remote);
  EXPECT_EQ(server.asked.size(), 4u);

  // A served-by line that reads as no URL at all is judged as remote too.
  keep_text("regscope bootstrap 1\nurl: " + asked + "\nanswered-by: ht\x19p://x\nfresh-until: " +
            std::to_string(NOON) + "\n\n" + BootstrapServer::DNS_JSON);
  // One second past fresh_until, so the server is asked, and it still offers only the redirect and
  // a 304. The load can succeed only with the planted body, whose URL must not become the loopback
  // one.
  auto garbled = load_from(NOON + 1);
  ASSERT_TRUE(garbled) << garbled.error().message;
  EXPECT_NE(garbled.value().url, loopback);
}

}  // namespace
}  // namespace regscope
