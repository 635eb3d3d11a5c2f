#pragma once

// An RDAP answer's body read as the lookup keeps it: parsed within the
// bounds every server's JSON is read in, told to be an RDAP object of a
// class, with the links that lead to more of the object.

#include <cstddef>
#include <string>
#include <string_view>

#include "lookup/lookup.hpp"
#include "text/result.hpp"

namespace regscope {

// Reads the body served at `url`. An answer that names no
// "objectClassName" is read as `asked_class`, the class that was asked
// for, unless it is an error answer (RFC 9083, 6); JSON that does not
// parse, or is not an object with a class either way, is an error
// ("Invalid RDAP answer"; the cause says which). `readable_after`: the
// room after the body in its buffer, which lets a large one be parsed
// where it is (json/bounded_json.hpp).
Result<RdapAnswer> read_rdap_answer(std::string_view body, std::string url,
                                    std::string_view asked_class = {}, size_t readable_after = 0);

}  // namespace regscope
