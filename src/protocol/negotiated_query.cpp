/*
 * Builds the request for a server that may render its answers and runs the lookup over two
 * connections, one to probe and one to query. Control runs down a chain in which each function
 * does one step and hands on to the next: probe, check the time left, open the query connection,
 * exchange. A caller that already has capabilities or an open stream can therefore enter further
 * down. One ConnectBudget and one deadline pass through the chain, so the steps draw on the same
 * allowance. The reply records whether the server coloured its answer, judged from the answer's
 * head.
 */
#include "protocol/negotiated_query.hpp"

#include <algorithm>

#include "text/escape_sequences.hpp"
#include "text/text.hpp"

namespace regscope {

// Each header needs the server to support the feature; Markdown and images also need the user's
// request, while colour goes by the server's support alone. With only Markdown agreed, the query
// "example.test" becomes "X-WHOIS-MARKDOWN: true\r\nexample.test\r\n".
std::string build_request(std::string_view query, const ServerCapabilities& capabilities,
                          const RenderingRequest& request, const VerboseLog& log) {
  std::string headers;
  if (capabilities.supports_color) {
    const auto& schemes = capabilities.color_schemes;
    std::optional<std::string> scheme;
    // The user's scheme counts only if the server listed it; otherwise the server's first one is
    // taken. With schemes "a" and "b" offered, a preference for "b" gives "b", while a preference
    // for "c", or none, gives "a".
    if (request.preferred_scheme &&
        std::find(schemes.begin(), schemes.end(), *request.preferred_scheme) != schemes.end()) {
      scheme = request.preferred_scheme;
    } else if (!schemes.empty()) {
      scheme = schemes.front();
    }
    // Still unset when the server supports colour but listed no scheme: no colour header is sent
    // then.
    if (scheme) {
      log.line("Requesting server-side coloring with scheme: " + *scheme);
      headers += "X-WHOIS-COLOR: scheme=" + *scheme + "\r\n";
    }
  }
  const bool markdown = request.markdown && capabilities.supports_markdown;
  if (markdown) headers += "X-WHOIS-MARKDOWN: true\r\n";
  const bool images = request.images && capabilities.supports_images;
  if (images && !capabilities.image_formats.empty()) {
    // The server's formats go back in its own order, so "png" and "jpeg" give "X-WHOIS-IMAGES:
    // png,jpeg".
    headers += "X-WHOIS-IMAGES: " + join(capabilities.image_formats, ",") + "\r\n";
  }

  if (capabilities.supports_color) log.line("Sending color-enabled query");
  if (markdown) log.line("Requesting Markdown format");
  if (images) log.line("Requesting image support");

  std::string bytes = std::move(headers);
  // The query comes last, after the headers, and no blank line separates them.
  bytes += query;
  bytes += "\r\n";
  return bytes;
}

bool is_color_applied(std::string_view answer) {
  return contains(answer, CSI) || contains(answer, COLOR_APPLIED_MARKER);
}

// The transport is used only to make the budget; the probe and the query both connect through that
// budget from here on.
Result<WhoisReply> query_with_capabilities(WhoisTransport& transport, const WhoisServer& server,
                                           std::string_view query, const RenderingRequest& request,
                                           const VerboseLog& log, const LookupDeadline& deadline,
                                           AnswerSink* sink) {
  log.line("Probing color capabilities for: " + server.endpoint());
  // A host that drops connection attempts costs the budget once: what the
  // probe waited is not waited again for the query.
  ConnectBudget budget(transport);
  const ProbeResult probe = probe_server(server, log, budget, deadline);
  return query_after_probe(server, query, probe, request, log, budget, deadline, sink);
}

// A probe that failed to connect does not end the lookup by itself: while time remains, the query
// connection is still tried with whatever capabilities the probe result holds. Only when the
// deadline has passed too is the probe's connect failure returned, under the server's endpoint.
Result<WhoisReply> query_after_probe(const WhoisServer& server, std::string_view query,
                                     const ProbeResult& probe, const RenderingRequest& request,
                                     const VerboseLog& log, ConnectBudget& budget,
                                     const LookupDeadline& deadline, AnswerSink* sink) {
  // The step that ran out of time was the connection to this server, not
  // a read of it.
  if (probe.connect_failure && deadline.passed()) {
    return wrap_error(std::string(CANNOT_CONNECT) + server.endpoint(), *probe.connect_failure);
  }
  return query_with_known_capabilities(server, query, probe.capabilities, request, log, budget,
                                       deadline, sink);
}

Result<WhoisReply> query_with_known_capabilities(const WhoisServer& server, std::string_view query,
                                                 const ServerCapabilities& capabilities,
                                                 const RenderingRequest& request,
                                                 const VerboseLog& log, ConnectBudget& budget,
                                                 const LookupDeadline& deadline, AnswerSink* sink) {
  // QUERY_TIMEOUT is passed beside the deadline, which also limits this step. A failure to open is
  // returned as it stands, before any request is built.
  auto stream = open_query_connection(server, QUERY_TIMEOUT, budget, deadline, log);
  if (!stream) return stream.error();
  return exchange_with_capabilities(std::move(stream).value(), server, query, capabilities, request,
                                    log, deadline, sink);
}

Result<WhoisReply> exchange_with_capabilities(TcpStream stream, const WhoisServer& server,
                                              std::string_view query,
                                              const ServerCapabilities& capabilities,
                                              const RenderingRequest& request,
                                              const VerboseLog& log, const LookupDeadline& deadline,
                                              AnswerSink* sink) {
  // Read while the stream is still held here: the exchange below takes the stream over by move.
  const ReachedServer reached = reached_by(stream, server);
  // Without capabilities this is byte for byte the plain query.
  const std::string bytes = build_request(query, capabilities, request, log);
  auto answer = exchange(std::move(stream), bytes, server, log, deadline, MAX_ANSWER_BYTES, sink);
  if (!answer) return answer.error();
  // Its head tells, whether the answer went on as it came or not: a
  // server that colours its answer does so from its first lines.
  const bool color_applied = is_color_applied(answer_head(answer.value()));
  return WhoisReply{std::move(answer).value(), server, color_applied, {reached}};
}

}  // namespace regscope
