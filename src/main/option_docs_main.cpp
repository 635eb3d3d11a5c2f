// Writes the manual page and the shell completions from the option table;
// the build runs it:
//
//   regscope_docs MANUAL_TEMPLATE OUTPUT_DIR
//
// writes OUTPUT_DIR/regscope.1 and OUTPUT_DIR/completions/ (regscope.bash,
// _regscope, regscope.fish).

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "main/cli.hpp"
#include "main/option_docs.hpp"
#include "whois/builtin_servers.hpp"

namespace {

namespace fs = std::filesystem;

// Written beside and renamed into place, so a failed run leaves no half
// file that the build would take as done.
bool write_file(const fs::path& path, const std::string& text) {
  const fs::path temporary = path.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
      std::cerr << "regscope_docs: cannot write " << temporary << "\n";
      return false;
    }
  }
  std::error_code error;
  fs::rename(temporary, path, error);
  if (error) std::cerr << "regscope_docs: cannot write " << path << ": " << error.message() << "\n";
  return !error;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: regscope_docs MANUAL_TEMPLATE OUTPUT_DIR\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::ostringstream manual_template;
  manual_template << in.rdbuf();
  if (!in) {
    std::cerr << "regscope_docs: cannot read " << argv[1] << "\n";
    return 1;
  }
  // The help texts name the default hosts, whatever this build's
  // environment says.
  const regscope::BuiltinServers servers = regscope::BuiltinServers::from_environment(
      [](const char*) { return std::optional<std::string>(); });
  const auto manual = regscope::manual_page(manual_template.str(), regscope::OPTION_TABLE);
  if (!manual) {
    std::cerr << "regscope_docs: " << manual.error().message << ": " << manual.error().cause
              << "\n";
    return 1;
  }

  const fs::path output(argv[2]);
  std::error_code error;
  fs::create_directories(output / "completions", error);
  const bool written = !error && write_file(output / "regscope.1", manual.value()) &&
                       write_file(output / "completions" / "regscope.bash",
                                  regscope::bash_completion(regscope::OPTION_TABLE)) &&
                       write_file(output / "completions" / "_regscope",
                                  regscope::zsh_completion(regscope::OPTION_TABLE, servers)) &&
                       write_file(output / "completions" / "regscope.fish",
                                  regscope::fish_completion(regscope::OPTION_TABLE, servers));
  return written ? 0 : 1;
}
