#pragma once

// What the user is told on standard error when something fails, written
// in one way: each kind of failure has its row in one table, which says
// the headline before the message (if any) and its colour. The message is
// the error's, the text a user reads; its cause goes to the verbose log.

#include <iosfwd>
#include <string>
#include <string_view>

#include "log/verbose_log.hpp"
#include "text/result.hpp"

namespace regscope {

enum class Failure {
  Usage,             // the command line, or a setting that cannot be carried out
  Query,             // a lookup failed: nothing to show
  EmptyAnswer,       // the server's answer was empty
  NoServiceKnown,    // neither road knows a service for the TLD
  ReferralFailed,    // the referred server could not be asked; the first answer stands
  RegistrarLeftOut,  // the registrar's RDAP record could not be read; the registry's stands
  DatesLeftOut,      // the WHOIS server asked for the dates RDAP lacks failed; RDAP's stands
  OutputLost,        // standard output could not be written
  Note,              // not a failure: something the user should know before the answer
};

// The headline of a failure's line, before ": " and the message; "{}"
// stands for what failed (a server); empty when the message stands alone.
std::string_view failure_headline(Failure failure);

// The line for `message`, without its line end: "HEADLINE: MESSAGE", or
// the message alone, coloured as the failure's row says. A message may
// quote a host or text that a remote answer named, so the line is
// neutralised as a whole.
std::string failure_line(Failure failure, std::string_view message, std::string_view subject = {});

// In the verbose log, why a failure happened, on a line of its own:
// "Cause: connection refused by 192.0.2.7:43". Nothing when the error
// knows no more than its message.
void log_cause(const VerboseLog& log, const Error& error);

// Writes the failure's line and a line end on `err`, after its cause in
// `log` (a disabled log: the cause is said elsewhere, or not at all).
void report_failure(std::ostream& err, Failure failure, const Error& error,
                    const VerboseLog& log = {}, std::string_view subject = {});

// Says why standard output could not be written (an errno). A reader that
// closed its end of the pipe (`regscope ... | head -1`) has all it wanted:
// nothing is said then, though the answer was not written out whole.
void report_write_failure(std::ostream& err, int error_number);

}  // namespace regscope
