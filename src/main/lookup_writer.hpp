#pragma once

// The output of a run: one writer per format, taking what a lookup found
// event by event, as a renderer takes a document. Which writer serves the
// run is decided once, in main (output_format.hpp).

#include "lookup/lookup.hpp"
#include "main/failure_report.hpp"
#include "query/parsed_query.hpp"

namespace regscope {

class LookupWriter {
 public:
  virtual ~LookupWriter() = default;

  // A lookup of `query` starts.
  virtual void begin(const ParsedQuery& query) = 0;
  // Part of the lookup failed while its answers stand. Told before the
  // answers, so that a writer may say it at once or keep it for after them.
  virtual void partial_failure(const PartialFailure& failure) = 0;
  // The next answer, handed over: a large one is held once.
  virtual void answer(Answer answer) = 0;
  // The lookup found nothing to show, as `failure` says and `error` tells
  // (its kind for a writer that branches, its message for the user). It
  // comes instead of answers and partial failures.
  virtual void failed(Failure failure, const Error& error) = 0;
  // The lookup is complete: whatever is still held is written.
  virtual void end() = 0;

  // Where the lookup may hand a large WHOIS answer as it arrives, between
  // begin and the answers (which then name it as streamed); none for a
  // writer that takes every answer whole.
  virtual AnswerStream* answer_stream() { return nullptr; }
};

// Hands what the lookup found to `writer`, after its begin: the partial
// failures, the answers in their order, end.
void write_found(Lookup lookup, LookupWriter& writer);

// Tells `writer`, after its begin, that the lookup failed: failed, end.
void write_failure(Failure failure, const Error& error, LookupWriter& writer);

// Both with the begin of the lookup of `query` first.
void write_lookup(const ParsedQuery& query, Lookup lookup, LookupWriter& writer);
void write_failed_lookup(const ParsedQuery& query, Failure failure, const Error& error,
                         LookupWriter& writer);

// How a partial failure is said (failure_report.hpp).
Failure failure_of(PartialFailure::Kind kind);

}  // namespace regscope
