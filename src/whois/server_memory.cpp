/*
 * Keeps referrals and server capabilities between runs in a small text file, one entry a line
 * under a header. ServerMemory holds the entries in hash tables by key, where the newer entry
 * wins, and notes what was forgotten so that a merge does not bring it back. RunMemory wraps one
 * in a mutex and supplies the run's time. Loading parses the file. Saving copies the memory,
 * merges the file's present entries into it and writes the fresh ones, newest first, within a size
 * limit.
 */
#include "whois/server_memory.hpp"

#include <time.h>

#include <algorithm>
#include <utility>

#include "text/text.hpp"

namespace regscope {
namespace {

// The file's first line; a later format gets a new number, and an older
// program then ignores the file rather than misreading it.
constexpr std::string_view HEADER = "regscope whois servers 1";
constexpr size_t MAX_HOST_BYTES = 253;
constexpr size_t MAX_LINE_BYTES = 512;
constexpr std::string_view REFERRAL = "referral";
constexpr std::string_view CAPABILITIES = "capabilities";
// About the year 2242: later times would overflow the clock's nanoseconds,
// and no run of ours wrote them.
constexpr int64_t LATEST_STORED_SECONDS = int64_t{1} << 33;

// Drops the fraction of a second, so an entry read back from the file can be slightly older than
// the one in memory it came from.
int64_t seconds_of(SystemTime time) {
  return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

// Needs seconds no greater than LATEST_STORED_SECONDS: 2^33 seconds are about 8.6e18 nanoseconds,
// just under the 9.2e18 that 64 signed bits hold. The parsers check this through number() first.
SystemTime time_of(int64_t seconds) {
  return SystemTime(
      std::chrono::duration_cast<SystemTime::duration>(std::chrono::seconds(seconds)));
}

// The lifetime's end is exclusive: an entry exactly MEMORY_LIFETIME old is stale.
bool fresh(SystemTime stored, SystemTime now) {
  // A time ahead of the clock was not written by this clock: not trusted.
  return stored <= now && now - stored < MEMORY_LIFETIME;
}

// The text up to the next blank, taken off the front of `rest`.
std::string_view take_field(std::string_view& rest) {
  const size_t blank = rest.find(' ');
  const std::string_view field = rest.substr(0, blank);
  // Without a blank the whole text was the field and nothing is left, so further fields come out
  // empty and fail their checks. Two blanks in a row also give an empty field.
  rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
  return field;
}

// Reads plain decimal digits, with no sign or blanks. At most 18 digits stay below 10^18, so the
// sum cannot overflow before it is compared with `max`.
std::optional<int64_t> number(std::string_view text, int64_t max) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > max) return std::nullopt;
  return value;
}

// Takes lower case alone, because query_scope lowers the TLD of a query and covers() compares the
// two exactly.
bool valid_tld(std::string_view tld) {
  return !tld.empty() && tld.size() <= 63 && std::all_of(tld.begin(), tld.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  });
}

// A referral without a TLD must have numbers, which are dereferenced here. Keys and file lines
// both use this text.
std::string scope_text(const RememberedReferral& referral) {
  return referral.tld ? "tld " + *referral.tld : to_text(*referral.numbers);
}

// Neither the host nor the time is part of the key, so a new referral for the same scope replaces
// the old one even when it names another server.
std::string key_of(const RememberedReferral& referral) {
  return std::string(REFERRAL) + " " + referral.iana + " " + scope_text(referral);
}

std::string capabilities_key(std::string_view host, uint16_t port) {
  return std::string(CAPABILITIES) + " " + std::string(host) + " " + std::to_string(port);
}

std::string key_of(const RememberedCapabilities& capabilities) {
  return capabilities_key(capabilities.host, capabilities.port);
}

bool covers(const RememberedReferral& referral, std::string_view iana, const QueryScope& scope) {
  if (referral.iana != iana) return false;
  if (scope.tld) return referral.tld == scope.tld;
  return scope.numbers && referral.numbers && referral.numbers->contains(*scope.numbers);
}

// "referral IANA STORED HOST PORT tld TLD" or
// "referral IANA STORED HOST PORT KIND FIRST LAST".
std::optional<RememberedReferral> parse_referral(std::string_view rest) {
  // The fields are taken in file order, each call moving `rest` forward, and checked together
  // afterwards. A line cut short fails there, as its missing fields are empty.
  RememberedReferral referral;
  referral.iana = std::string(take_field(rest));
  const auto stored = number(take_field(rest), LATEST_STORED_SECONDS);
  referral.host = std::string(take_field(rest));
  const auto port = number(take_field(rest), UINT16_MAX);
  if (!rememberable_host(referral.iana) || !stored || !rememberable_host(referral.host) || !port) {
    return std::nullopt;
  }
  referral.stored = time_of(*stored);
  referral.port = static_cast<uint16_t>(*port);
  if (starts_with(rest, "tld ")) {
    // The rest of the line is the TLD, so a trailing blank or an extra field makes the entry
    // invalid.
    const std::string_view tld = rest.substr(4);
    if (!valid_tld(tld)) return std::nullopt;
    referral.tld = std::string(tld);
  } else {
    referral.numbers = range_from_text(rest);
    // A file written before the bound held may keep a captured block.
    if (!referral.numbers || !within_iana_delegation(*referral.numbers)) return std::nullopt;
  }
  return referral;
}

// "capabilities HOST PORT STORED none" or "capabilities HOST PORT STORED line LINE".
std::optional<RememberedCapabilities> parse_capabilities_entry(std::string_view rest) {
  RememberedCapabilities capabilities;
  capabilities.host = std::string(take_field(rest));
  const auto port = number(take_field(rest), UINT16_MAX);
  const auto stored = number(take_field(rest), LATEST_STORED_SECONDS);
  if (!rememberable_host(capabilities.host) || !port || !stored) return std::nullopt;
  capabilities.port = static_cast<uint16_t>(*port);
  capabilities.stored = time_of(*stored);
  // "none" is an entry in its own right: the server answered the probe without a capability line.
  // It leaves `line` empty, which is not the same as having no entry.
  if (rest == "none") return capabilities;
  // The capability line comes last because it may contain blanks: it is taken whole, not field by
  // field.
  if (!starts_with(rest, "line ") || !rememberable_line(rest.substr(5))) return std::nullopt;
  capabilities.line = std::string(rest.substr(5));
  return capabilities;
}

// The order of the fields must stay that of parse_referral, or saved entries are lost or misread
// at the next load.
std::string line_of(const RememberedReferral& referral) {
  return std::string(REFERRAL) + " " + referral.iana + " " +
         std::to_string(seconds_of(referral.stored)) + " " + referral.host + " " +
         std::to_string(referral.port) + " " + scope_text(referral);
}

std::string line_of(const RememberedCapabilities& capabilities) {
  return std::string(CAPABILITIES) + " " + capabilities.host + " " +
         std::to_string(capabilities.port) + " " + std::to_string(seconds_of(capabilities.stored)) +
         " " + (capabilities.line ? "line " + *capabilities.line : "none");
}

// Puts `entry` in place of the one with its key, unless that one is newer.
template <typename Entry>
void put(std::unordered_map<std::string, Entry>& entries, Entry entry) {
  // `entry` is passed as an lvalue and so copied, which leaves it intact for the move below. On
  // equal times the later call wins.
  auto [at, added] = entries.try_emplace(key_of(entry), entry);
  if (!added && at->second.stored <= entry.stored) at->second = std::move(entry);
}

}  // namespace

// Refuses blanks and line ends, which would split a host into several fields or lines of the file.
// The colon is there for IPv6 literals.
bool rememberable_host(std::string_view host) {
  return !host.empty() && host.size() <= MAX_HOST_BYTES &&
         std::all_of(host.begin(), host.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '.' || c == '-' || c == ':';
         });
}

bool rememberable_line(std::string_view line) {
  return !line.empty() && line.size() <= MAX_LINE_BYTES &&
         std::none_of(line.begin(), line.end(), [](char c) {
           // Where char is signed, bytes from 0x80 up would be negative and count as control
           // characters; the cast lets UTF-8 text through. A line feed is refused, as it would
           // start a new entry.
           const auto byte = static_cast<unsigned char>(c);
           return byte < 0x20 || byte == 0x7F;
         });
}

std::string format_utc_minute(SystemTime time) {
  const time_t seconds = static_cast<time_t>(seconds_of(time));
  struct tm parts {};
  char text[32] = {};
  // gmtime_r fills the local `parts`, so threads do not share a buffer. It fails when the year
  // does not fit, and strftime returns 0 when the text does not.
  if (gmtime_r(&seconds, &parts) == nullptr ||
      strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &parts) == 0) {
    return "an unknown time";
  }
  return text;
}

ServerMemory ServerMemory::parse(std::string_view text) {
  ServerMemory memory;
  bool first = true;
  bool ours = false;
  for_each_line(text, [&](std::string_view line) {
    // True for the first line alone. If that is not exactly HEADER, `ours` stays false and the
    // memory comes out empty.
    if (std::exchange(first, false)) {
      ours = line == HEADER;
      return;
    }
    if (!ours) return;
    std::string_view rest = line;
    const std::string_view kind = take_field(rest);
    if (kind == REFERRAL) {
      // An entry that cannot be parsed is skipped without giving up the others, and of two lines
      // with one key the newer is kept.
      if (auto referral = parse_referral(rest)) put(memory.referrals_, std::move(*referral));
    } else if (kind == CAPABILITIES) {
      if (auto capabilities = parse_capabilities_entry(rest)) {
        put(memory.capabilities_, std::move(*capabilities));
      }
    }
  });
  return memory;
}

std::string ServerMemory::serialize(SystemTime now) const {
  struct Line {
    SystemTime stored;
    std::string text;
  };
  std::vector<Line> lines;
  for (const auto& [key, referral] : referrals_) {
    // Stale entries are left out here, which is how they disappear from the file.
    if (fresh(referral.stored, now)) lines.push_back({referral.stored, line_of(referral)});
  }
  for (const auto& [key, capabilities] : capabilities_) {
    if (fresh(capabilities.stored, now)) {
      lines.push_back({capabilities.stored, line_of(capabilities)});
    }
  }
  // Newest first; the text breaks ties, so the file does not depend on
  // the order of the hash table.
  std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
    return a.stored != b.stored ? a.stored > b.stored : a.text < b.text;
  });
  std::string text = std::string(HEADER) + "\n";
  for (const Line& line : lines) {
    // Counts the line feed too. Since the newest lines come first, stopping here gives up the
    // oldest entries.
    if (text.size() + line.text.size() + 1 > MAX_MEMORY_BYTES) break;
    text += line.text;
    text += '\n';
  }
  return text;
}

std::optional<RememberedReferral> ServerMemory::referral_for(std::string_view iana,
                                                             const QueryScope& scope,
                                                             SystemTime now) const {
  const RememberedReferral* best = nullptr;
  for (const auto& [key, referral] : referrals_) {
    if (!fresh(referral.stored, now) || !covers(referral, iana, scope)) continue;
    if (!best || referral.stored > best->stored) best = &referral;
  }
  if (!best) return std::nullopt;
  return *best;
}

void ServerMemory::remember(RememberedReferral referral) {
  // One answer on IANA's plain connection must not capture every later
  // lookup of a family.
  if (referral.numbers && !within_iana_delegation(*referral.numbers)) return;
  put(referrals_, std::move(referral));
  // Set even when put() kept a newer entry, so it can be true with the tables unchanged.
  changed_ = true;
}

void ServerMemory::forget_referral(std::string_view iana, const QueryScope& scope, SystemTime now) {
  // Removes every entry that covers the scope, since referral_for would otherwise fall back on the
  // next one. Each key is noted with the time, for merge() to hold back the file's copy.
  std::erase_if(referrals_, [&](const auto& entry) {
    if (!covers(entry.second, iana, scope)) return false;
    forgotten_.push_back({entry.first, now});
    changed_ = true;
    return true;
  });
}

std::optional<RememberedCapabilities> ServerMemory::capabilities_for(std::string_view host,
                                                                     uint16_t port,
                                                                     SystemTime now) const {
  // The host is compared byte for byte, so a different letter case is a different server here.
  const auto found = capabilities_.find(capabilities_key(host, port));
  if (found == capabilities_.end() || !fresh(found->second.stored, now)) return std::nullopt;
  return found->second;
}

void ServerMemory::remember(RememberedCapabilities capabilities) {
  put(capabilities_, std::move(capabilities));
  changed_ = true;
}

void ServerMemory::forget_capabilities(std::string_view host, uint16_t port, SystemTime now) {
  const std::string key = capabilities_key(host, port);
  // Nothing is noted when there was no entry, so a merge may still bring one in from the file.
  if (capabilities_.erase(key) == 0) return;
  forgotten_.push_back({key, now});
  changed_ = true;
}

bool ServerMemory::forgotten_since(const std::string& key, SystemTime stored) const {
  // An entry stored at the very time of forgetting counts as forgotten. One stored later, as by
  // another run, does not: after forgetting at second 100, an entry of 100 is held back and one of
  // 101 is taken.
  return std::any_of(forgotten_.begin(), forgotten_.end(),
                     [&](const Forgotten& f) { return f.key == key && f.at >= stored; });
}

// Takes over entries from `other` that were not forgotten here since they were stored, and put()
// lets the newer one win. Neither what `other` has forgotten nor changed_ is carried over.
void ServerMemory::merge(const ServerMemory& other) {
  for (const auto& [key, referral] : other.referrals_) {
    if (!forgotten_since(key, referral.stored)) put(referrals_, referral);
  }
  for (const auto& [key, capabilities] : other.capabilities_) {
    if (!forgotten_since(key, capabilities.stored)) {
      put(capabilities_, capabilities);
    }
  }
}

std::optional<RememberedReferral> RunMemory::referral_for(std::string_view iana,
                                                          const QueryScope& scope) const {
  // The result is a copy made under the lock, so it stays valid when another thread changes the
  // memory afterwards.
  const std::lock_guard lock(mutex_);
  return memory_.referral_for(iana, scope, now_);
}

void RunMemory::remember(RememberedReferral referral) {
  const std::lock_guard lock(mutex_);
  memory_.remember(std::move(referral));
}

void RunMemory::forget_referral(std::string_view iana, const QueryScope& scope) {
  const std::lock_guard lock(mutex_);
  // now_ is also the time that merge() compares with: the file's entries stored up to then are
  // held back, later ones are not.
  memory_.forget_referral(iana, scope, now_);
}

std::optional<RememberedCapabilities> RunMemory::capabilities_for(std::string_view host,
                                                                  uint16_t port) const {
  const std::lock_guard lock(mutex_);
  return memory_.capabilities_for(host, port, now_);
}

void RunMemory::remember(RememberedCapabilities capabilities) {
  const std::lock_guard lock(mutex_);
  memory_.remember(std::move(capabilities));
}

void RunMemory::forget_capabilities(std::string_view host, uint16_t port) {
  const std::lock_guard lock(mutex_);
  memory_.forget_capabilities(host, port, now_);
}

bool RunMemory::changed() const {
  const std::lock_guard lock(mutex_);
  return memory_.changed();
}

bool RunMemory::save(const CacheFolder& folder, const WallClock& clock) const {
  ServerMemory copy;
  {
    // The lock is held for the copy alone, so other threads do not wait for the file. What they
    // remember after this point is not in this save.
    const std::lock_guard lock(mutex_);
    copy = memory_;
  }
  return save_server_memory(folder, std::move(copy), now_, clock);
}

std::string scope_name(const RememberedReferral& referral) {
  return referral.tld ? "." + *referral.tld : referral.numbers->describe();
}

ServerMemory load_server_memory(const CacheFolder& folder) {
  const auto text = folder.read(MEMORY_FILE_NAME, MAX_MEMORY_BYTES);
  // No text from the folder means starting with an empty memory, not an error.
  return text ? ServerMemory::parse(*text) : ServerMemory();
}

bool save_server_memory(const CacheFolder& folder, ServerMemory memory, SystemTime started,
                        const WallClock& clock) {
  return folder.update(MEMORY_FILE_NAME, MAX_MEMORY_BYTES, [&](std::optional<std::string> text) {
    // Merges the text that the update hands over, not what was loaded at the start, so entries
    // saved by other runs in between are kept.
    if (text) memory.merge(ServerMemory::parse(*text));
    // fresh() refuses times ahead of the clock. If the clock was set back during the run, clock()
    // alone would drop the entries stamped with `started`; the later of the two keeps them.
    return memory.serialize(std::max(started, clock()));
  });
}

}  // namespace regscope
