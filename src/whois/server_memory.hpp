#pragma once

// What a lookup learnt about servers that the next one may reuse for a day:
// where IANA referred a TLD or a block of numbers, and whether a server
// answered the capability probe with a capability line (and which). Only
// host names, ports, ranges and capability lines; never an answer.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cache/cache_folder.hpp"
#include "text/deadline.hpp"
#include "whois/referral_scope.hpp"

namespace regscope {

// How long a memory holds, and the most its file may hold.
inline constexpr std::chrono::seconds MEMORY_LIFETIME = std::chrono::hours(24);
inline constexpr size_t MAX_MEMORY_BYTES = size_t{1} << 20;
// The file in the cache folder.
inline constexpr std::string_view MEMORY_FILE_NAME = "whois-servers";

// What IANA (at `iana`, an endpoint) answered for a TLD or a block.
struct RememberedReferral {
  std::string iana;
  std::optional<std::string> tld;      // a domain's referral
  std::optional<NumberRange> numbers;  // else the block IANA named
  std::string host;
  uint16_t port = 0;
  SystemTime stored;
};

// How a server answered the probe: its capability line, or none when it
// answered without one (it renders nothing).
struct RememberedCapabilities {
  std::string host;
  uint16_t port = 0;
  std::optional<std::string> line;
  SystemTime stored;
};

// A host name or IP literal that is safe to keep and to read back: ASCII
// letters, digits, '.', '-', ':' (IPv6), at most 253 bytes.
bool rememberable_host(std::string_view host);

// A capability line that is safe to keep: at most 512 bytes, no control
// character.
bool rememberable_line(std::string_view line);

// "2026-12-16 10:02 UTC".
std::string format_utc_minute(SystemTime time);

class ServerMemory {
 public:
  // Reads a memory file. A file that is not one (wrong first line) gives an
  // empty memory; lines that cannot be read are skipped.
  static ServerMemory parse(std::string_view text);

  // The file: every entry still fresh at `now`, newest first, cut where the
  // next line would pass MAX_MEMORY_BYTES, so the oldest go first.
  std::string serialize(SystemTime now) const;

  // The newest fresh referral of `iana` that covers the query's scope.
  std::optional<RememberedReferral> referral_for(std::string_view iana, const QueryScope& scope,
                                                 SystemTime now) const;
  // Replaces any referral with the same IANA and scope. A block wider than
  // IANA delegates (within_iana_delegation) is not remembered.
  void remember(RememberedReferral referral);
  // Drops the referrals of `iana` that cover the scope; they are not
  // brought back by merging a file written before `now`.
  void forget_referral(std::string_view iana, const QueryScope& scope, SystemTime now);

  std::optional<RememberedCapabilities> capabilities_for(std::string_view host, uint16_t port,
                                                         SystemTime now) const;
  void remember(RememberedCapabilities capabilities);
  void forget_capabilities(std::string_view host, uint16_t port, SystemTime now);

  // Takes in what another run wrote: for each key the newer entry, and
  // none that this memory forgot after it was stored.
  void merge(const ServerMemory& other);

  // Whether anything was remembered or forgotten since parsing.
  bool changed() const { return changed_; }

  // By key: IANA and scope, or host and port.
  const std::unordered_map<std::string, RememberedReferral>& referrals() const {
    return referrals_;
  }
  const std::unordered_map<std::string, RememberedCapabilities>& capabilities() const {
    return capabilities_;
  }

 private:
  struct Forgotten {
    std::string key;
    SystemTime at;
  };
  bool forgotten_since(const std::string& key, SystemTime stored) const;

  std::unordered_map<std::string, RememberedReferral> referrals_;
  std::unordered_map<std::string, RememberedCapabilities> capabilities_;
  std::vector<Forgotten> forgotten_;
  bool changed_ = false;
};

// The memory of a session: loaded once, as of one time that the session
// takes as now for all of it, and saved once, when it ends. What the
// lookups learn and forget in between, they learn and forget here: every
// member may be called from several threads at once.
class RunMemory {
 public:
  RunMemory(ServerMemory memory, SystemTime now) : memory_(std::move(memory)), now_(now) {}
  RunMemory(const RunMemory&) = delete;
  RunMemory& operator=(const RunMemory&) = delete;

  SystemTime now() const { return now_; }

  std::optional<RememberedReferral> referral_for(std::string_view iana,
                                                 const QueryScope& scope) const;
  void remember(RememberedReferral referral);
  void forget_referral(std::string_view iana, const QueryScope& scope);

  std::optional<RememberedCapabilities> capabilities_for(std::string_view host,
                                                         uint16_t port) const;
  void remember(RememberedCapabilities capabilities);
  void forget_capabilities(std::string_view host, uint16_t port);

  // Whether anything was remembered or forgotten since it was loaded.
  bool changed() const;

  // save_server_memory of what it holds, as loaded at now().
  bool save(const CacheFolder& folder, const WallClock& clock) const;

 private:
  mutable std::mutex mutex_;
  ServerMemory memory_;
  const SystemTime now_;
};

// What a referral covers, as the verbose log names it: ".com",
// "171.0.0.0/8", "AS264605 - AS265628".
std::string scope_name(const RememberedReferral& referral);

// The memory kept in the folder; empty when there is none or it cannot be
// read.
ServerMemory load_server_memory(const CacheFolder& folder);

// Writes back what this run learnt and forgot, merged with what other runs
// wrote since it was loaded, under the folder's lock. Entries are kept as
// fresh at the later of `started` (when this run's memory was loaded) and
// `clock` read under the lock: runs that began after this one and ended
// before it wrote entries newer than its start. False when it could not be
// written: the next run then asks again.
bool save_server_memory(const CacheFolder& folder, ServerMemory memory, SystemTime started,
                        const WallClock& clock);

}  // namespace regscope
