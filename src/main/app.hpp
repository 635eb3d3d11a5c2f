#pragma once

#include <iosfwd>

namespace regscope {

// The whole program: parse, query, print. Returns the exit status.
int run_regscope(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace regscope
