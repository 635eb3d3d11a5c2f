#pragma once

// The folder where a run leaves what the next run may reuse (server
// referrals, bootstrap files). Everything in it is a hint: whatever cannot
// be read, is not ours, or could have been planted by someone else counts
// as missing, and a write that fails only means the next run asks again.

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "text/environment.hpp"

namespace regscope {

class CacheFolder {
 public:
  // $XDG_CACHE_HOME/regscope when XDG_CACHE_HOME is an absolute path, else
  // $HOME/.cache/regscope (HOME absolute too); missing folders on the way
  // are created 0700. None when it cannot be had or is not safe: the folder
  // itself a symlink, not a directory, owned by another user, or open to
  // group or others.
  static std::optional<CacheFolder> open(const EnvLookup& env);

  // The folder at `path` itself, on the same terms as open().
  static std::optional<CacheFolder> open_at(const std::string& path);

  // A file's content; none when the name is not a plain file name of ours,
  // or the file is missing, unreadable, not a regular file, a symlink, owned
  // by another user, writable by group or others, or over `max_bytes`.
  std::optional<std::string> read(std::string_view name, size_t max_bytes) const;

  // Replaces the file atomically: a private temporary file in the folder
  // (0600) is written, then renamed over `name`, so a reader sees the old
  // content or the new, never a part. False on any failure. The write
  // holds the folder's lock, and with it removes the temporary files that
  // writers killed half-way left behind (those of a process that is gone,
  // and those naming none that nobody changed for ten minutes).
  bool write(std::string_view name, std::string_view content) const;

  // Reads the file (as read() does, none when it cannot be had), makes its
  // new content with `change` and writes that, all under the folder's
  // lock: runs that update the same file at once each take in what the
  // others wrote, and none is lost. False when the write fails.
  bool update(std::string_view name, size_t max_bytes,
              const std::function<std::string(std::optional<std::string>)>& change) const;

  const std::string& path() const { return path_; }

  // File names of the folder: letters, digits, '.', '_' and '-', not
  // starting with '.' (the temporary files do), at most 64 bytes.
  static bool valid_name(std::string_view name);

  // The process that writes the temporary file `name`,
  // ".NAME.PID.XXXXXXXXXXXXXXXX" (NAME a valid name, X a hex digit); 0 for
  // ".NAME.XXXXXXXXXXXXXXXX", which names none; none for any other name.
  static std::optional<pid_t> temporary_file_writer(std::string_view name);

 private:
  class Directory;
  class Lock;
  // write() once the lock is taken (or could not be).
  bool write_locked(std::string_view name, std::string_view content) const;
  CacheFolder(std::string path, std::shared_ptr<const Directory> directory)
      : path_(std::move(path)), directory_(std::move(directory)) {}

  std::string path_;
  // Opened once: every file is reached from this descriptor, so a folder
  // renamed or replaced after the checks is not followed.
  std::shared_ptr<const Directory> directory_;
};

}  // namespace regscope
