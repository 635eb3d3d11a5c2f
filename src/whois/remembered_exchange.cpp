#include "whois/remembered_exchange.hpp"

#include "protocol/capabilities.hpp"
#include "protocol/whois_query.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

void remember_probe(const WhoisServer& server, const ProbeResult& probe, RunMemory& memory) {
  if (!probe.answered || !rememberable_host(server.host)) return;
  if (probe.capability_line && !rememberable_line(*probe.capability_line)) return;
  memory.remember(
      RememberedCapabilities{server.host, server.port, probe.capability_line, memory.now()});
}

}  // namespace

Result<WhoisReply> remembered_negotiated_query(WhoisTransport& transport, const WhoisServer& server,
                                               std::string_view query,
                                               const RenderingRequest& request, RunMemory* memory,
                                               const VerboseLog& log,
                                               const LookupDeadline& deadline, AnswerSink* sink) {
  if (!memory) {
    return query_with_capabilities(transport, server, query, request, log, deadline, sink);
  }
  const std::string endpoint = server.endpoint();
  // One connect budget for the host, whichever connections it takes.
  ConnectBudget budget(transport);
  if (const auto remembered = memory->capabilities_for(server.host, server.port)) {
    if (!remembered->line) {
      log.line(endpoint + " renders nothing (remembered)");
      return query_with_known_capabilities(server, query, ServerCapabilities{}, request, log,
                                           budget, deadline, sink);
    }
    const ServerCapabilities capabilities = parse_capabilities(*remembered->line);
    log.line(endpoint + " renders (remembered): " + debug_form(capabilities));
    // Only a server that took the connection can have choked on the
    // headers; one that cannot be reached is no reason to probe it again.
    auto stream = open_query_connection(server, QUERY_TIMEOUT, budget, deadline, log);
    if (!stream) return stream.error();
    auto reply = exchange_with_capabilities(std::move(stream).value(), server, query, capabilities,
                                            request, log, deadline, sink);
    // With the deadline gone, a probe could not tell anything either; and
    // an answer that went on is partly written.
    if (reply || deadline.passed() || (sink && sink->started())) return reply;
    log.line("The rendering query to " + endpoint + " failed: probing afresh");
    memory->forget_capabilities(server.host, server.port);
  }
  log.line("Probing color capabilities for: " + endpoint);
  const ProbeResult probe = probe_server(server, log, budget, deadline);
  remember_probe(server, probe, *memory);
  return query_after_probe(server, query, probe, request, log, budget, deadline, sink);
}

}  // namespace regscope
