/*
 * Writes the documents to files in a fresh temporary folder, runs a Python checker over them all
 * in one shell command, and turns its exit status and captured output into the verdict. The folder
 * is removed once the checker has ended, whatever the result.
 */
#include "support/json_schema.hpp"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace regscope::test_support {

namespace {

constexpr int SKIP_STATUS = 77;
constexpr const char* SCHEMA_PATH = REGSCOPE_SOURCE_DIR "/doc/regscope-json.schema.json";

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) {
    // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
    // one and reopens it: it's becomes 'it'\''s'.
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

}  // namespace

std::string repository_schema() {
  std::ifstream file(SCHEMA_PATH, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::optional<std::string> schema_violations(const std::vector<std::string>& documents,
                                             bool& skipped) {
  skipped = false;
  std::string folder_template =
      (std::filesystem::temp_directory_path() / "regscope-json-XXXXXX").string();
  if (!mkdtemp(folder_template.data())) return "cannot make a folder for the documents";
  const std::filesystem::path folder = folder_template;

  std::string command = "python3 " +
                        quoted(REGSCOPE_SOURCE_DIR "/tests/install/json_schema_check.py") + " " +
                        quoted(SCHEMA_PATH);
  for (size_t i = 0; i < documents.size(); ++i) {
    const auto path = folder / ("document-" + std::to_string(i) + ".json");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // checker starts.
    std::ofstream(path, std::ios::binary) << documents[i];
    command += " " + quoted(path.string());
  }
  // popen reads standard output only; this brings error messages into the result too.
  command += " 2>&1";

  std::string output;
  // Stays -1 when popen fails, which does not count as a normal exit below.
  int status = -1;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    status = pclose(pipe);
  }
  std::filesystem::remove_all(folder);
  if (WIFEXITED(status) && WEXITSTATUS(status) == SKIP_STATUS) {
    skipped = true;
    return std::nullopt;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::nullopt;
  return output.empty() ? "the validator did not run" : output;
}

}  // namespace regscope::test_support
