#include <csignal>
#include <iostream>

#include "main/app.hpp"

int main(int argc, char** argv) {
  // A closed pipe on standard output is an ordinary write error, not a
  // silent death by SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  std::ios::sync_with_stdio(false);
  return regscope::run_regscope(argc, argv, std::cout, std::cerr);
}
