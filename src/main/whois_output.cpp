#include "main/whois_output.hpp"

#include <ostream>
#include <string>

#include "main/failure_report.hpp"

namespace regscope {
namespace {

const TextStyle REFERRAL_STYLE = TextStyle::fg(AnsiColor::BrightCyan);

}  // namespace

void print_whois_result(WhoisResult result, const OutputOptions& options, const VerboseLog& log,
                        std::ostream& out, std::ostream& err, const EnvLookup& env) {
  const std::string text = run_output_pipeline(std::move(result.reply), options, log, env);
  const auto& referral = result.referral;
  if (!referral || !referral->reply) {
    if (referral) log_cause(log, referral->reply.error());
    out << text << '\n';
    if (referral) {
      out.flush();
      // The log has said why, before the answer.
      report_failure(err, "Referral to " + referral->server.bracketed_endpoint() + " failed",
                     referral->reply.error(), VerboseLog());
    }
    return;
  }
  // The referral was a plain query: its server was offered neither Markdown
  // nor pictures, so its answer is not rendered as if it had been.
  OutputOptions referred_options = options;
  referred_options.markdown = false;
  referred_options.images = false;
  const std::string referred_text =
      run_output_pipeline(referral->reply.value(), referred_options, log, env);
  out << text << '\n'
      << styled("% Referred to " + referral->server.bracketed_endpoint(), REFERRAL_STYLE) << '\n'
      << referred_text << '\n';
}

}  // namespace regscope
