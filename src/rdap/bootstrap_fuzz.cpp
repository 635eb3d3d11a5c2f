// Bootstrap registry files come from a server too (IANA's, or a mirror):
// reading one and looking services up in it.

#include <cstddef>
#include <cstdint>
#include <string>

#include "query/parsed_query.hpp"
#include "rdap/bootstrap.hpp"

using namespace regscope;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file(reinterpret_cast<const char*>(data), size);
  auto services = parse_bootstrap(file);
  if (!services.ok()) return 0;
  for (const char* object : {"www.example.com", "192.0.2.1", "2001:db8::/48", "AS64500",
                             "2.0.192.in-addr.arpa", "WA2477-RIPE"}) {
    (void)find_service(services.value(), classify_rdap_query(parse_query(object).value()));
  }
  return 0;
}
