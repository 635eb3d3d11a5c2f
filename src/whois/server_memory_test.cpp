/*
 * Checks the remembered WHOIS referrals and capability answers through their public calls, with
 * fixed times in place of the real clock. Most tests fill a memory with remember, ask it about a
 * query at a chosen time, and often pass it through serialize and parse to see what survives in
 * the file. Others merge two memories to see which entry wins and what stays forgotten. The last
 * test goes through a real temporary folder, saving two overlapping runs one after the other and
 * loading the result.
 */
#include "whois/server_memory.hpp"
#include "support/parsed_query.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace regscope {
namespace {

using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

// The endpoint is part of each referral's key, so entries and lookups here must use the same text
// to meet.
const std::string IANA = "192.0.2.43:43";
// 2026-12-16 10:02:00 UTC.
const SystemTime T0 = SystemTime(seconds(1797415320));

// Sets the TLD and leaves the number range empty; a referral carries one or the other, and the
// file line is written from whichever is there.
RememberedReferral tld_referral(std::string tld, std::string host, SystemTime stored) {
  return RememberedReferral{IANA, std::move(tld), std::nullopt, std::move(host), 43, stored};
}

// The range comes from iana_range, so the line must be in the form IANA answers with. A line it
// cannot read would leave the referral with no scope at all.
RememberedReferral block_referral(std::string_view iana_line, std::string host, SystemTime stored) {
  return RememberedReferral{IANA, std::nullopt, iana_range(iana_line), std::move(host), 43, stored};
}

// value() throws when the query has no scope, so a mistyped query fails the test instead of
// passing as "no referral".
QueryScope scope(std::string_view query) {
  return query_scope(test_support::parsed(query)).value();
}

// Reduces a lookup to the host, with nullopt for no referral, so that one comparison covers both
// hits and misses.
std::optional<std::string> referred_host(const ServerMemory& memory, std::string_view query,
                                         SystemTime now) {
  const auto referral = memory.referral_for(IANA, scope(query), now);
  if (!referral) return std::nullopt;
  return referral->host;
}

// Freshness is a half-open span: an age of 0 to 86399 seconds holds, and 86400 no longer does. An
// age below zero counts as not fresh either.
TEST(ServerMemory, AReferralHoldsForADay) {
  ServerMemory memory;
  memory.remember(tld_referral("com", "whois.verisign-grs.com", T0));
  struct Case {
    SystemTime now;
    bool fresh;
  };
  const Case cases[] = {
      {T0, true},
      {T0 + hours(23) + minutes(59), true},
      {T0 + hours(24) - seconds(1), true},
      {T0 + hours(24), false},
      {T0 + hours(48), false},
      // Stored ahead of the clock: not trusted.
      {T0 - seconds(1), false},
  };
  // The lookup and the written file are held to the same limit at the same time. parse is given no
  // time, so an entry missing after rereading was left out by serialize.
  for (const Case& c : cases) {
    const auto host = referred_host(memory, "example.com", c.now);
    EXPECT_EQ(host.has_value(), c.fresh) << (c.now - T0).count();
    // An expired entry is not written out again.
    const ServerMemory reread = ServerMemory::parse(memory.serialize(c.now));
    EXPECT_EQ(reread.referrals().size(), c.fresh ? 1u : 0u);
  }
}

// An entry without a line is still an answer: it says the server was probed and gave none, which
// differs from finding no entry. Host and port must both match.
TEST(ServerMemory, CapabilitiesHoldForADay) {
  ServerMemory memory;
  memory.remember(RememberedCapabilities{"whois.example.net", 43, std::nullopt, T0});
  EXPECT_TRUE(memory.capabilities_for("whois.example.net", 43, T0 + hours(23)));
  EXPECT_FALSE(memory.capabilities_for("whois.example.net", 43, T0 + hours(24)));
  EXPECT_FALSE(memory.capabilities_for("whois.example.net", 4343, T0));
  EXPECT_FALSE(memory.capabilities_for("whois.example.org", 43, T0));
}

TEST(ServerMemory, AReferralCoversItsTldOrItsBlock) {
  ServerMemory memory;
  memory.remember(tld_referral("com", "whois.verisign-grs.com", T0));
  memory.remember(block_referral("inetnum: 171.0.0.0 - 171.255.255.255", "whois.apnic.net", T0));
  memory.remember(block_referral("inet6num: 2400::/12", "whois.apnic.net", T0));
  memory.remember(block_referral("as-block: 264605-265628", "whois.lacnic.net", T0));
  struct Case {
    std::string_view query;
    std::optional<std::string> host;
  };
  const Case cases[] = {
      {"example.com", "whois.verisign-grs.com"},
      {"EXAMPLE.COM", "whois.verisign-grs.com"},
      {"example.net", std::nullopt},
      {"171.64.1.1", "whois.apnic.net"},
      {"171.0.0.0/8", "whois.apnic.net"},
      {"170.0.0.0/7", std::nullopt},
      {"172.0.0.1", std::nullopt},
      {"2401:db8::1", "whois.apnic.net"},
      {"2410::1", std::nullopt},
      {"AS264957", "whois.lacnic.net"},
      {"AS265629", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(referred_host(memory, c.query, T0), c.host) << c.query;
  // Another IANA's referrals are not ours.
  EXPECT_FALSE(memory.referral_for("198.51.100.1:43", scope("example.com"), T0));
}

// The width limit has to hold on both ways in, remember and parse; otherwise one answer or one
// file line could steer lookups for a huge range to a single host.
TEST(ServerMemory, ABlockWiderThanIanaDelegatesIsNotKept) {
  const char* too_wide[] = {"inetnum: 0.0.0.0/0", "inetnum: 170.0.0.0/7",   "inet6num: ::/0",
                            "inet6num: 2000::/3", "as-block: 0-4294967295", "as-block: 1-65535"};
  for (const char* line : too_wide) {
    ServerMemory memory;
    memory.remember(block_referral(line, "captured.example", T0));
    EXPECT_TRUE(memory.referrals().empty()) << line;
    // A refused referral must not count as a change either.
    EXPECT_FALSE(memory.changed()) << line;
    // Nor when an older file holds one.
    RememberedReferral referral = block_referral(line, "captured.example", T0);
    // The line is put together by hand because remember would refuse the entry, so serialize could
    // never write it.
    const std::string file = "regscope whois servers 1\nreferral " + IANA + " 1797415320 " +
                             "captured.example 43 " + to_text(*referral.numbers) + "\n";
    EXPECT_TRUE(ServerMemory::parse(file).referrals().empty()) << file;
  }
}

TEST(ServerMemory, TheNewestCoveringReferralWins) {
  ServerMemory memory;
  memory.remember(block_referral("inetnum: 171.0.0.0/8", "old.example", T0));
  memory.remember(block_referral("inetnum: 171.64.0.0/10", "new.example", T0 + minutes(5)));
  EXPECT_EQ(referred_host(memory, "171.64.0.1", T0 + minutes(10)), "new.example");
  EXPECT_EQ(referred_host(memory, "171.0.0.1", T0 + minutes(10)), "old.example");
  // The same key again replaces.
  memory.remember(tld_referral("com", "a.example", T0));
  memory.remember(tld_referral("com", "b.example", T0 + minutes(1)));
  EXPECT_EQ(referred_host(memory, "example.com", T0 + minutes(2)), "b.example");
  // Two blocks and one "com" entry: the second "com" took the place of the first.
  EXPECT_EQ(memory.referrals().size(), 3u);
}

// Pins the exact file text, so a change of format shows up here. The capability line comes last in
// its entry because it may contain spaces itself.
TEST(ServerMemory, FileRoundTrips) {
  ServerMemory memory;
  memory.remember(tld_referral("com", "whois.verisign-grs.com", T0));
  memory.remember(block_referral("inet6num: 2400::/12", "whois.apnic.net", T0 + seconds(1)));
  memory.remember(RememberedCapabilities{"whois.example.net", 43, std::nullopt, T0});
  memory.remember(RememberedCapabilities{
      "2001:db8::1", 4343, "X-WHOIS-COLOR-SUPPORT: v1.1 schemes=a,b markdown=true", T0});
  const std::string text = memory.serialize(T0 + minutes(1));
  // Newest first, then in the order of the text.
  EXPECT_EQ(text,
            "regscope whois servers 1\n"
            "referral 192.0.2.43:43 1797415321 whois.apnic.net 43 ipv6 2400:: "
            "240f:ffff:ffff:ffff:ffff:ffff:ffff:ffff\n"
            "capabilities 2001:db8::1 4343 1797415320 line X-WHOIS-COLOR-SUPPORT: v1.1 "
            "schemes=a,b markdown=true\n"
            "capabilities whois.example.net 43 1797415320 none\n"
            "referral 192.0.2.43:43 1797415320 whois.verisign-grs.com 43 tld com\n");
  const ServerMemory reread = ServerMemory::parse(text);
  // Written again at the same time, the reread memory must give the same bytes, and reading alone
  // must not mark it as changed.
  EXPECT_EQ(reread.serialize(T0 + minutes(1)), text);
  EXPECT_FALSE(reread.changed());
  EXPECT_EQ(reread.capabilities_for("2001:db8::1", 4343, T0)->line,
            "X-WHOIS-COLOR-SUPPORT: v1.1 schemes=a,b markdown=true");
}

// A wrong first line discards everything after it, while a bad line under a right header costs
// only itself.
TEST(ServerMemory, ACorruptFileGivesWhatItCan) {
  struct Case {
    std::string name;
    std::string text;
    size_t referrals;
    size_t capabilities;
  };
  const std::string good = "referral 192.0.2.43:43 1797415320 whois.example 43 tld com\n";
  // Each rejected line has one field wrong. Port 65536, for example, is one more than a uint16_t
  // holds and would turn into 0 if it were narrowed unchecked.
  const Case cases[] = {
      {"empty", "", 0, 0},
      {"another format", "regscope whois servers 2\n" + good, 0, 0},
      {"no header", good, 0, 0},
      {"binary", std::string("\0\xff\xfe garbage\n", 13) + good, 0, 0},
      {"a bad line among good ones",
       "regscope whois servers 1\nreferral nonsense\n" + good +
           "capabilities whois.example 43 1797415320 sometimes\n",
       1, 0},
      {"a host that is not a host name",
       "regscope whois servers 1\nreferral 192.0.2.43:43 1797415320 who\x1b[2Jis 43 tld com\n", 0,
       0},
      {"a port out of range",
       "regscope whois servers 1\nreferral 192.0.2.43:43 1797415320 whois.example 65536 tld com\n",
       0, 0},
      {"a time that is not a number",
       "regscope whois servers 1\nreferral 192.0.2.43:43 -5 whois.example 43 tld com\n", 0, 0},
      {"a time past what the clock can hold",
       "regscope whois servers 1\ncapabilities whois.example 4 31797415320 none\n", 0, 0},
      {"a tld in capitals", "regscope whois servers 1\nreferral 192.0.2.43:43 1 w 43 tld COM\n", 0,
       0},
      {"a backwards range",
       "regscope whois servers 1\nreferral 192.0.2.43:43 1 w 43 ipv4 2.0.0.0 1.0.0.0\n", 0, 0},
      {"a capability line with a control character",
       "regscope whois servers 1\ncapabilities w 43 1 line X-WHOIS-COLOR-SUPPORT: \x07v1\n", 0, 0},
      {"truncated mid-line", "regscope whois servers 1\n" + good + "capabilities whois.ex", 1, 0},
      {"CRLF line ends", "regscope whois servers 1\r\n" + good, 1, 0},
  };
  // Counts the maps directly instead of looking entries up, so age plays no part and only parsing
  // decides the numbers.
  for (const Case& c : cases) {
    const ServerMemory memory = ServerMemory::parse(c.text);
    EXPECT_EQ(memory.referrals().size(), c.referrals) << c.name;
    EXPECT_EQ(memory.capabilities().size(), c.capabilities) << c.name;
  }
}

// A line for a five-digit host takes 127 bytes, so 20000 entries need about 2.5 MB and only some
// 8250 fit under the 1 MiB bound.
TEST(ServerMemory, StaysUnderItsBoundDroppingTheOldestFirst) {
  ServerMemory memory;
  const int entries = 20000;
  for (int i = 0; i < entries; ++i) {
    memory.remember(RememberedCapabilities{
        "host" + std::to_string(i) + ".example", 43,
        "X-WHOIS-COLOR-SUPPORT: v1.1 schemes=" + std::string(40, 'a'), T0 + seconds(i)});
  }
  // The oldest entry is then 20000 seconds old, about five and a half hours, so nothing is dropped
  // for its age and the size bound alone does the cutting.
  const SystemTime now = T0 + seconds(entries);
  const std::string text = memory.serialize(now);
  EXPECT_LE(text.size(), MAX_MEMORY_BYTES);
  const ServerMemory kept = ServerMemory::parse(text);
  // The lower bound rules out a file cut to almost nothing, the upper one proves that something
  // was cut.
  ASSERT_GT(kept.capabilities().size(), 1000u);
  ASSERT_LT(kept.capabilities().size(), static_cast<size_t>(entries));
  EXPECT_TRUE(kept.capabilities_for("host" + std::to_string(entries - 1) + ".example", 43, now));
  EXPECT_FALSE(kept.capabilities_for("host0.example", 43, now));
}

// For "com" our entry is a minute newer and stays; for "net" theirs is newer and replaces ours;
// "de" is known only to them and is added.
TEST(ServerMemory, MergeKeepsTheNewerAndWhatThisRunForgot) {
  ServerMemory ours;
  ours.remember(tld_referral("com", "ours.example", T0 + minutes(2)));
  ours.remember(tld_referral("net", "old-net.example", T0));
  ours.remember(tld_referral("org", "stale.example", T0));
  // Forgetting records a time as well as dropping the entry. Their "org" entry was stored at T0,
  // before this moment, so the merge leaves it out.
  ours.forget_referral(IANA, scope("example.org"), T0 + minutes(3));

  ServerMemory theirs;
  theirs.remember(tld_referral("com", "theirs.example", T0 + minutes(1)));
  theirs.remember(tld_referral("net", "new-net.example", T0 + minutes(1)));
  theirs.remember(tld_referral("org", "stale.example", T0));
  theirs.remember(tld_referral("de", "whois.denic.de", T0 + minutes(1)));
  theirs.remember(RememberedCapabilities{"whois.denic.de", 43, std::nullopt, T0});

  ours.merge(theirs);
  const SystemTime now = T0 + minutes(4);
  EXPECT_EQ(referred_host(ours, "example.com", now), "ours.example");
  EXPECT_EQ(referred_host(ours, "example.net", now), "new-net.example");
  EXPECT_EQ(referred_host(ours, "example.org", now), std::nullopt) << "forgotten here";
  EXPECT_EQ(referred_host(ours, "example.de", now), "whois.denic.de");
  EXPECT_TRUE(ours.capabilities_for("whois.denic.de", 43, now));

  // Another run that learnt the forgotten referral anew after it was
  // forgotten here brings it back.
  ServerMemory later;
  // Stored two minutes after the forgetting at T0 + 3 minutes, so the record of it no longer holds
  // this entry back.
  later.remember(tld_referral("org", "new-org.example", T0 + minutes(5)));
  ours.merge(later);
  EXPECT_EQ(referred_host(ours, "example.org", T0 + minutes(6)), "new-org.example");
}

// Capabilities follow the same rule as referrals: the copy in disk was stored a minute before the
// forgetting, so merging must not revive it.
TEST(ServerMemory, ForgettingCapabilities) {
  ServerMemory memory;
  memory.remember(RememberedCapabilities{"whois.example.net", 43, "X-WHOIS-COLOR-SUPPORT: v1", T0});
  memory.forget_capabilities("whois.example.net", 43, T0 + minutes(1));
  EXPECT_FALSE(memory.capabilities_for("whois.example.net", 43, T0 + minutes(1)));
  ServerMemory disk;
  disk.remember(RememberedCapabilities{"whois.example.net", 43, "X-WHOIS-COLOR-SUPPORT: v1", T0});
  memory.merge(disk);
  EXPECT_FALSE(memory.capabilities_for("whois.example.net", 43, T0 + minutes(1)));
  EXPECT_TRUE(memory.changed());
}

TEST(ServerMemory, WhatMayBeKept) {
  for (const std::string_view host :
       {"whois.verisign-grs.com", "192.0.2.1", "2001:db8::1", "WHOIS-1.Example"}) {
    EXPECT_TRUE(rememberable_host(host)) << host;
  }
  // Spaces and line ends separate the fields and entries of the file, so a host containing one
  // could not be read back as written.
  for (const std::string_view host :
       {"", "who is", "whois.example\n", "whois_example", "whois.example/path", "é.example"}) {
    EXPECT_FALSE(rememberable_host(host)) << host;
  }
  // One byte over the limit of 253, as 513 is for the 512 bytes of a capability line.
  EXPECT_FALSE(rememberable_host(std::string(254, 'a')));
  // Bytes of 0x80 and above, as in the UTF-8 "é", are allowed in a line though not in a host; tab
  // and escape are control characters and are refused.
  EXPECT_TRUE(rememberable_line("X-WHOIS-COLOR-SUPPORT: v1.1 schemes=é"));
  EXPECT_FALSE(rememberable_line("X-WHOIS-COLOR-SUPPORT: v1.1\x1b[2J"));
  EXPECT_FALSE(rememberable_line("X-WHOIS-COLOR-SUPPORT: v1.1\tschemes=a"));
  EXPECT_FALSE(rememberable_line(std::string(513, 'a')));
  EXPECT_EQ(format_utc_minute(T0), "2026-12-16 10:02 UTC");
}

// Runs overlap: one that began first may end last, after another wrote
// what it learnt later than the first one's start.
TEST(SaveServerMemory, ARunThatBeganFirstKeepsWhatLaterRunsWrote) {
  // mkdtemp writes the final name over the X's, so this must be a writable array and not a pointer
  // to a literal.
  char pattern[] = "/tmp/regscope_memory_save_XXXXXX";
  ASSERT_TRUE(::mkdtemp(pattern));
  const std::string root = pattern;
  const auto folder = CacheFolder::open_at(root + "/regscope");
  ASSERT_TRUE(folder);
  // The clock reads this variable by reference and stands at T0 + 5 seconds, later than the start
  // of either run.
  SystemTime clock_now = T0 + seconds(5);
  const WallClock clock = [&] { return clock_now; };

  ServerMemory later = load_server_memory(*folder);
  later.remember(tld_referral("net", "whois.example.net", T0 + seconds(2)));
  ASSERT_TRUE(save_server_memory(*folder, later, T0 + seconds(2), clock));

  // Starts empty instead of loading the folder, like a run that loaded before the other one saved.
  // The "net" entry can therefore reach the final file only through the merge inside
  // save_server_memory.
  ServerMemory first;
  first.remember(tld_referral("com", "whois.example.com", T0));
  // Judged at this run's start, T0, the "net" entry stored at T0 + 2 seconds would lie in the
  // future and be dropped. Taking the later clock time, T0 + 5 seconds, keeps it.
  ASSERT_TRUE(save_server_memory(*folder, first, T0, clock));

  const ServerMemory kept = load_server_memory(*folder);
  EXPECT_EQ(referred_host(kept, "example.com", clock_now), "whois.example.com");
  EXPECT_EQ(referred_host(kept, "example.net", clock_now), "whois.example.net");
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace regscope
