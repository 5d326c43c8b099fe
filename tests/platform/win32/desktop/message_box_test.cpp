// SPDX-License-Identifier: GPL-3.0-or-later
// The system's message box, answered by a helper thread as a user would:
// it shows the title and the text it was given and returns once dismissed.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/win32/win32_message_box.h"

namespace zorave::platform {
namespace {

// Finds the box of `title`, reads its text and presses its OK button.
class User {
 public:
  explicit User(std::string title) : title_(std::move(title)), thread_([this] { answer(); }) {}
  ~User() {
    stop_ = true;
    thread_.join();
  }
  User(const User&) = delete;
  User& operator=(const User&) = delete;

  std::string text_seen() const { return text_; }

 private:
  void answer() {
    while (!stop_) {
      if (HWND box = ::FindWindowA(nullptr, title_.c_str())) {
        char text[200] = {};
        ::GetDlgItemTextA(box, 0xFFFF, text, sizeof text);  // the box's static text
        text_ = text;
        ::PostMessageA(box, WM_COMMAND, IDOK, 0);
        return;
      }
      ::Sleep(20);
    }
  }

  std::string title_;
  std::string text_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST(Win32MessageBox, ShowsItsTextAndReturnsWhenDismissed) {
  const std::string title = "Aten\xE7\xE3o " + std::to_string(::GetCurrentProcessId());
  std::string seen;
  {
    User user(title);
    Win32MessageBox box;
    box.show(title,
             "Erro no arquivo de pros\xF3"
             "dia");
    // The box is gone: the user's thread has finished with it.
    EXPECT_EQ(::FindWindowA(nullptr, title.c_str()), nullptr);
    seen = user.text_seen();
  }
  EXPECT_EQ(seen,
            "Erro no arquivo de pros\xF3"
            "dia");
}

}  // namespace
}  // namespace zorave::platform
