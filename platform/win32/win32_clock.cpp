// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32/win32_clock.h"

#include <windows.h>

namespace zorave::platform {

// The tick count at construction is the zero point of elapsed_ms. The 64-bit count is used because
// the 32-bit one wraps to zero after about 49.7 days of uptime.
Win32Clock::Win32Clock() : start_ms_(GetTickCount64()) {}

void Win32Clock::sleep(uint32_t milliseconds) {
  Sleep(milliseconds);
}

uint64_t Win32Clock::elapsed_ms() const {
  return GetTickCount64() - start_ms_;
}

DateTime Win32Clock::local_time() const {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return DateTime{now.wYear, now.wMonth,  now.wDay,    now.wDayOfWeek,
                  now.wHour, now.wMinute, now.wSecond, now.wMilliseconds};
}

}  // namespace zorave::platform
