#pragma once

// The temporary file an embedded picture is drawn from. Its name keeps a
// recognisable prefix ("whois_image_" and the process id) but adds a random
// part, and it is created exclusively with mode 0600: a fixed name in a
// world-writable directory would let another local user plant a symbolic
// link there and have us overwrite one of our files.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/environment.hpp"
#include "text/result.hpp"

namespace regscope {

// TMPDIR when it is set and not empty, else "/tmp".
std::string temporary_directory(const EnvLookup& env);

// Owns the file: it is deleted when this object goes (a failure to delete is
// ignored), and by any signal before it ends the process (see
// signal_cleanup.hpp). Move-only.
class TemporaryImageFile {
 public:
  // Writes `bytes` to a new file "<directory>/whois_image_<pid>_<random>.<extension>".
  static Result<TemporaryImageFile> create(std::string_view directory, std::string_view extension,
                                           const std::vector<uint8_t>& bytes);

  TemporaryImageFile(TemporaryImageFile&& other) noexcept;
  TemporaryImageFile& operator=(TemporaryImageFile&& other) noexcept;
  TemporaryImageFile(const TemporaryImageFile&) = delete;
  TemporaryImageFile& operator=(const TemporaryImageFile&) = delete;
  ~TemporaryImageFile();

  const std::string& path() const { return path_; }

 private:
  explicit TemporaryImageFile(std::string path) : path_(std::move(path)) {}
  void remove();

  std::string path_;  // empty once moved from
};

}  // namespace regscope
