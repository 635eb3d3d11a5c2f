/*
 * Joins headline and message into one string before neutralising, so no part of the line reaches
 * the terminal unchecked; the errno comes as an argument, unaffected by later calls.
 */
#include "main/failure_report.hpp"

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>

#include "text/terminal_safety.hpp"

namespace regscope {

void report_failure(std::ostream& err, std::string_view headline, const Error& error,
                    const TextStyle& style) {
  err << neutralize_controls(styled(headline, style) + ": " + error.message) << '\n';
}

void report_write_failure(std::ostream& err, int error_number) {
  if (error_number != EPIPE) {
    err << "Failed to write output: " << std::strerror(error_number) << '\n';
  }
}

}  // namespace regscope
