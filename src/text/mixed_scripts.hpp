#pragma once

// Names that mix scripts within one label, as a homograph does ("аpple"
// with a Cyrillic "а"), by ICU's spoof checker: a label passes when it is
// written in one script, or in one of the combinations a language writes
// (Latin with Han and Japanese kana, with Han and Bopomofo, with Han and
// Hangul), UTS #39's "highly restrictive" level.

#include <string>
#include <string_view>
#include <vector>

namespace regscope {

// The scripts that the labels of `name` (UTF-8, labels between dots) mix,
// for the labels that mix them: by ICU's English names ("Latin",
// "Cyrillic"), those with the most letters first, then in the order they
// appear. Empty when no label mixes scripts, and for text that is not
// UTF-8.
std::vector<std::string> mixed_scripts(std::string_view name);

}  // namespace regscope
