#include "whois/whois_lookup.hpp"

#include <vector>

#include "text/text.hpp"
#include "whois/radb_fallback.hpp"

namespace regscope {
namespace {

void log_query_start(std::string_view query, const WhoisLookupSettings& settings,
                     const VerboseLog& log) {
  const TextStyle value = TextStyle::fg(AnsiColor::BrightWhite);
  log.labelled("Query", TextStyle::fg(AnsiColor::BrightGreen), query, value);
  if (settings.dn42) {
    log.labelled("Using DN42 server (from --42 flag)", TextStyle::fg(AnsiColor::BrightCyan), query,
                 value);
  } else if (is_dn42_as_number(query)) {
    log.labelled("Detected DN42 ASN pattern", TextStyle::fg(AnsiColor::BrightBlue), query, value);
  }
}

void log_final_answer(const WhoisResult& result, const VerboseLog& log) {
  log.labelled("Final server used", TextStyle::fg(AnsiColor::BrightCyan), result.reply.server.host,
               TextStyle::fg(AnsiColor::Yellow));
  if (result.reply.color_applied) {
    log.labelled("Server-side coloring", TextStyle::fg(AnsiColor::BrightGreen), "enabled",
                 TextStyle::fg(AnsiColor::BrightGreen));
  }
  if (result.rdap_only) log.line(RDAP_ONLY_HINT);
}

// The memory of the lookup: read from the cache at its start, written back
// when the lookup ends, whether it succeeded or not (a stale memory that it
// dropped must not come back).
class LookupMemory {
 public:
  explicit LookupMemory(const WhoisLookupSettings& settings) : cache_(settings.cache) {
    if (cache_) memory_ = RunMemory{load_server_memory(*cache_), settings.clock()};
  }
  ~LookupMemory() {
    if (memory_ && memory_->memory.changed()) {
      save_server_memory(*cache_, std::move(memory_->memory), memory_->now);
    }
  }
  LookupMemory(const LookupMemory&) = delete;
  LookupMemory& operator=(const LookupMemory&) = delete;

  RunMemory* get() { return memory_ ? &*memory_ : nullptr; }

 private:
  const std::optional<CacheFolder>& cache_;
  std::optional<RunMemory> memory_;
};

}  // namespace

bool is_dn42_as_number(std::string_view query) {
  return starts_with(to_upper(query), "AS42424");
}

WhoisServer select_server(std::string_view query, const WhoisLookupSettings& settings) {
  if (settings.dn42 || is_dn42_as_number(query)) return settings.servers.dn42();
  if (settings.bgptools) return settings.servers.bgptools();
  if (settings.server) return WhoisServer::custom(*settings.server, settings.port);
  // Taken as it stands, even empty: the transport reports what it cannot reach.
  if (settings.environment_server) {
    return WhoisServer::custom(*settings.environment_server, settings.port);
  }
  return settings.servers.iana();
}

bool radb_fallback_allowed(std::string_view query, const WhoisLookupSettings& settings) {
  // A WHOIS_SERVER host does not pin the server: only the command line does.
  return !settings.bgptools && !settings.server && !settings.dn42 && !is_dn42_as_number(query);
}

Result<WhoisResult> whois_lookup(std::string_view query, const WhoisLookupSettings& settings,
                                 const VerboseLog& log) {
  log_query_start(query, settings, log);
  const WhoisServer first = select_server(query, settings);
  WhoisResult result;
  LookupMemory memory(settings);
  LookupSettings exchange = settings.exchange;
  exchange.memory = memory.get();
  auto first_reply = run_query(first, query, exchange, log, &result.iana_names_no_server);
  if (!first_reply) return first_reply.error();
  // Through IANA, IANA and the registry; then RADB, if it is asked.
  std::vector<WhoisServer> asked = {first, first_reply.value().server};
  // The emptiness check reads the whole answer: only when its verdict matters.
  auto reply = radb_fallback_allowed(query, settings)
                   ? apply_radb_fallback(std::move(first_reply).value(), query,
                                         settings.servers.radb(), exchange, log)
                   : std::move(first_reply);
  if (!reply) return reply.error();
  result.reply = std::move(reply).value();
  result.rdap_only = result.iana_names_no_server && is_empty_result(result.reply.response);
  log_final_answer(result, log);

  if (settings.follow) {
    asked.push_back(result.reply.server);
    result.referral = follow_referral(result.reply.response, asked, query, log);
  }
  return result;
}

}  // namespace regscope
