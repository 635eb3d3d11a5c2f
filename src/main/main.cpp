#include <unistd.h>

#include <csignal>
#include <iostream>

#include "main/app.hpp"
#include "main/output_file.hpp"

int main(int argc, char** argv) {
  // A closed pipe on standard output is an ordinary write error, not a
  // silent death by SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  std::ios::sync_with_stdio(false);
  regscope::OutputFileBuffer standard_output(STDOUT_FILENO);
  std::ostream out(&standard_output);
  return regscope::run_regscope(argc, argv, out, std::cerr);
}
