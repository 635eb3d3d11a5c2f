/*
 * Checks that the mapping between registries and source names runs back and forth over ALL_RIRS,
 * and that near misses (other case, a suffix, a leading space, the empty string) give no registry.
 */
#include "registry/registry.hpp"

#include <gtest/gtest.h>

namespace regscope {
namespace {

TEST(Registry, NamesRoundTripThroughSourceNames) {
  for (const Rir rir : ALL_RIRS) {
    EXPECT_EQ(rir_from_source_name(rir_source_name(rir)), rir) << rir_identifier(rir);
  }
  EXPECT_EQ(rir_identifier(Rir::Lacnic), "lacnic");
  EXPECT_EQ(rir_source_name(Rir::Afrinic), "AFRINIC");
}

TEST(Registry, OnlyTheExactSourceNamesAreRegistries) {
  for (const char* name : {"RIPE-NONAUTH", "ripe", "RADB", "APNIC-X", " ARIN", "", "TWNIC"}) {
    EXPECT_EQ(rir_from_source_name(name), std::nullopt) << name;
  }
}

}  // namespace
}  // namespace regscope
