// SPDX-License-Identifier: GPL-3.0-or-later
// Fault injection at the platform boundary: every file and device
// operation of a run is counted from 1, and the one of a chosen number
// fails as the system would fail it, with an error number such as EIO.
// A test first runs with no failure to learn how many operations a run
// has, then runs once for every number up to that, as databases test
// their I/O error paths.
#pragma once

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorave::platform {

// The operations counted. Queries on names (whether a file exists, the
// current directory) are not: they change nothing and read no data.
enum class Operation {
  kOpen,        // a file opened or created, or tried for reading
  kRead,        // one read from a file: a line, a piece, a skip, a read at an offset
  kWrite,       // one write to a file, or a flush
  kClose,       // an output file closed
  kPublish,     // a pending file completed under its name
  kDeviceOpen,  // the wave-out device opened
};

std::string_view operation_name(Operation operation);

class OperationFaults {
 public:
  // The operation that failed: its number, its kind and the file or device.
  struct Failure {
    uint64_t number = 0;
    Operation operation = Operation::kOpen;
    std::string target;
  };

  // Fails operation number `failing` (from 1) with `error`; 0 fails none
  // and only counts.
  explicit OperationFaults(uint64_t failing = 0, int error = EIO)
      : failing_(failing), error_(error) {}

  // Counts one operation on `target`; true when it is the one to fail.
  bool fails(Operation operation, std::string_view target);

  uint64_t count() const { return count_; }
  uint64_t failing() const { return failing_; }
  int error() const { return error_; }
  // The system's words for the error, in the system's single-byte text
  // ("Input/output error").
  std::string reason() const;
  const std::optional<Failure>& failure() const { return failure_; }

 private:
  uint64_t failing_;
  int error_;
  uint64_t count_ = 0;
  std::optional<Failure> failure_;
};

}  // namespace zorave::platform
