// SPDX-License-Identifier: GPL-3.0-or-later
// A progress bar on standard error while the kit is built; nothing when
// standard error is not a terminal.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <string>

namespace zorave::voicekit {

class Progress {
 public:
  Progress(std::string title, size_t total)
      : title_(std::move(title)), total_(total), terminal_(isatty(2) == 1) {}

  void step(const std::string& name) {
    ++done_;
    if (!terminal_ || total_ == 0) return;
    const int filled = static_cast<int>(kBarWidth * done_ / total_);
    std::fprintf(stderr, "\r%s [%s%s] %zu/%zu %-10s", title_.c_str(),
                 std::string(filled, '#').c_str(), std::string(kBarWidth - filled, ' ').c_str(),
                 done_, total_, name.c_str());
    if (done_ == total_) std::fputc('\n', stderr);
    std::fflush(stderr);
  }

 private:
  static constexpr int kBarWidth = 40;
  std::string title_;
  size_t total_;
  size_t done_ = 0;
  bool terminal_;
};

}  // namespace zorave::voicekit
