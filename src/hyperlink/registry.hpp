#pragma once

// The five regional Internet registries whose answers we link, the names
// their objects carry in "source:" lines, and their web query pages.

#include <array>
#include <optional>
#include <string_view>

namespace regscope {

enum class Rir { Ripe, Arin, Apnic, Lacnic, Afrinic };

// Every registry, in the order in which banner phrases are tested.
inline constexpr std::array<Rir, 5> ALL_RIRS = {Rir::Ripe, Rir::Arin, Rir::Apnic, Rir::Lacnic,
                                                Rir::Afrinic};

// The lower-case identifier: "ripe", "arin", "apnic", "lacnic", "afrinic".
std::string_view rir_identifier(Rir rir);

// The upper-case name of "source:" lines: "RIPE", "ARIN", ...
std::string_view rir_source_name(Rir rir);

// A registry's web query page: a path on its web host and the query key
// that takes the object's name.
struct QueryPage {
  std::string_view path;
  std::string_view key;
};
QueryPage rir_query_page(Rir rir);

// The registry whose source name is exactly `name`; none for anything else,
// including suffixed names such as "RIPE-NONAUTH".
std::optional<Rir> rir_from_source_name(std::string_view name);

}  // namespace regscope
