#pragma once

// Helpers for the hyperlink tests: build the link a test expects, and take
// OSC 8 links back out of a linked text.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hyperlink/registry_url.hpp"
#include "registry/registry.hpp"
#include "support/escape_sequences.hpp"

namespace regscope::test_support {

// The link the stage makes for `value` in a section of `rir`.
inline std::string link(Rir rir, std::string_view value) {
  return link(testing_only::registry_url(rir, value), value);
}

// Rewrites every "[[value]]" and "[[apnic|value]]" of `text` with
// `replace(registry named or none, value)`.
template <typename Replace>
std::string rewrite_link_markers(std::string_view text, Replace replace) {
  std::string rewritten;
  size_t position = 0;
  while (true) {
    const size_t open = text.find("[[", position);
    const size_t close = open == std::string_view::npos ? open : text.find("]]", open);
    if (close == std::string_view::npos) {
      rewritten.append(text.substr(position));
      return rewritten;
    }
    rewritten.append(text.substr(position, open - position));
    std::string_view marker = text.substr(open + 2, close - open - 2);
    std::optional<Rir> named;
    if (const size_t bar = marker.find('|'); bar != std::string_view::npos) {
      for (const Rir candidate : ALL_RIRS) {
        if (rir_identifier(candidate) == marker.substr(0, bar)) named = candidate;
      }
      marker.remove_prefix(bar + 1);
    }
    rewritten += replace(named, marker);
    position = close + 2;
  }
}

// Writes expected texts readably: every "[[value]]" becomes the link of
// `value` for `rir`, every "[[apnic|value]]" the link for the registry so
// identified.
inline std::string expand_links(std::string_view text, Rir rir) {
  return rewrite_link_markers(text, [rir](std::optional<Rir> named, std::string_view value) {
    return link(named.value_or(rir), value);
  });
}

// The answer an expected text was written for: every marked value plain
// again.
inline std::string strip_link_markers(std::string_view text) {
  return rewrite_link_markers(
      text, [](std::optional<Rir>, std::string_view value) { return std::string(value); });
}

struct Osc8Link {
  std::string url;
  std::string text;
};

// A linked text split into its visible text and its links. None when a
// link is not well formed (unterminated, or nested in another).
struct LinkedText {
  std::string visible;
  std::vector<Osc8Link> links;
};

inline std::optional<LinkedText> parse_links(std::string_view text) {
  static constexpr std::string_view OPEN = "\x1b]8;;";
  static constexpr std::string_view TERMINATOR = "\x1b\\";
  static constexpr std::string_view CLOSE = "\x1b]8;;\x1b\\";
  LinkedText parsed;
  size_t position = 0;
  while (true) {
    const size_t open = text.find(OPEN, position);
    parsed.visible.append(text.substr(position, open - position));
    if (open == std::string_view::npos) return parsed;
    const size_t url_start = open + OPEN.size();
    const size_t url_end = text.find(TERMINATOR, url_start);
    if (url_end == std::string_view::npos || url_end == url_start) return std::nullopt;
    const size_t text_start = url_end + TERMINATOR.size();
    const size_t close = text.find(CLOSE, text_start);
    if (close == std::string_view::npos) return std::nullopt;
    Osc8Link found{std::string(text.substr(url_start, url_end - url_start)),
                   std::string(text.substr(text_start, close - text_start))};
    if (found.text.find(OPEN) != std::string::npos) return std::nullopt;
    parsed.visible += found.text;
    parsed.links.push_back(std::move(found));
    position = close + CLOSE.size();
  }
}

// Undoes percent-encoding; none on a "%" without two hex digits after it.
inline std::optional<std::string> percent_decode(std::string_view encoded) {
  const auto hex_value = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string decoded;
  for (size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '%') {
      decoded += encoded[i];
      continue;
    }
    if (i + 2 >= encoded.size()) return std::nullopt;
    const int high = hex_value(encoded[i + 1]);
    const int low = hex_value(encoded[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    decoded += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return decoded;
}

// The text with every line ended by one "\n" and "\r\n" line ends made "\n".
inline std::string normalize_line_ends(std::string_view text) {
  std::string normalized;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    const size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    size_t line_end = end;
    if (end < text.size() && line_end > start && text[line_end - 1] == '\r') --line_end;
    normalized.append(text.substr(start, line_end - start));
    normalized += '\n';
    start = next;
  }
  return normalized;
}

}  // namespace regscope::test_support
