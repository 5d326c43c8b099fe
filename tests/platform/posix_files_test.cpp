#include "platform/posix/posix_files.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace zorave::platform {
namespace {

TEST(PosixFiles, LinesAndBytesReadFromTheSameFile) {
  testing::TempDir dir;
  PosixFileSystem files;
  const std::string path =
      dir.write("f.bin", "one\r\ntwo\nRIFF....WAVEdata" + std::string(40000, 'x'));
  auto file = files.open_read(path);
  ASSERT_NE(file, nullptr);
  std::string line;
  ASSERT_TRUE(file->read_line(line));
  EXPECT_EQ(line, "one");
  ASSERT_TRUE(file->read_line(line));
  EXPECT_EQ(line, "two");
  char head[8];
  EXPECT_EQ(file->read(head, 4), 4u);
  EXPECT_EQ(std::string(head, 4), "RIFF");
  EXPECT_EQ(file->skip(4), 4u);
  EXPECT_EQ(file->read(head, 4), 4u);
  EXPECT_EQ(std::string(head, 4), "WAVE");
  EXPECT_EQ(file->skip(4 + 39994), 39998u);
  EXPECT_EQ(file->read(head, 8), 6u);
  EXPECT_EQ(file->skip(100), 0u);
  EXPECT_TRUE(file->at_end());
  EXPECT_FALSE(file->failed());
}

TEST(PosixFiles, DirectoriesAreNotTextFilesButCountAsTaken) {
  testing::TempDir dir;
  PosixFileSystem files;
  dir.make_directory("5.CPR");
  EXPECT_EQ(files.open_read(dir / "5.CPR"), nullptr);
  EXPECT_TRUE(files.can_open_for_reading(dir / "5.CPR"));
  EXPECT_FALSE(files.can_open_for_reading(dir / "6.CPR"));
  EXPECT_TRUE(files.can_enter_directory(dir / "5.CPR"));
  EXPECT_FALSE(files.can_enter_directory(dir / "6.CPR"));
  EXPECT_FALSE(files.can_enter_directory(""));
}

TEST(PosixFiles, PendingFilesAppearOnlyWhenPublished) {
  testing::TempDir dir;
  PosixFileSystem files;
  dir.write("1.CPR", "taken");
  {
    auto pending = files.create_pending(dir.path());
    ASSERT_NE(pending, nullptr);
    EXPECT_TRUE(pending->write("carta"));
    EXPECT_EQ(pending->publish(dir / "1.CPR"), PendingFile::Result::kNameTaken);
    EXPECT_EQ(pending->publish(dir / "2.CPR"), PendingFile::Result::kDone);
    auto dropped = files.create_pending(dir.path());
    ASSERT_NE(dropped, nullptr);
    EXPECT_TRUE(dropped->write("never published"));
  }
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    ++entries;
  }
  EXPECT_EQ(entries, 2u);
  EXPECT_EQ(testing::read_file(dir / "1.CPR"), "taken");
  EXPECT_EQ(testing::read_file(dir / "2.CPR"), "carta");
}

}  // namespace
}  // namespace zorave::platform
