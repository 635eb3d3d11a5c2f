#include "main/lookup_writer.hpp"

namespace regscope {

void write_lookup(const ParsedQuery& query, Lookup lookup, LookupWriter& writer) {
  writer.begin(query);
  for (const PartialFailure& failure : lookup.failures) writer.partial_failure(failure);
  for (Answer& answer : lookup.answers) writer.answer(std::move(answer));
  writer.end();
}

void write_failed_lookup(const ParsedQuery& query, Failure failure, const Error& error,
                         LookupWriter& writer) {
  writer.begin(query);
  writer.failed(failure, error);
  writer.end();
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
  return Failure::Query;
}

}  // namespace regscope
