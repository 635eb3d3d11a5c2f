#include <unistd.h>

#include <csignal>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>

#include "main/app.hpp"
#include "main/exit_status.hpp"
#include "main/output_file.hpp"

namespace {

// Written without allocating: what failed may be memory itself.
int fail_last_resort(const char* message) {
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message, std::strlen(message));
  return regscope::EXIT_FAILURE_STATUS;
}

}  // namespace

int main(int argc, char** argv) {
  // A closed pipe on standard output is an ordinary write error, not a
  // silent death by SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  std::ios::sync_with_stdio(false);
  // Failures are error values; should one still be thrown (memory running
  // out in a stage), it ends the run as a failed query, not as an abort.
  try {
    regscope::OutputFileBuffer standard_output(STDOUT_FILENO);
    std::ostream out(&standard_output);
    return regscope::run_regscope(argc, argv, out, std::cerr);
  } catch (const std::bad_alloc&) {
    return fail_last_resort("Query failed: out of memory\n");
  } catch (const std::exception&) {
    return fail_last_resort("Query failed: internal error\n");
  }
}
