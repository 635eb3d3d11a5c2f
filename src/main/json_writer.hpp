#pragma once

// --json: a lookup, whichever road it took, as one JSON document on
// standard output: each answer as received, and the fields scripts look
// for with where each was read.

#include <iosfwd>
#include <optional>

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
  // Writes the document.
  void end() override;

 private:
  JsonDocument& document(const char* protocol);

  const VerboseLog& log_;
  std::ostream& out_;
  std::ostream& err_;
  ParsedQuery query_;
  std::optional<JsonDocument> document_;
};

}  // namespace regscope
