#pragma once

// --json: a lookup, whichever road it took, as one JSON document on
// standard output: each answer as received, and the fields scripts look
// for with where each was read.
//
// One writer serves every lookup of a run: begin() starts a document of
// the lookup's own, end() writes it whole, and the next begin() starts
// afresh. What a document holds is decided as its events come (the
// protocol and role of each answer, a failure that stands instead of
// answers); how it is laid out on the stream is decided in write() alone.

#include <iosfwd>
#include <optional>
#include <string_view>

#include "fields/json_document.hpp"
#include "log/verbose_log.hpp"
#include "main/lookup_writer.hpp"

namespace regscope {

class JsonWriter final : public LookupWriter {
 public:
  // The document goes to `out`; partial failures to `err`, their causes
  // to the log.
  JsonWriter(const VerboseLog& log, std::ostream& out, std::ostream& err);

  void begin(const ParsedQuery& query) override;
  // Said at once: the document has no place for it.
  void partial_failure(const PartialFailure& failure) override;
  // Moves into the document, whose fields it may add to.
  void answer(Answer answer) override;
  // Said on the error stream, as the text says it; the document then
  // holds the error in place of answers.
  void failed(Failure failure, const Error& error) override;
  // Writes the document of the lookup.
  void end() override;

 private:
  JsonDocument& document(std::string_view protocol);
  void write(const JsonDocument& document);

  const VerboseLog& log_;
  std::ostream& out_;
  std::ostream& err_;
  ParsedQuery query_;
  std::optional<JsonDocument> document_;
};

}  // namespace regscope
