// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/virtual/operation_faults.h"

#include <system_error>

#include "platform/encoding.h"

namespace zorave::platform {

// Counts the operations of a run, picks the one that fails and keeps its details, with the words
// to report it.
std::string_view operation_name(Operation operation) {
  switch (operation) {
    case Operation::kOpen:
      return "open";
    case Operation::kRead:
      return "read";
    case Operation::kWrite:
      return "write";
    case Operation::kClose:
      return "close";
    case Operation::kPublish:
      return "publish";
    case Operation::kDeviceOpen:
      return "device open";
  }
  return "operation";
}

bool OperationFaults::fails(Operation operation, std::string_view target) {
  ++count_;
  // The count is at least 1 here, so a failing_ of 0 matches none; after the match the count has
  // moved on and later operations pass.
  if (count_ != failing_) return false;
  failure_ = Failure{count_, operation, std::string(target)};
  return true;
}

std::string OperationFaults::reason() const {
  return utf8_to_cp1252(std::generic_category().message(error_));
}

}  // namespace zorave::platform
