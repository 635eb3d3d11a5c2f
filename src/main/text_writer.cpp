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

// Hands on what it takes but the line feeds at its end so far: an RDAP
// answer's text ends without them, wherever the pieces end.
class WithoutFinalLineFeeds {
 public:
  explicit WithoutFinalLineFeeds(OutputTake take) : take_(std::move(take)) {}

  void operator()(std::string_view piece) {
    const size_t last = piece.find_last_not_of('\n');
    if (last == std::string_view::npos) {
      held_ += piece.size();
      return;
    }
    if (held_ > 0) take_(std::string(held_, '\n'));
    take_(piece.substr(0, last + 1));
    held_ = piece.size() - last - 1;
  }

 private:
  OutputTake take_;
  size_t held_ = 0;
};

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

std::string TextWriter::separator(const Answer& answer) {
  return answers_++ == 0 ? std::string() : separator_before(answer);
}

OutputPipeline TextWriter::pipeline(const Answer& answer, OutputTake take) const {
  if (const auto* whois = std::get_if<WhoisAnswer>(&answer.content)) {
    // A server asked plainly was offered neither Markdown nor pictures: its
    // answer is not rendered as if it had been.
    OutputOptions options = options_;
    if (!whois->negotiated) {
      options.markdown = false;
      options.images = false;
    }
    return OutputPipeline(whois->color_applied, options, log_, env_, std::move(take));
  }
  return OutputPipeline(false, options_.plain_text(), log_, env_,
                        WithoutFinalLineFeeds(std::move(take)));
}

void TextWriter::write(std::string_view piece) {
  out_.write(piece.data(), static_cast<std::streamsize>(piece.size()));
}

void TextWriter::answer(Answer answer) {
  if (const auto* whois = std::get_if<WhoisAnswer>(&answer.content); whois && whois->streamed) {
    return;  // written as it came
  }
  std::string before = separator(answer);
  std::string text;
  // Only the verbose lines of a later answer's stages could have to come
  // before it: without them, nothing waits.
  const bool waits = log_.enabled();
  if (!waits) {
    write(before);
  }
  const OutputTake take = waits ? OutputTake([&text](std::string_view piece) { text += piece; })
                                : OutputTake([this](std::string_view piece) { write(piece); });
  OutputPipeline stages = pipeline(answer, take);
  if (auto* whois = std::get_if<WhoisAnswer>(&answer.content)) {
    stages.write(std::move(whois->text));
  } else {
    const auto& rdap = std::get<RdapAnswer>(answer.content);
    stages.write(rdap_text(rdap.document, rdap.object_class, rdap.url, rdap.registry));
  }
  if (!waits) {
    out_ << '\n';
    return;
  }
  write_held();
  held_separator_ = std::move(before);
  held_text_ = std::move(text);
  holding_ = true;
}

AnswerStream* TextWriter::answer_stream() {
  return log_.enabled() ? nullptr : &stream_;
}

void TextWriter::Stream::begin(const Answer& answer, std::string_view text) {
  writer_.write(writer_.separator(answer));
  pipeline_.emplace(
      writer_.pipeline(answer, [this](std::string_view piece) { writer_.write(piece); }));
  pipeline_->add(text);
}

bool TextWriter::Stream::add(std::string_view text) {
  pipeline_->add(text);
  return writer_.out_.good();
}

void TextWriter::Stream::end() {
  pipeline_->finish();
  pipeline_.reset();
  writer_.out_ << '\n';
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
