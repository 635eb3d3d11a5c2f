#pragma once

// How answers say that the queried object is not there: the phrases of
// registries and regional registries as data, in lower case, each looked
// for as a substring of the lower-cased answer.

#include <array>
#include <string_view>

namespace regscope {

// What registries and the regional registries answer for an object they do
// not hold. They are also what tells the RADB fallback that an address's
// answer carries no data.
inline constexpr std::array<std::string_view, 11> NO_DATA_PHRASES = {
    "no found",
    "no match",
    "not found",
    "no data found",
    "no entries found",
    "no records found",
    "no such domain",
    "no whois server is known",
    "object does not exist",
    "%error: no objects found",
    "% no objects found",
};

// Further words of domain registries for a name that nobody holds. They
// say "no" only of an answer that gives no field of the object: the same
// words may stand in the terms of use of an answer that holds it.
inline constexpr std::array<std::string_view, 15> UNREGISTERED_PHRASES = {
    "returned 0 objects",
    "object_not_found",
    "not registered",
    "not been registered",
    "no matching record",
    "no information available",
    "no data was found",
    "nothing found",
    "does not exist",
    "is free",
    "is available for registration",
    "available for registration",
    "no existe",
    "no se encuentra registrado",
    "no object found",
};

// Statuses of a name that nobody holds ("Status: free").
inline constexpr std::array<std::string_view, 4> FREE_STATUSES = {"free", "available",
                                                                  "not registered", "no object"};

// Whether a WHOIS answer says that it does not hold the object: one of the
// phrases above, in the first part of the answer where such words stand.
bool says_not_found(std::string_view answer);

}  // namespace regscope
