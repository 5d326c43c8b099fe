// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal's clipboard: the desktop's tools when a graphical session is
// there (stood in for here by small scripts), the program's own otherwise.
#include "platform/term/terminal_clipboard.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/temp_dir.h"

namespace zorave::platform {
namespace {

using testing::read_file;
using testing::TempDir;

std::string script(const TempDir& dir, const std::string& name, const std::string& body) {
  const std::string path = dir.write(name, "#!/bin/sh\n" + body + "\n");
  ::chmod(path.c_str(), 0755);
  return path;
}

TEST(TerminalClipboard, TheGraphicalSessionChoosesTheTools) {
  const auto wayland = desktop_clipboard_tools("wayland-0", ":0");
  ASSERT_TRUE(wayland);
  EXPECT_EQ(wayland->copy, std::vector<std::string>{"wl-copy"});
  EXPECT_EQ(wayland->paste, (std::vector<std::string>{"wl-paste", "--no-newline"}));
  const auto x = desktop_clipboard_tools("", ":0");
  ASSERT_TRUE(x);
  EXPECT_EQ(x->copy, (std::vector<std::string>{"xclip", "-selection", "clipboard", "-in"}));
  EXPECT_EQ(x->paste, (std::vector<std::string>{"xclip", "-selection", "clipboard", "-out"}));
  EXPECT_FALSE(desktop_clipboard_tools(nullptr, nullptr));
  EXPECT_FALSE(desktop_clipboard_tools("", ""));
}

TEST(TerminalClipboard, TextGoesThroughTheToolsInUtf8) {
  TempDir dir;
  const std::string copied = dir / "copied";
  // The text's words arrive as arguments, never through a shell.
  const std::string copy = script(dir, "copy", "cat > \"$1\"");
  const std::string paste = script(dir, "paste", "printf 'Ol\\303\\241 %s' \"$1\"");
  TerminalClipboard clipboard(ClipboardTools{{copy, copied}, {paste, "a; b"}});
  EXPECT_TRUE(clipboard.copy("Reuni\xE3o"));
  EXPECT_EQ(read_file(copied), "Reuni\xC3\xA3o");
  EXPECT_EQ(clipboard.text(), std::optional<std::string>("Ol\xE1 a; b"));
}

TEST(TerminalClipboard, WithoutWorkingToolsTheProgramKeepsTheText) {
  TempDir dir;
  const std::string missing = dir / "no-such-tool";
  TerminalClipboard none(std::nullopt);
  EXPECT_EQ(none.text(), std::optional<std::string>(""));
  EXPECT_TRUE(none.copy("um"));
  EXPECT_EQ(none.text(), std::optional<std::string>("um"));

  TerminalClipboard absent(ClipboardTools{{missing}, {missing}});
  EXPECT_TRUE(absent.copy("dois"));
  EXPECT_EQ(absent.text(), std::optional<std::string>("dois"));

  // A tool that ends without reading a long text must not take the
  // program with it (SIGPIPE), and one that never answers is stopped.
  const std::string quits = script(dir, "quits", "exit 0");
  const std::string hangs = script(dir, "hangs", "exec sleep 60");
  TerminalClipboard stuck(ClipboardTools{{quits}, {hangs}});
  EXPECT_TRUE(stuck.copy(std::string(1 << 20, 'x')));
  EXPECT_EQ(stuck.text(), std::optional<std::string>(std::string(1 << 20, 'x')));
}

TEST(TerminalClipboard, AnEmptyDesktopClipboardGivesNoText) {
  TempDir dir;
  const std::string empty = script(dir, "empty", "echo 'Nothing is copied' >&2; exit 1");
  TerminalClipboard clipboard(ClipboardTools{{script(dir, "copy", "cat > /dev/null")}, {empty}});
  EXPECT_EQ(clipboard.text(), std::optional<std::string>(""));
}

}  // namespace
}  // namespace zorave::platform
