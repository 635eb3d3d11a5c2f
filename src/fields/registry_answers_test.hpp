#pragma once

// Registries' answers cut down to the lines that matter, and the fields
// they must give: the cases of the registry format tables.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "fields/whois_fields.hpp"

namespace regscope::test_support {

struct RegistryAnswer {
  const char* registry;
  const char* query;
  const char* text;
  // The members expected; null for a member that must be absent. Others
  // may be there too.
  const char* fields;
};

inline void expect_fields(const RegistryAnswer& answer) {
  using nlohmann::json;
  const json found = whois_fields(answer.text, ObjectKind::Domain, 0, answer.query).fields;
  const json expected = json::parse(answer.fields);
  for (const auto& [name, value] : expected.items()) {
    if (value.is_null()) {
      EXPECT_FALSE(found.contains(name))
          << answer.registry << ": " << name << " = " << found.value(name, json());
    } else {
      EXPECT_EQ(found.value(name, json()), value) << answer.registry << ": " << name;
    }
  }
}

}  // namespace regscope::test_support
