#pragma once

// The text of a lookup for a person at a terminal: each answer through the
// output stages (an RDAP answer first written as WHOIS-style text), one
// after the other, a referred server's answer after a "% Referred to" line,
// a registrar's record after a blank line.

#include <iosfwd>
#include <string>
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
  // Goes through the stages now and is written at once; with the verbose
  // log on, only when the next answer has been through them too, so that
  // every stage's verbose line comes before the output.
  void answer(Answer answer) override;
  // Said on the error stream, its cause first in the log.
  void failed(Failure failure, const Error& error) override;
  void end() override;

 private:
  std::string render(Answer answer) const;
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
};

}  // namespace regscope
