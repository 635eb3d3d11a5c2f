#pragma once

// Domain names to their ASCII form, the one conversion the program makes:
// the query the user typed, a name asked of RDAP, a name a server wrote in
// its answer. UTS #46 non-transitional processing with the IDNA2008 rules,
// through libidn2.

#include <string>
#include <string_view>

#include "text/result.hpp"

namespace regscope {

// The name with every label in its A-label form, lower case ("BÜCHER.de"
// is "xn--bcher-kva.de"); a final dot is kept. A name that is not a valid
// domain name (a forbidden character or hyphen, an invalid "xn--" label, a
// label too long, bytes that are not UTF-8, a NUL) is an error whose
// message is libidn2's reason, in its words.
Result<std::string> to_ascii_domain(std::string_view name);

// The name with every A-label decoded ("xn--pple-43d.com" is "аpple.com",
// with a Cyrillic "а"); an error, with libidn2's reason, when one does not
// decode.
Result<std::string> to_unicode_domain(std::string_view name);

}  // namespace regscope
