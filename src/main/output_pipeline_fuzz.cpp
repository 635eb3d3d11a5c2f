// Any answer a server may send (valid UTF-8: the transport refuses the
// rest) through every output stage, with colour and Markdown on.
// Besides the sanitizers, it checks that no control sequence of the answer
// other than colour survives into what we print.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "main/cli.hpp"
#include "main/output_pipeline.hpp"
#include "style/color_switch.hpp"
#include "text/terminal_safety.hpp"
#include "text/text.hpp"

using namespace regscope;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the options, the rest is the answer.
  const uint8_t flags = data[0];
  const std::string answer(reinterpret_cast<const char*>(data + 1), size - 1);
  if (!is_valid_utf8(answer)) return 0;

  static ScopedStyleSettings colour({true, true});
  Cli cli;
  cli.domain = "fuzz";
  cli.markdown = (flags & 1) != 0;
  cli.mtf = (flags & 2) != 0;
  cli.no_hyperlinks = (flags & 4) != 0;
  cli.no_server_color = (flags & 8) != 0;
  cli.no_color = (flags & 16) != 0;

  std::ostringstream terminal;
  const WhoisReply reply{answer, WhoisServer::custom("fuzz", 43), (flags & 32) != 0};
  const std::string printed = run_output_pipeline(
      reply, cli, VerboseLog(), terminal, [](const char*) { return std::optional<std::string>(); });

  // Our own sequences are colours and links; with both out of the way the
  // printed text must hold nothing a terminal would obey.
  if (cli.no_color && cli.no_hyperlinks && !cli.markdown &&
      neutralize_controls(printed) != printed) {
    std::abort();
  }
  return 0;
}
