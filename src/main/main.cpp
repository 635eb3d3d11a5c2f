#include <unistd.h>

#include <csignal>
#include <exception>
#include <iostream>
#include <new>
#include <string_view>

#include "main/app.hpp"
#include "main/exit_status.hpp"
#include "main/failure_report.hpp"
#include "main/output_file.hpp"

namespace {

void write_error(std::string_view text) {
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
}

// A failed query's line, written without allocating (and so without
// colour): what failed may be memory itself.
int fail_last_resort(std::string_view message) {
  write_error(regscope::failure_headline(regscope::Failure::Query));
  write_error(": ");
  write_error(message);
  write_error("\n");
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
    return fail_last_resort("out of memory");
  } catch (const std::exception&) {
    return fail_last_resort("internal error");
  }
}
