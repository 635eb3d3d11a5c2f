#pragma once

// Every --json document a test makes is checked against the schema in the
// repository (doc/regscope-json.schema.json), by python3-jsonschema.

#include <optional>
#include <string>
#include <vector>

namespace regscope::test_support {

// The schema in the repository, whole.
std::string repository_schema();

// None when every document is valid; else the validator's complaints. The
// documents are written to a fresh folder and checked in one run.
// `skipped` is set instead when no validator is installed.
std::optional<std::string> schema_violations(const std::vector<std::string>& documents,
                                             bool& skipped);

}  // namespace regscope::test_support

// Checks the documents, skipping the test when no validator is installed.
#define REGSCOPE_EXPECT_SCHEMA_VALID(documents)                                     \
  do {                                                                              \
    bool regscope_skipped = false;                                                  \
    const auto regscope_violations =                                                \
        ::regscope::test_support::schema_violations((documents), regscope_skipped); \
    if (regscope_skipped) GTEST_SKIP() << "python3-jsonschema is not installed";    \
    EXPECT_EQ(regscope_violations, std::nullopt) << *regscope_violations;           \
  } while (false)
