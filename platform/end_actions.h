// SPDX-License-Identifier: GPL-3.0-or-later
// Actions to run once when the program ends, last registered first, so
// that later layers are undone before the earlier ones they build on.
#pragma once

#include <functional>
#include <vector>

namespace zorave::platform {

class EndActions {
 public:
  void add(std::function<void()> action) { actions_.push_back(std::move(action)); }
  void run_all() {
    std::vector<std::function<void()>> actions = std::move(actions_);
    actions_.clear();
    for (auto action = actions.rbegin(); action != actions.rend(); ++action) (*action)();
  }

 private:
  std::vector<std::function<void()>> actions_;
};

}  // namespace zorave::platform
