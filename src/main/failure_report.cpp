#include "main/failure_report.hpp"

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>

#include "text/terminal_safety.hpp"

namespace regscope {

void log_cause(const VerboseLog& log, const Error& error) {
  if (error.cause.empty() || error.cause == error.message) return;
  log.line("Cause: " + error.cause);
}

void report_failure(std::ostream& err, std::string_view headline, const Error& error,
                    const VerboseLog& log, const TextStyle& style) {
  log_cause(log, error);
  err << neutralize_controls(styled(headline, style) + ": " + error.message) << '\n';
}

void report_write_failure(std::ostream& err, int error_number) {
  if (error_number != EPIPE) {
    err << "Failed to write output: " << std::strerror(error_number) << '\n';
  }
}

}  // namespace regscope
