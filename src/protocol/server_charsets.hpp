#pragma once

// The character set of answers that are not UTF-8. Most servers that send
// such answers use Latin-1, read as browsers read it (Windows-1252); a few
// are known to use another single-byte set.

#include <string_view>

namespace regscope {

inline constexpr std::string_view DEFAULT_ANSWER_CHARSET = "windows-1252";

struct ServerCharset {
  std::string_view host;     // lower case, without a final dot
  std::string_view charset;  // an ICU converter name
};

inline constexpr ServerCharset SERVER_CHARSETS[] = {
    {"whois.nic.tr", "windows-1254"},
    {"whois.trabis.gov.tr", "windows-1254"},
};

// The character set to decode `host`'s non-UTF-8 answers from; host names
// compare without regard to ASCII letter case or a final dot.
std::string_view answer_charset(std::string_view host);

}  // namespace regscope
