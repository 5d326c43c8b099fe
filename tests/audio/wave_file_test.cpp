// SPDX-License-Identifier: GPL-3.0-or-later
// How the wave player cuts a file's data into pieces.
#include "audio/wave_file.h"

#include <gtest/gtest.h>

namespace zorave::audio {
namespace {

TEST(WaveFileHeaders, PiecesNeverLeaveALastPieceBelow257Bytes) {
  EXPECT_EQ(next_file_piece(100), 100u);
  EXPECT_EQ(next_file_piece(65534), 65534u);
  EXPECT_EQ(next_file_piece(65535), 65278u);
  EXPECT_EQ(next_file_piece(65600), 65278u);
  EXPECT_EQ(next_file_piece(65789), 65278u);
  EXPECT_EQ(next_file_piece(65790), 65534u);
  EXPECT_EQ(next_file_piece(0xFFFFFFFFull), 65534u);
}

}  // namespace
}  // namespace zorave::audio
