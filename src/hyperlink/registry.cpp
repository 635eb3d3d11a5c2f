#include "hyperlink/registry.hpp"

namespace regscope {
namespace {

struct RirNames {
  Rir rir;
  std::string_view identifier;
  std::string_view source_name;
};

constexpr RirNames RIR_NAMES[] = {
    {Rir::Ripe, "ripe", "RIPE"},          {Rir::Arin, "arin", "ARIN"},
    {Rir::Apnic, "apnic", "APNIC"},       {Rir::Lacnic, "lacnic", "LACNIC"},
    {Rir::Afrinic, "afrinic", "AFRINIC"},
};

const RirNames& names_of(Rir rir) {
  for (const auto& names : RIR_NAMES) {
    if (names.rir == rir) return names;
  }
  return RIR_NAMES[0];  // unreachable: every enumerator has a row
}

}  // namespace

std::string_view rir_identifier(Rir rir) {
  return names_of(rir).identifier;
}

std::string_view rir_source_name(Rir rir) {
  return names_of(rir).source_name;
}

std::optional<Rir> rir_from_source_name(std::string_view name) {
  for (const auto& names : RIR_NAMES) {
    if (names.source_name == name) return names.rir;
  }
  return std::nullopt;
}

}  // namespace regscope
