/*
 * Runs one indented document through the one-line form, first whole and then in pieces, and
 * expects the same line each time.
 */
#include "json/json_lines.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace regscope {
namespace {

// An indented document as the writers make it: line breaks only between
// tokens, and inside strings only as escapes.
const char* const INDENTED =
    "{\n"
    "  \"query\": \"a  b.example\",\n"
    "  \"answers\": [\n"
    "    {\n"
    "      \"text\": \"line one\\n    indented line\\n\",\n"
    "      \"rdap\": {\"a\": [1, 2]}\n"
    "    }\n"
    "  ],\n"
    "  \"fields\": {}\n"
    "}\n";

TEST(JsonLines, ADocumentLosesItsLineBreaksAndIndentationAndNothingElse) {
  const std::string line = one_json_line(INDENTED);
  // The double space in "a  b.example" and the four spaces after the escaped `\n` must survive,
  // since both stand inside strings; only real line breaks start the dropping.
  EXPECT_EQ(line,
            "{\"query\": \"a  b.example\",\"answers\": [{\"text\": \"line one\\n    indented "
            "line\\n\",\"rdap\": {\"a\": [1, 2]}}],\"fields\": {}}");
  EXPECT_EQ(nlohmann::json::parse(line), nlohmann::json::parse(INDENTED));
}

TEST(JsonLines, PiecesOfAnySizeGiveTheSameLine) {
  const std::string whole = one_json_line(INDENTED);
  const std::string text = INDENTED;
  // A piece of one byte parts each line break from its indentation, so the buffer has to remember
  // between writes that a line has begun.
  for (size_t piece : {1, 2, 3, 7, 64}) {
    std::ostringstream out;
    JsonLineBuffer line(*out.rdbuf());
    std::ostream stream(&line);
    for (size_t at = 0; at < text.size(); at += piece) stream << text.substr(at, piece);
    stream.flush();
    EXPECT_EQ(out.str(), whole) << piece;
  }
}

}  // namespace
}  // namespace regscope
