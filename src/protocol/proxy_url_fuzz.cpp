// Proxy URLs and NO_PROXY lists are what users type and set: the first
// line is a proxy URL, the second a NO_PROXY list, the third a host.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "protocol/no_proxy.hpp"
#include "protocol/proxy_url.hpp"

using namespace regscope;

namespace {

std::string_view take_line(std::string_view& text) {
  const size_t end = text.find('\n');
  const std::string_view line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  return line;
}

bool has_control(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7f) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string_view url = take_line(input);
  const std::string_view list = take_line(input);
  const std::string_view host = take_line(input);

  auto proxy = parse_proxy_url(url);
  if (!proxy) {
    // Shown on a terminal: nothing it would obey, and the text after the
    // scheme masked up to its last "@".
    if (has_control(proxy.error().message)) std::abort();
    const size_t scheme_end = url.find("://");
    const bool has_scheme = scheme_end != std::string_view::npos && scheme_end < url.find('@');
    const size_t start = has_scheme ? scheme_end + 3 : 0;
    const size_t at = url.rfind('@');
    if (at != std::string_view::npos && at > start) {
      const std::string_view login = url.substr(start, at - start + 1);  // with its "@"
      const bool looks_masked = std::string_view("***@").ends_with(login);
      // The text shown follows the first ": " of the message.
      const std::string& message = proxy.error().message;
      const std::string shown = message.substr(message.find(": ") + 2);
      if (!looks_masked && shown.find(login) != std::string::npos) std::abort();
    }
  } else {
    const ProxyUrl& parsed = proxy.value();
    const std::string shown = parsed.shown();
    if (has_control(shown) || shown.find('@') != std::string::npos) std::abort();
    // What the log shows reads back as the same proxy, less its login.
    auto again = parse_proxy_url(shown);
    if (!again || again.value().scheme != parsed.scheme || again.value().host != parsed.host ||
        again.value().port != parsed.port || again.value().user) {
      std::abort();
    }
    if (parsed.port == 0 || parsed.host.empty()) std::abort();
    if (parsed.user && parsed.user->size() > MAX_PROXY_CREDENTIAL_BYTES) std::abort();
    if (parsed.password && parsed.password->find('\0') != std::string::npos) std::abort();
  }

  const NoProxyList exempt = NoProxyList::parse(list);
  const bool covered = exempt.covers(host);
  // "*" covers everything; an empty list nothing.
  if (list == "*" && !covered) std::abort();
  if (exempt.empty() && covered) std::abort();
  return 0;
}
