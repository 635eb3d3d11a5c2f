/*
 * Checks the lookup in both directions: one test builds a URL from each row of RIR_TABLE, so a new
 * row is covered without a change here, and the other lists URLs that must give none.
 */
#include "rdap/rir_servers.hpp"

#include <gtest/gtest.h>

#include <string>

namespace regscope {
namespace {

TEST(RirOfRdapUrl, EachRegistryByItsRdapHost) {
  for (const RirRow& row : RIR_TABLE) {
    const std::string url = "https://" + std::string(row.rdap_host) + "/ip/192.0.2.1";
    EXPECT_EQ(rir_of_rdap_url(url), row.rir) << url;
  }
  // The table's hosts are lower case and compared exactly, so this passes only if parsing lowers
  // the host and splits off the port.
  EXPECT_EQ(rir_of_rdap_url("https://RDAP.ARIN.NET:443/registry/ip/1.2.3.4"), Rir::Arin);
}

TEST(RirOfRdapUrl, OtherHostsNameNoRegistry) {
  for (const char* url : {
           "https://rdap.verisign.com/com/v1/domain/example.com",
           "https://whois.ripe.net/",          // the WHOIS host is not the RDAP host
           "https://x.rdap.db.ripe.net/ip/1",  // nor is a name below it
           "https://rdap.arin.net.example/ip/1",
           "http://127.0.0.1:8080/ip/1",
           "rdap.arin.net",
           "",
       }) {
    EXPECT_EQ(rir_of_rdap_url(url), std::nullopt) << url;
  }
}

}  // namespace
}  // namespace regscope
