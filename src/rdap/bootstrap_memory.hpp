#pragma once

// The bootstrap files of a run, each had once, by whichever lookup first
// needs it: the lookups of a batch run ask for them from many threads at
// once, and none fetches, or reads and parses, what another already has.
// A load that fails is not kept: the next lookup tries again.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "rdap/bootstrap_cache.hpp"
#include "text/result.hpp"

namespace regscope {

class BootstrapMemory {
 public:
  using Load = std::function<Result<BootstrapRegistry>()>;

  // The file at `url`: as had earlier in the run, else by `load`, which a
  // lookup that asks meanwhile waits for.
  Result<std::shared_ptr<const BootstrapRegistry>> get(const std::string& url, const Load& load);

  // The file at `url` if the run has it, without loading it.
  std::shared_ptr<const BootstrapRegistry> known(const std::string& url);

 private:
  struct Entry {
    std::mutex loading;
    std::shared_ptr<const BootstrapRegistry> registry;  // guarded by the memory's mutex
  };
  Entry& entry(const std::string& url);

  std::mutex mutex_;
  std::map<std::string, std::unique_ptr<Entry>> entries_;
};

}  // namespace regscope
