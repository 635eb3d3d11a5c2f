#pragma once

// The negotiated exchange with a memory of what servers answered to the
// probe: a server known to render nothing gets the plain query at once, a
// rendering server only its rendering-header query.

#include <string_view>

#include "log/verbose_log.hpp"
#include "protocol/negotiated_query.hpp"
#include "protocol/whois_query.hpp"
#include "protocol/whois_server.hpp"
#include "protocol/whois_transport.hpp"
#include "text/result.hpp"
#include "whois/server_memory.hpp"

namespace regscope {

// One negotiated lookup of `server` through `transport`, by the deadline,
// every connection to the host within one connect budget. Without a memory it is
// query_with_capabilities; with nothing remembered of the server, it
// probes as that does and remembers a whole answer to the probe. A
// remembered rendering server whose query fails once connected is
// forgotten and probed afresh, unless its answer went on to `sink`.
Result<WhoisReply> remembered_negotiated_query(WhoisTransport& transport, const WhoisServer& server,
                                               std::string_view query,
                                               const RenderingRequest& request, RunMemory* memory,
                                               const VerboseLog& log,
                                               const LookupDeadline& deadline,
                                               AnswerSink* sink = nullptr);

}  // namespace regscope
