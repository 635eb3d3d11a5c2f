#pragma once

// Helpers shared by the tests of this module.

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "markdown/image_display.hpp"

namespace regscope::testing {

// A 4 x 4 PNG, red on top, blue below (made with Python's zlib and struct).
inline constexpr const char* TINY_PNG_BASE64 =
    "iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAAFElEQVR4nGP4z8AARwwoHDQuggMAnqMP8dxMDd4AAAAA"
    "SUVORK5CYII=";

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const std::string& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

// A fresh directory of its own for one test, removed with what it holds.
class PrivateDirectory {
 public:
  PrivateDirectory() {
    std::string pattern = "/tmp/regscope_test_XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~PrivateDirectory() {
    for (const auto& name : entries()) {
      const std::string entry = path_ + "/" + name;
      if (::unlink(entry.c_str()) != 0) ::rmdir(entry.c_str());
    }
    ::rmdir(path_.c_str());
  }
  PrivateDirectory(const PrivateDirectory&) = delete;
  PrivateDirectory& operator=(const PrivateDirectory&) = delete;

  const std::string& path() const { return path_; }

  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(path_.c_str())) {
      while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
      }
      ::closedir(dir);
    }
    return names;
  }

 private:
  std::string path_;
};

// Records every file it is asked to draw, as it was at that moment.
class FakeImageDisplay : public ImageDisplay {
 public:
  struct Call {
    std::string path;
    bool existed = false;
    std::string content;
    unsigned mode = 0;
  };

  explicit FakeImageDisplay(bool succeed) : succeed_(succeed) {}

  Result<void> display_image_file(const std::string& path) override {
    Call call;
    call.path = path;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
      call.existed = true;
      call.mode = info.st_mode & 07777;
      call.content = read_file(path);
    }
    calls.push_back(call);
    if (succeed_) return {};
    return Error{"Cannot draw", "fake"};
  }

  std::vector<Call> calls;

 private:
  bool succeed_;
};

}  // namespace regscope::testing
