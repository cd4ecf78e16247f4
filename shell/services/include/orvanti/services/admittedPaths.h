#pragma once
// The paths the user chose in a save dialog: the only ones the file-system service writes to.
#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace orvanti::services {

class AdmittedPaths {
 public:
  void admit(std::string path) {
    std::lock_guard lock(mutex_);
    paths_.insert(std::move(path));
  }
  bool contains(std::string_view path) const {
    std::lock_guard lock(mutex_);
    return paths_.find(std::string(path)) != paths_.end();
  }

 private:
  mutable std::mutex mutex_;
  std::set<std::string> paths_;
};

}  // namespace orvanti::services
