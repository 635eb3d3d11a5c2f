#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "log/verbose_log.hpp"
#include "markdown/terminal_image.hpp"
#include "text/environment.hpp"

namespace regscope {

// What the user asked of the output stages.
struct OutputOptions {
  bool markdown = false;  // render a Markdown answer
  bool images = false;    // and the pictures in it
  bool no_hyperlinks = false;
  bool hide_legal = false;  // drop the answer's legal notices
  bool no_color = false;
  bool no_server_color = false;  // colour on the client even when the server coloured
  bool mtf = false;              // the MTF flag scheme
  TerminalSize terminal = {};    // where the text goes: the room for pictures

  // The stages for a text that is never Markdown and never coloured by its
  // server, such as an RDAP answer: neutralising, links and client colours.
  OutputOptions plain_text() const;
};

// Where the pipeline hands what is to be printed, in order, in pieces of
// about OUTPUT_PIECE_BYTES: the caller writes each out (or keeps it) and
// need never hold the whole output.
using OutputTake = std::function<void(std::string_view piece)>;
inline constexpr size_t OUTPUT_PIECE_BYTES = size_t{1} << 20;

// An answer's text through the output stages: its controls made visible
// and its legal notices dropped on request, then the Markdown, hyperlink
// and colour stages, with a reset at the end when the answer left colours
// or attributes set; pictures are drawn where they stand. `color_applied`:
// the server coloured the text itself. `env` is the environment the stages
// may consult.
//
// The text comes in one of two ways. Whole (write): every stage sees all
// of it, as a text held in memory. Streamed (add, then finish): in pieces
// of any size as it arrives, each stage holding only what it must look
// ahead over: the line being cut, the framing lines before a legal notice
// (LEGAL_FRAME_LINES at most), the lines before a registry is known
// (StreamedLinks::LOOKAHEAD_BYTES at most), and all of it when Markdown
// may be rendered, which is told and rendered by the whole text. Within
// those bounds both ways print the same bytes.
class OutputPipeline {
 public:
  // `neutralized`: the text is made safe already (only the tests of the
  // later stages give one).
  OutputPipeline(bool color_applied, const OutputOptions& options, const VerboseLog& log,
                 const EnvLookup& env, OutputTake take, bool neutralized = false);
  ~OutputPipeline();
  OutputPipeline(OutputPipeline&&) noexcept;
  OutputPipeline& operator=(OutputPipeline&&) noexcept;

  // The whole answer, taken over: a stage with nothing to change hands it
  // on instead of copying it. The pipeline is then spent.
  void write(std::string answer);

  // The next bytes of a streamed answer, cut anywhere.
  void add(std::string_view bytes);
  // The streamed answer is complete: what the stages still hold is
  // written, then the verbose lines of the stages.
  void finish();

 private:
  class Stages;
  std::unique_ptr<Stages> stages_;
  std::string partial_line_;
};

// The whole answer through the pipeline, returned as one text.
std::string run_output_pipeline(std::string answer, bool color_applied,
                                const OutputOptions& options, const VerboseLog& log,
                                const EnvLookup& env);

}  // namespace regscope
