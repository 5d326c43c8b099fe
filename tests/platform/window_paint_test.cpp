// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window_paint.h"

#include <gtest/gtest.h>

#include <vector>

namespace zorave::platform {
namespace {

class RecordingQueue : public EventQueue {
 public:
  bool peek(Message&) override { return false; }
  void wait() override {}
  void post(const Message& message) override { posted.push_back(message); }
  std::vector<Message> posted;
};

// However many areas are marked before the paint, one Paint message is
// owed; the paint takes their union within the client area.
TEST(WindowPaint, AreasMarkedBeforeAPaintOweOneMessage) {
  RecordingQueue queue;
  WindowPaint paint(queue);
  paint.invalidate({});
  EXPECT_TRUE(queue.posted.empty());
  paint.invalidate({10, 10, 20, 20});
  paint.invalidate({50, 0, 120, 15});
  ASSERT_EQ(queue.posted.size(), 1u);
  EXPECT_EQ(queue.posted[0].type, MessageType::Paint);

  EXPECT_FALSE(paint.painting());
  EXPECT_EQ(paint.begin({0, 0, 100, 100}), (Rect{10, 0, 100, 20}));
  EXPECT_TRUE(paint.painting());
  EXPECT_EQ(paint.begin({0, 0, 100, 100}), Rect{});
  paint.end();
  EXPECT_FALSE(paint.painting());

  paint.invalidate({0, 0, 5, 5});
  EXPECT_EQ(queue.posted.size(), 2u);
  // A window destroyed owes nothing: the next area marked posts anew.
  paint.reset();
  paint.invalidate({0, 0, 5, 5});
  EXPECT_EQ(queue.posted.size(), 3u);
  EXPECT_EQ(paint.begin({0, 0, 100, 100}), (Rect{0, 0, 5, 5}));
}

}  // namespace
}  // namespace zorave::platform
