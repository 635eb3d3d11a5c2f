#pragma once

#include <iosfwd>

#include "session/session.hpp"
#include "text/environment.hpp"

namespace regscope {

// The whole program: parse, query, print. Returns the exit status.
int run_regscope(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// What the program takes from its process, given instead by tests that
// run it in process: the environment, whether standard output is a
// terminal, and the clocks, transport and HTTP client of its session.
struct ProcessSetting {
  EnvLookup env;
  bool terminal = false;
  SessionServices services;
};

int run_regscope(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                 const ProcessSetting& process);

}  // namespace regscope
