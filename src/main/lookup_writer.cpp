/*
 * Drives a writer through the events of one lookup in a fixed order: begin, then either the
 * partial failures followed by the answers or a single failure in their place, and end last on
 * both paths.
 */
#include "main/lookup_writer.hpp"

namespace regscope {

void write_found(Lookup lookup, LookupWriter& writer) {
  for (const PartialFailure& failure : lookup.failures) writer.partial_failure(failure);
  // The lookup was taken by value, so its answers can be moved out.
  for (Answer& answer : lookup.answers) writer.answer(std::move(answer));
  writer.end();
}

void write_failure(Failure failure, const Error& error, LookupWriter& writer) {
  writer.failed(failure, error);
  writer.end();
}

void write_lookup(const ParsedQuery& query, Lookup lookup, LookupWriter& writer) {
  writer.begin(query);
  write_found(std::move(lookup), writer);
}

void write_failed_lookup(const ParsedQuery& query, Failure failure, const Error& error,
                         LookupWriter& writer) {
  writer.begin(query);
  write_failure(failure, error, writer);
}

Failure failure_of(PartialFailure::Kind kind) {
  switch (kind) {
    case PartialFailure::Kind::ReferralFailed:
      return Failure::ReferralFailed;
    case PartialFailure::Kind::RegistrarLeftOut:
      return Failure::RegistrarLeftOut;
    case PartialFailure::Kind::DatesLeftOut:
      return Failure::DatesLeftOut;
  }
  // Reached only by a kind without a case above.
  return Failure::Query;
}

}  // namespace regscope
