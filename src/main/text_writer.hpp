#pragma once

// The text of a lookup for a person at a terminal: each answer through the
// output stages (an RDAP answer first written as WHOIS-style text), one
// after the other, a referred server's answer after a "% Referred to" line,
// a registrar's record after a blank line.

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "log/verbose_log.hpp"
#include "main/lookup_writer.hpp"
#include "main/output_pipeline.hpp"
#include "text/environment.hpp"

namespace regscope {

class TextWriter final : public LookupWriter {
 public:
  // `options` are the stages the user asked for; `env` what they may ask
  // of the environment. The verbose log may share `out`.
  TextWriter(const OutputOptions& options, EnvLookup env, const VerboseLog& log, std::ostream& out,
             std::ostream& err);

  void begin(const ParsedQuery& query) override;
  // A registrar record left out is said at once, before the text that
  // lacks it; a failed referral after the answer that named it, which the
  // user has.
  void partial_failure(const PartialFailure& failure) override;
  // Goes through the stages now and is written at once, piece by piece as
  // they make it; with the verbose log on, only when the next answer has
  // been through them too, so that every stage's verbose line comes before
  // the output.
  void answer(Answer answer) override;
  // Said on the error stream, its cause first in the log.
  void failed(Failure failure, const Error& error) override;
  void end() override;

  // Large answers go through the stages as they arrive, and out: without
  // the verbose log only, whose lines of the lookup and of the stages come
  // before an answer's text.
  AnswerStream* answer_stream() override;

 private:
  class Stream final : public AnswerStream {
   public:
    explicit Stream(TextWriter& writer) : writer_(writer) {}
    void begin(const Answer& answer, std::string_view text) override;
    bool add(std::string_view text) override;
    void end() override;

   private:
    TextWriter& writer_;
    std::optional<OutputPipeline> pipeline_;
  };

  // What stands before the next answer, which is now counted.
  std::string separator(const Answer& answer);
  // The stages for `answer`, writing to `take`.
  OutputPipeline pipeline(const Answer& answer, OutputTake take) const;
  void write(std::string_view piece);
  void write_held();

  OutputOptions options_;
  EnvLookup env_;
  const VerboseLog& log_;
  std::ostream& out_;
  std::ostream& err_;
  size_t answers_ = 0;
  // The last answer through the stages, held while the verbose log may
  // still have lines to come before it: what goes before it, and its text.
  std::string held_separator_;
  std::string held_text_;
  bool holding_ = false;
  std::vector<PartialFailure> said_after_;
  Stream stream_{*this};
};

}  // namespace regscope
