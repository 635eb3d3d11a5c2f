#include "main/text_writer.hpp"

#include <ostream>

#include "rdap_text/rdap_text.hpp"
#include "style/text_style.hpp"

namespace regscope {
namespace {

const TextStyle REFERRAL_STYLE = TextStyle::fg(AnsiColor::BrightCyan);

// What stands between an answer and the one before it.
std::string separator_before(const Answer& answer) {
  const auto* whois = std::get_if<WhoisAnswer>(&answer.content);
  if (answer.role == AnswerRole::Referral && whois) {
    return styled("% Referred to " + whois->server.bracketed_endpoint(), REFERRAL_STYLE) + "\n";
  }
  return "\n";
}

}  // namespace

TextWriter::TextWriter(const OutputOptions& options, EnvLookup env, const VerboseLog& log,
                       std::ostream& out, std::ostream& err)
    : options_(options), env_(std::move(env)), log_(log), out_(out), err_(err) {}

void TextWriter::begin(const ParsedQuery&) {
  answers_ = 0;
  holding_ = false;
  said_after_.clear();
}

void TextWriter::partial_failure(const PartialFailure& failure) {
  if (failure.kind == PartialFailure::Kind::ReferralFailed) {
    said_after_.push_back(failure);
    return;
  }
  report_failure(err_, failure_of(failure.kind), failure.error, log_, failure.server);
}

std::string TextWriter::render(Answer answer) const {
  if (auto* whois = std::get_if<WhoisAnswer>(&answer.content)) {
    // A server asked plainly was offered neither Markdown nor pictures: its
    // answer is not rendered as if it had been.
    OutputOptions options = options_;
    if (!whois->negotiated) {
      options.markdown = false;
      options.images = false;
    }
    return run_output_pipeline(std::move(whois->text), whois->color_applied, options, log_, env_);
  }
  const auto& rdap = std::get<RdapAnswer>(answer.content);
  std::string text =
      run_output_pipeline(rdap_text(rdap.document, rdap.object_class, rdap.url, rdap.registry),
                          false, options_.plain_text(), log_, env_);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

void TextWriter::answer(Answer answer) {
  std::string separator = answers_++ == 0 ? std::string() : separator_before(answer);
  std::string text = render(std::move(answer));
  write_held();
  held_separator_ = std::move(separator);
  held_text_ = std::move(text);
  holding_ = true;
  // Only the verbose lines of a later answer's stages could have to come
  // before it: without them, nothing waits.
  if (!log_.enabled()) write_held();
}

void TextWriter::failed(Failure failure, const Error& error) {
  report_failure(err_, failure, error, log_);
}

void TextWriter::write_held() {
  if (!holding_) return;
  out_ << held_separator_ << held_text_ << '\n';
  held_text_ = {};
  holding_ = false;
}

void TextWriter::end() {
  // The log says why before the answer; the failure itself follows it.
  for (const PartialFailure& failure : said_after_) log_cause(log_, failure.error);
  write_held();
  if (said_after_.empty()) return;
  out_.flush();
  for (const PartialFailure& failure : said_after_) {
    report_failure(err_, failure_of(failure.kind), failure.error, VerboseLog(), failure.server);
  }
  said_after_.clear();
}

}  // namespace regscope
