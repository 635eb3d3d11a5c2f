/*
 * Decides whether an answer holds no data and, if so, repeats the query at RADB. The fallback is
 * skipped when the command line already settled the server. The second lookup uses the settings of
 * the first, and so what is left of the same deadline.
 */
#include "main/radb_fallback.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "text/text.hpp"

namespace regscope {
namespace {

constexpr size_t MIN_ANSWER_BYTES = 30;
constexpr size_t MIN_MEANINGFUL_BYTES = 10;

bool is_meaningful(std::string_view line) {
  return !line.empty() && line.front() != '%' && line.front() != '#';
}

}  // namespace

bool is_empty_result(std::string_view answer) {
  const std::string_view trimmed = trim(answer);
  if (trimmed.empty()) return true;

  // The phrases are compared with lowercased text, so they must be lower case themselves. They
  // count in comment lines too.
  const std::string lower = to_lower(trimmed);
  const auto has_phrase = [&](std::string_view phrase) { return contains(lower, phrase); };
  if (std::any_of(NO_DATA_PHRASES.begin(), NO_DATA_PHRASES.end(), has_phrase)) return true;

  std::vector<std::string> meaningful;
  for (const std::string_view line : split_lines(trimmed)) {
    const std::string_view content = trim(line);
    if (is_meaningful(content)) meaningful.emplace_back(content);
  }
  if (meaningful.empty()) return true;
  // Both limits must be undercut: "a: 1" has 4 bytes and counts as empty, while "netname: X" has
  // 10 meaningful bytes and passes this test.
  return trimmed.size() < MIN_ANSWER_BYTES && join(meaningful, " ").size() < MIN_MEANINGFUL_BYTES;
}

bool radb_fallback_allowed(const Cli& cli) {
  // A WHOIS_SERVER host does not pin the server: only the command line does.
  return !cli.bgptools && !cli.server && !cli.is_dn42();
}

Result<WhoisReply> apply_radb_fallback(WhoisReply first, const Cli& cli,
                                       const BuiltinServers& servers,
                                       const LookupSettings& settings, const VerboseLog& log) {
  if (!is_empty_result(first.response) || !radb_fallback_allowed(cli)) return first;
  log.line("Empty result from RIR servers, trying RADB fallback...");
  const WhoisServer radb = servers.radb();
  log.line("Querying RADB at: " + radb.endpoint());
  // Whatever RADB says replaces the first answer, its failure included.
  return run_query(radb, cli.domain, settings, log);
}

}  // namespace regscope
