#pragma once

// The formats a run can write its lookups in, one row each, and which one
// the command line chose. The choice is made here, once: the rest of the
// run asks the row.

#include <iosfwd>
#include <memory>

#include "log/verbose_log.hpp"
#include "main/cli.hpp"
#include "main/lookup_writer.hpp"
#include "text/environment.hpp"

namespace regscope {

// What a writer is made with.
struct WriterSetup {
  const Cli& cli;
  const EnvLookup& env;
  const VerboseLog& log;
  std::ostream& out;
  std::ostream& err;
};

struct OutputFormat {
  // Whether the command line asks for it (the options of the option table
  // that choose it); none for the text, which serves when no other does.
  bool (*chosen)(const Cli& cli);
  // Written for programs: no escape sequence anywhere, failure lines
  // included; the verbose log on standard error, so that standard output
  // holds the output alone; WHOIS answers as their servers write them
  // (the plain exchange, nothing asked to be rendered).
  bool for_programs;
  // Shows the fields found in the answers: a domain's RDAP records that
  // lack the registration or expiration date are completed from the WHOIS
  // answer of the registry that IANA names (registry_dates.hpp). The text
  // shows the records as they are.
  bool completes_dates;
  std::unique_ptr<LookupWriter> (*writer)(const WriterSetup& setup);
};

// The format of the first row the command line chooses, else the text.
const OutputFormat& output_format(const Cli& cli);

}  // namespace regscope
