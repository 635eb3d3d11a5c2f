#pragma once

// Failure lines on standard error, written in one way.

#include <iosfwd>
#include <string_view>

#include "log/verbose_log.hpp"
#include "style/text_style.hpp"
#include "text/result.hpp"

namespace regscope {

// In the verbose log, why a failure happened, on a line of its own:
// "Cause: connection refused by 192.0.2.7:43". Nothing when the error
// knows no more than its message.
void log_cause(const VerboseLog& log, const Error& error);

// Writes "HEADLINE: MESSAGE" as one line, the headline in `style`, after
// the cause in the verbose log. A message may quote a host or text that a
// remote answer named, so the line is neutralised as a whole.
void report_failure(std::ostream& err, std::string_view headline, const Error& error,
                    const VerboseLog& log, const TextStyle& style = {});

// Says why standard output could not be written (an errno). A reader that
// closed its end of the pipe (`regscope ... | head -1`) has all it wanted:
// nothing is said then, though the answer was not written out whole.
void report_write_failure(std::ostream& err, int error_number);

}  // namespace regscope
