#include "rdap/bootstrap_memory.hpp"

namespace regscope {

BootstrapMemory::Entry& BootstrapMemory::entry(const std::string& url) {
  const std::lock_guard lock(mutex_);
  auto& entry = entries_[url];
  if (!entry) entry = std::make_unique<Entry>();
  return *entry;
}

std::shared_ptr<const BootstrapRegistry> BootstrapMemory::known(const std::string& url) {
  const std::lock_guard lock(mutex_);
  const auto found = entries_.find(url);
  return found == entries_.end() ? nullptr : found->second->registry;
}

Result<std::shared_ptr<const BootstrapRegistry>> BootstrapMemory::get(const std::string& url,
                                                                      const Load& load) {
  Entry& wanted = entry(url);
  // One load at a time for a file; the others wait for it, within the
  // time the loading request has (bounded by its deadline).
  const std::lock_guard loading(wanted.loading);
  if (auto registry = known(url)) return registry;
  auto loaded = load();
  if (!loaded) return loaded.error();
  auto registry = std::make_shared<const BootstrapRegistry>(std::move(loaded).value());
  const std::lock_guard lock(mutex_);
  wanted.registry = registry;
  return registry;
}

}  // namespace regscope
