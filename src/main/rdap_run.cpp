#include "main/rdap_run.hpp"

#include <ostream>

#include "main/output_pipeline.hpp"
#include "rdap/bootstrap.hpp"
#include "rdap/curl_http_client.hpp"
#include "rdap/rdap_lookup.hpp"
#include "text/environment.hpp"
#include "text/terminal_safety.hpp"

namespace regscope {

std::string rdap_bootstrap_base(const EnvLookup& env) {
  auto value = env("REGSCOPE_RDAP_BOOTSTRAP");
  return value && !value->empty() ? *value : std::string(DEFAULT_RDAP_BOOTSTRAP);
}

Result<std::string> run_rdap_query(const Cli& cli, HttpClient& client, const VerboseLog& log,
                                   std::ostream& terminal, std::ostream& err,
                                   const EnvLookup& env) {
  log.labelled("Query", TextStyle::fg(AnsiColor::BrightGreen), cli.domain,
               TextStyle::fg(AnsiColor::BrightWhite));
  const RdapType type = cli.rdap_type ? rdap_type_named(*cli.rdap_type) : RdapType::Any;
  auto lookup = rdap_lookup(cli.domain, {rdap_bootstrap_base(env), cli.server, type}, client, log);
  if (!lookup) return lookup.error();
  if (const auto& failure = lookup.value().registrar_failure) {
    err << neutralize_controls("The registrar's RDAP record is not shown: " + failure->message)
        << '\n';
  }

  // An RDAP answer is never Markdown and never coloured by its server: it
  // takes only neutralising, links and client-side colours.
  Cli stages = cli;
  stages.markdown = false;
  stages.images = false;
  stages.no_server_color = true;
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

Result<std::string> run_rdap_query(const Cli& cli, const VerboseLog& log, std::ostream& terminal,
                                   std::ostream& err, const EnvLookup& env) {
  CurlHttpClient client(std::string(PROGRAM_NAME) + "/" + PROGRAM_VERSION);
  return run_rdap_query(cli, client, log, terminal, err, env);
}

}  // namespace regscope
