#pragma once

// --batch: every object of a list looked up in one run. One session
// serves them all; lookups to different servers run at once on worker
// threads, each server at its own pace (the gate); each object's output is
// made whole in a buffer of its own, through the same writers as a run of
// one lookup, and written in list order: in text, after a "% Query:" line,
// with a blank line between objects; with --json, one document a line
// (JSON Lines), a failure as an error document. Ctrl-C stops the run:
// nothing more starts, lookups under way are abandoned, and every line
// already written is whole.

#include <iosfwd>

#include "main/app.hpp"
#include "main/cli.hpp"
#include "main/output_format.hpp"
#include "whois/builtin_servers.hpp"

namespace regscope {

// The "% Query: OBJECT" line before each object's text output.
inline constexpr const char* BATCH_QUERY_PREFIX = "% Query: ";

// Runs the list that `cli.batch` names; returns the exit status: 0 when
// every object got an answer (found or not), 1 when any failed, 2 when the
// run itself cannot be made (the list or the file to resume cannot be
// read, a proxy setting is wrong), EXIT_INTERRUPTED after Ctrl-C.
int run_batch(const Cli& cli, const BuiltinServers& servers, const OutputFormat& format,
              const ProcessSetting& process, std::ostream& out, std::ostream& err);

}  // namespace regscope
