/*
 * Asks a WHOIS server what extras it offers and turns its reply into a ServerCapabilities value. A
 * probe connects through the caller's budget, sends a fixed request, reads a bounded answer, and
 * then looks for the first line with the capability prefix and splits it into tokens. Failures on
 * the way yield a result without capabilities, so a lookup can go on as plain WHOIS. The parsing
 * and formatting functions do no I/O and work on text alone.
 */
#include "protocol/capabilities.hpp"

#include <algorithm>
#include <cstdio>

#include "protocol/tcp_stream.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

constexpr std::string_view SCHEMES_KEY = "schemes=";
constexpr std::string_view MARKDOWN_KEY = "markdown=";
constexpr std::string_view IMAGES_KEY = "images=";

// Empty items are dropped. The bound is inclusive because `start` may equal the size after a
// trailing comma; the next step then passes it and ends the loop. "png,,jpeg," is cut at 3, 4, 9
// and 10 and gives "png" and "jpeg".
std::vector<std::string> split_list(std::string_view value) {
  std::vector<std::string> items;
  size_t start = 0;
  while (start <= value.size()) {
    size_t comma = value.find(',', start);
    if (comma == std::string_view::npos) comma = value.size();
    const std::string_view item = trim(value.substr(start, comma - start));
    if (!item.empty()) items.emplace_back(item);
    start = comma + 1;
  }
  return items;
}

// Double-quoted with backslash escapes, so a hostile server cannot make the
// debug line ambiguous.
void append_quoted(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    // Plain char may be signed: without the cast, bytes from 0x80 up could compare below 0x20 and
    // be escaped, breaking up UTF-8 characters.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        if (byte < 0x20 || byte == 0x7f) {
          char escaped[12];
          std::snprintf(escaped, sizeof escaped, "\\u{%x}", byte);
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void append_list(std::string& out, const std::vector<std::string>& items) {
  out += '[';
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ", ";
    append_quoted(out, items[i]);
  }
  out += ']';
}

const char* boolean(bool value) {
  return value ? "true" : "false";
}

}  // namespace

std::optional<std::string_view> find_capability_line(std::string_view answer) {
  for (const std::string_view raw : split_lines(answer)) {
    const std::string_view line = trim(raw);
    if (starts_with(line, CAPABILITY_PREFIX)) return line;
  }
  return std::nullopt;
}

// The first token after the prefix is the version, and it alone turns colour on. The others may
// come in any order; unknown ones are skipped and a repeated key overwrites the earlier value.
// Since tokens end at white space, "schemes=a, b" yields only "a".
ServerCapabilities parse_capabilities(std::string_view answer) {
  ServerCapabilities capabilities;
  // Only the first capability line counts.
  if (const auto line = find_capability_line(answer)) {
    const auto tokens = split_whitespace(line->substr(CAPABILITY_PREFIX.size()));
    if (tokens.empty()) return capabilities;
    capabilities.supports_color = true;
    capabilities.protocol_version = std::string(tokens.front());
    for (size_t i = 1; i < tokens.size(); ++i) {
      const std::string_view token = tokens[i];
      if (starts_with(token, SCHEMES_KEY)) {
        capabilities.color_schemes = split_list(token.substr(SCHEMES_KEY.size()));
      } else if (starts_with(token, MARKDOWN_KEY)) {
        // Exact match: "True" or "1" leaves Markdown off.
        capabilities.supports_markdown = token.substr(MARKDOWN_KEY.size()) == "true";
      } else if (starts_with(token, IMAGES_KEY)) {
        const std::string_view value = token.substr(IMAGES_KEY.size());
        capabilities.supports_images = !value.empty();
        capabilities.image_formats = split_list(value);
      }
    }
  }
  return capabilities;
}

std::string debug_form(const ServerCapabilities& c) {
  std::string out = "ServerCapabilities { supports_color: ";
  out += boolean(c.supports_color);
  out += ", color_schemes: ";
  append_list(out, c.color_schemes);
  out += ", protocol_version: ";
  append_quoted(out, c.protocol_version);
  out += ", supports_markdown: ";
  out += boolean(c.supports_markdown);
  out += ", supports_images: ";
  out += boolean(c.supports_images);
  out += ", image_formats: ";
  append_list(out, c.image_formats);
  out += " }";
  return out;
}

ProbeResult probe_server(const WhoisServer& server, const VerboseLog& log, ConnectBudget& budget,
                         const LookupDeadline& stop) {
  // The probe is meant to be cheap: a server that trickles or floods its
  // answer is a server without capabilities.
  const LookupDeadline deadline = stop.within(PROBE_EXCHANGE_LIMIT);
  auto stream = budget.connect(server.host, server.port, deadline, log);
  // The connection error is kept, so a caller can tell an unreachable server from one that offers
  // nothing.
  if (!stream) {
    ProbeResult unreached;
    unreached.connect_failure = stream.error();
    return unreached;
  }
  if (!stream.value().set_read_timeout(PROBE_TIMEOUT)) return {};
  if (!stream.value().set_write_timeout(PROBE_TIMEOUT)) return {};
  if (!stream.value().write_all(PROBE_REQUEST)) {
    log.line("Capability probe write failed, assuming standard WHOIS");
    return {};
  }
  auto answer = stream.value().read_to_end(MAX_PROBE_ANSWER_BYTES, deadline);
  // Invalid UTF-8 counts as no answer, so neither the parser nor the log gets such bytes.
  if (!answer || !is_valid_utf8(answer.value())) {
    log.line("No capability response, assuming standard WHOIS");
    return {};
  }
  ProbeResult result{parse_capabilities(answer.value()), true, std::nullopt, std::nullopt};
  // A line without a token offers nothing: the server renders nothing.
  if (result.capabilities.any()) {
    // Copied, because the line is a view and `answer` ends with this function.
    result.capability_line = std::string(*find_capability_line(answer.value()));
  }
  log.line("Server capabilities: " + debug_form(result.capabilities));
  return result;
}

// Drops the connection error: an unreachable server looks like one without capabilities.
ServerCapabilities probe_capabilities(const WhoisServer& server, const VerboseLog& log,
                                      ConnectBudget& budget, const LookupDeadline& stop) {
  return probe_server(server, log, budget, stop).capabilities;
}

// For a probe on its own: it makes its own connection budget and starts the time limit at the
// call.
ServerCapabilities probe_capabilities(WhoisTransport& transport, const WhoisServer& server,
                                      const VerboseLog& log, const MonotonicClock& clock) {
  ConnectBudget budget(transport);
  return probe_capabilities(server, log, budget,
                            LookupDeadline::after(PROBE_EXCHANGE_LIMIT, clock));
}

}  // namespace regscope
