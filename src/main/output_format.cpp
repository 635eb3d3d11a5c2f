/*
 * Picks the writer for a run's lookups: output_format tries the table's rows in order, and the
 * caller makes the writer through the function pointer of the row it gets.
 */
#include "main/output_format.hpp"

#include <unistd.h>

#include "main/cli_settings.hpp"
#include "main/json_writer.hpp"
#include "main/text_writer.hpp"

namespace regscope {
namespace {

std::unique_ptr<LookupWriter> text_writer(const WriterSetup& setup) {
  OutputOptions options = output_options(setup.cli);
  // Pictures are fitted to the terminal that the answer is printed on.
  if (setup.cli.markdown && setup.cli.images) {
    options.terminal = measure_terminal(STDOUT_FILENO, setup.env);
  }
  return std::make_unique<TextWriter>(options, setup.env, setup.log, setup.out, setup.err);
}

std::unique_ptr<LookupWriter> json_writer(const WriterSetup& setup) {
  return std::make_unique<JsonWriter>(setup.log, setup.out, setup.err);
}

// The text row must stay last: its null `chosen` matches any command line, so a row after it would
// not be reached.
const OutputFormat OUTPUT_FORMATS[] = {
    {[](const Cli& cli) { return cli.json; }, true, true, json_writer},
    {nullptr, false, false, text_writer},
};

}  // namespace

const OutputFormat& output_format(const Cli& cli) {
  for (const OutputFormat& format : OUTPUT_FORMATS) {
    if (!format.chosen || format.chosen(cli)) return format;
  }
  // Reached only if no row matched, which the null `chosen` above rules out.
  return OUTPUT_FORMATS[std::size(OUTPUT_FORMATS) - 1];
}

}  // namespace regscope
