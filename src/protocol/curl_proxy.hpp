#pragma once

// The proxy options of a libcurl transfer, set from our own settings so
// that libcurl reads no proxy variable and applies no NO_PROXY of its own,
// and its proxy failures told as the hop that failed.

#include <optional>
#include <string_view>

#include "protocol/curl_library.hpp"
#include "protocol/proxy_url.hpp"
#include "text/result.hpp"

namespace regscope {

// Sets the transfer to go through `proxy` (a CONNECT tunnel for an HTTP
// proxy, whatever the URL's scheme; the user name and password as options
// of their own, never in a URL), or directly when it is none.
void set_proxy_options(const CurlLibrary& curl, CURL* easy, const ProxyUrl* proxy);

// The failure of a transfer through `proxy` to `target` (HOST:PORT) when
// the proxy is the hop that failed: "Cannot connect to proxy HOST:PORT",
// "The proxy refused the connection to TARGET (SOCKS reply 5: connection
// refused)", "The proxy asks for a user name and password", ... None when
// the failure lies beyond the proxy.
std::optional<Error> proxy_failure(const CurlLibrary& curl, CURL* easy, CURLcode code,
                                   const ProxyUrl& proxy, std::string_view target,
                                   std::string_view reason);

}  // namespace regscope
