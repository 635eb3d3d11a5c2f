#pragma once

// Strings that come out of the Markdown parser, made safe to print. The
// answer was neutralised before it reached the parser, but the parser
// decodes character references afterwards ("&#27;" is ESC, "&#155;" an
// 8-bit CSI) and takes text apart (a colour sequence torn by a bracket
// leaves a bare ESC), so each of its strings is neutralised again right
// where it is written out.

#include <string>
#include <string_view>

namespace regscope {

// `parsed` as the neutraliser shows a WHOIS answer: only complete SGR
// sequences survive, every other control is in caret notation. The parser
// has turned every line ending into a line feed, so a carriage return still
// in its strings came from a character reference and is shown as "^M":
// left alone it could overprint the line.
std::string neutralize_parsed(std::string_view parsed);

}  // namespace regscope
