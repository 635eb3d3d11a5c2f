/*
 * Runs an RDAP lookup and turns its records into one printable text, reporting an unread registrar
 * record before the rest is formatted.
 */
#include "main/rdap_run.hpp"

#include <ostream>

#include "main/failure_report.hpp"

namespace regscope {

Result<std::string> run_rdap_query(const ParsedQuery& query, const RdapRunSettings& settings,
                                   HttpClient& client, const VerboseLog& log,
                                   const LookupDeadline& deadline, std::ostream& err) {
  auto lookup = rdap_lookup(query, settings.lookup, client, log, deadline);
  if (!lookup) return lookup.error();
  if (const auto& failure = lookup.value().registrar_failure) {
    report_failure(err, "The registrar's RDAP record is not shown", *failure, log);
  }

  const OutputOptions stages = settings.output.plain_text();
  std::string printed;
  for (const auto& record : lookup.value().records) {
    const WhoisReply reply{record.text, {}, false};
    std::string text = run_output_pipeline(reply, stages, log, settings.env);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    // Trailing newlines are gone by now, so two here leave exactly one blank line between records;
    // the test on printed keeps a blank line from opening the output.
    if (!printed.empty()) printed += "\n\n";
    printed += text;
  }
  return printed;
}

}  // namespace regscope
