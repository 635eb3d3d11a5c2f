#pragma once

// The statuses the program exits with, and the only ones: scripts tell a
// lookup that failed from a command line that was wrong.

namespace regscope {

inline constexpr int EXIT_OK = 0;
// The lookup failed, or its output could not be written.
inline constexpr int EXIT_FAILURE_STATUS = 1;
// A wrong option, or a query no server can read.
inline constexpr int EXIT_USAGE = 2;
// A batch run stopped by Ctrl-C (128 + SIGINT, as a shell reports it).
inline constexpr int EXIT_INTERRUPTED = 130;

}  // namespace regscope
