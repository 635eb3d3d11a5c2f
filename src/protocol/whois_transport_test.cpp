#include "protocol/whois_transport.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace regscope {
namespace {

TEST(ProxyForConnection, SaysWhichWayEachConnectionGoes) {
  auto routes =
      choose_proxy_routes({"socks5h://alice:s3cret@127.0.0.1:9050", false}, [](const char* name) {
        return std::string_view(name) == "NO_PROXY" ? std::optional<std::string>("direct.example")
                                                    : std::nullopt;
      });
  ASSERT_TRUE(routes.ok());
  std::ostringstream text;
  const VerboseLog log(true, text);
  EXPECT_EQ(proxy_for_connection(ProxyRoute{}, "whois.example", log), nullptr);  // no proxy
  EXPECT_NE(proxy_for_connection(routes.value().whois, "whois.example", log), nullptr);
  EXPECT_EQ(proxy_for_connection(routes.value().whois, "whois.direct.example", log), nullptr);
  EXPECT_EQ(text.str(),
            "Through proxy: socks5h://127.0.0.1:9050\n"
            "Not through the proxy (NO_PROXY): whois.direct.example\n");
}

}  // namespace
}  // namespace regscope
