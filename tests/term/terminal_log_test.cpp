#include <gtest/gtest.h>

#include "platform/term/terminal_mode.h"

namespace zorave::platform {
namespace {

TEST(TerminalLogPath, FollowsTheStateDirectoryOfTheUser) {
  const struct {
    const char* state_home;
    const char* home;
    const char* expected;
  } cases[] = {
      {"/s", "/h", "/s/zorave/zrfala.log"},
      {nullptr, "/h", "/h/.local/state/zorave/zrfala.log"},
      {"", "/h", "/h/.local/state/zorave/zrfala.log"},
      // A relative state directory is ignored, as the desktop's rules say.
      {"state", "/h", "/h/.local/state/zorave/zrfala.log"},
      {nullptr, nullptr, ""},
      {nullptr, "relative", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(terminal_log_path(c.state_home, c.home, "zrfala"), c.expected)
        << (c.state_home ? c.state_home : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}

}  // namespace
}  // namespace zorave::platform
