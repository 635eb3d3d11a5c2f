#include "main/rdap_run.hpp"

#include <ostream>

#include "main/cli.hpp"
#include "main/failure_report.hpp"
#include "rdap/curl_http_client.hpp"

namespace regscope {

Result<std::string> run_rdap_query(std::string_view query, const RdapSettings& settings,
                                   const OutputOptions& options, HttpClient& client,
                                   const VerboseLog& log, std::ostream& terminal, std::ostream& err,
                                   const EnvLookup& env) {
  auto lookup = rdap_lookup(query, settings, client, log);
  if (!lookup) return lookup.error();
  if (const auto& failure = lookup.value().registrar_failure) {
    report_failure(err, "The registrar's RDAP record is not shown", *failure);
  }

  const OutputOptions stages = options.plain_text();
  std::string printed;
  for (const auto& record : lookup.value().records) {
    const WhoisReply reply{record.text, {}, false};
    std::string text = run_output_pipeline(reply, stages, log, terminal, env);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    if (!printed.empty()) printed += "\n\n";
    printed += text;
  }
  return printed;
}

Result<std::string> run_rdap_query(std::string_view query, const RdapSettings& settings,
                                   const OutputOptions& options, const VerboseLog& log,
                                   std::ostream& terminal, std::ostream& err,
                                   const EnvLookup& env) {
  CurlHttpClient client(std::string(PROGRAM_NAME) + "/" + PROGRAM_VERSION);
  return run_rdap_query(query, settings, options, client, log, terminal, err, env);
}

}  // namespace regscope
