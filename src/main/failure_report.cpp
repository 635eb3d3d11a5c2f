#include "main/failure_report.hpp"

#include <cerrno>
#include <cstring>
#include <ostream>

#include "style/text_style.hpp"
#include "text/terminal_safety.hpp"

namespace regscope {
namespace {

struct FailureRow {
  Failure failure;
  std::string_view headline;
  TextStyle style;  // of the headline, or of the message said alone
};

const TextStyle ALARM = TextStyle::fg(AnsiColor::BrightRed);

const FailureRow FAILURE_ROWS[] = {
    {Failure::Usage, "error", {}},
    {Failure::Query, "Query failed", ALARM},
    {Failure::EmptyAnswer, "", ALARM},
    {Failure::NoServiceKnown, "", ALARM},
    {Failure::ReferralFailed, "Referral to {} failed", {}},
    {Failure::RegistrarLeftOut, "The registrar's RDAP record is not shown", {}},
    {Failure::DatesLeftOut, "Asking {} for the dates RDAP lacks failed", {}},
    {Failure::OutputLost, "Failed to write output", {}},
    {Failure::Note, "Note", {}},
};

const FailureRow& row_of(Failure failure) {
  for (const FailureRow& row : FAILURE_ROWS) {
    if (row.failure == failure) return row;
  }
  return FAILURE_ROWS[0];
}

}  // namespace

std::string_view failure_headline(Failure failure) {
  return row_of(failure).headline;
}

std::string failure_line(Failure failure, std::string_view message, std::string_view subject) {
  const FailureRow& row = row_of(failure);
  if (row.headline.empty()) return neutralize_controls(styled(message, row.style));
  std::string headline(row.headline);
  if (const size_t at = headline.find("{}"); at != std::string::npos) {
    headline.replace(at, 2, subject);
  }
  return neutralize_controls(styled(headline, row.style) + ": " + std::string(message));
}

void log_cause(const VerboseLog& log, const Error& error) {
  if (error.cause.empty() || error.cause == error.message) return;
  log.line("Cause: " + error.cause);
}

void report_failure(std::ostream& err, Failure failure, const Error& error, const VerboseLog& log,
                    std::string_view subject) {
  log_cause(log, error);
  err << failure_line(failure, error.message, subject) << '\n';
}

void report_write_failure(std::ostream& err, int error_number) {
  if (error_number == EPIPE) return;
  err << failure_line(Failure::OutputLost, std::strerror(error_number)) << '\n';
}

}  // namespace regscope
