#pragma once

// The printing end of the WHOIS road: the answers of a lookup through the
// output stages and onto standard output.

#include <iosfwd>

#include "log/verbose_log.hpp"
#include "main/output_pipeline.hpp"
#include "text/environment.hpp"
#include "whois/whois_lookup.hpp"

namespace regscope {

// Prints the final answer; when a referral was followed, then a "% Referred
// to" line and the referred server's answer. Both go through the stages
// before either is printed, so the verbose log comes first. A referral that
// failed is reported on `err` after the answer: the user has one.
void print_whois_result(WhoisResult result, const OutputOptions& options, const VerboseLog& log,
                        std::ostream& out, std::ostream& err, const EnvLookup& env);

}  // namespace regscope
