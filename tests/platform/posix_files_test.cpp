// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/posix_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace zorave::platform {
namespace {

// Line reads and byte reads share one position: the read after two read_line calls starts at RIFF,
// so read_line must not swallow bytes past the line end it found.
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
  // Passes over "data" and 39994 of the 40000 x's, which leaves 6. The next read asks for 8 and
  // comes back short, and a skip at the end gives 0; neither counts as a failure.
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
  // The name exists, and that is enough here, although open_read refuses it. A caller must not
  // take true as a promise that text can be read.
  EXPECT_TRUE(files.can_open_for_reading(dir / "5.CPR"));
  EXPECT_FALSE(files.can_open_for_reading(dir / "6.CPR"));
  EXPECT_TRUE(files.can_enter_directory(dir / "5.CPR"));
  EXPECT_FALSE(files.can_enter_directory(dir / "6.CPR"));
  // An empty path names no directory; it does not stand for the current one.
  EXPECT_FALSE(files.can_enter_directory(""));
}

// What stops a directory or a pending file is told in the system's words.
TEST(PosixFiles, FailuresCarryTheSystemsReason) {
  testing::TempDir dir;
  PosixFileSystem files;
  const std::string file = dir.write("carta.txt", "x");
  EXPECT_EQ(files.directory_failure(dir.path()), "");
  EXPECT_EQ(files.directory_failure(dir / "nada"), "No such file or directory");
  EXPECT_EQ(files.directory_failure(file), "Not a directory");
  std::string failure;
  // create_pending takes the directory that is to hold the file, not a file name, so a missing
  // directory and a plain file both fail, with the reason left in the second argument.
  EXPECT_EQ(files.create_pending(dir / "nada", failure), nullptr);
  EXPECT_EQ(failure, "No such file or directory");
  // Cleared so that the next check cannot pass on text left by the call before.
  failure.clear();
  EXPECT_EQ(files.create_pending(file, failure), nullptr);
  EXPECT_EQ(failure, "Not a directory");
  failure.clear();
  auto pending = files.create_pending(dir.path(), failure);
  ASSERT_NE(pending, nullptr);
  EXPECT_EQ(pending->failure(), "");
  EXPECT_EQ(failure, "");
}

// Every missing directory of the path is made, private to the user; those
// already there keep their mode; the first that cannot be made is named.
TEST(PosixFiles, DirectoriesAreMadeWithEveryMissingParent) {
  testing::TempDir dir;
  PosixFileSystem files;
  const std::string shared = dir.make_directory("partilhado");
  // Set by chmod because a mode given at creation is cut by the umask. It differs from the 0700 of
  // new directories, so a mode changed by make_directories would show.
  ASSERT_EQ(::chmod(shared.c_str(), 0755), 0);
  // The path is given in cp1252, with \xE7\xE3 for the two accented letters; the stat calls below
  // use the UTF-8 bytes the name has on disk. The slash at the end adds no further directory.
  const std::string deep = dir / "partilhado/a\xE7\xE3o/b/";
  EXPECT_EQ(files.make_directories(deep), "");
  struct stat info {};
  ASSERT_EQ(::stat((dir / "partilhado/a\xC3\xA7\xC3\xA3o/b").c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat((dir / "partilhado/a\xC3\xA7\xC3\xA3o").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(shared.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0755u);
  // Everything exists by now, and that is success, not an error.
  EXPECT_EQ(files.make_directories(deep), "");
  const std::string file = dir.write("carta.txt", "x");
  // carta.txt is a plain file, so the first step below it fails and is the one named; sub/dir is
  // not reached.
  EXPECT_EQ(files.make_directories(file + "/sub/dir"),
            "cannot make the directory " + file + "/sub: Not a directory");
}

TEST(PosixFiles, PendingFilesAppearOnlyWhenPublished) {
  testing::TempDir dir;
  PosixFileSystem files;
  dir.write("1.CPR", "taken");
  {
    std::string failure;
    auto pending = files.create_pending(dir.path(), failure);
    ASSERT_NE(pending, nullptr);
    EXPECT_TRUE(pending->write("carta"));
    // A taken name costs nothing: 1.CPR keeps its text, and the same pending file can be published
    // again under another name.
    EXPECT_EQ(pending->publish(dir / "1.CPR"), PendingFile::Result::kNameTaken);
    EXPECT_EQ(pending->publish(dir / "2.CPR"), PendingFile::Result::kDone);
    // Destroyed unpublished at the end of the block, so the directory must be counted after it,
    // not inside it.
    auto dropped = files.create_pending(dir.path(), failure);
    ASSERT_NE(dropped, nullptr);
    EXPECT_TRUE(dropped->write("never published"));
  }
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    ++entries;
  }
  // Just 1.CPR and 2.CPR. The iterator lists hidden names too, so a working file left behind by
  // either pending file would be counted.
  EXPECT_EQ(entries, 2u);
  EXPECT_EQ(testing::read_file(dir / "1.CPR"), "taken");
  EXPECT_EQ(testing::read_file(dir / "2.CPR"), "carta");
}

// A pipe, a device or a directory named as an outside file: opening must
// neither block (a pipe without a writer) nor read without end (a device).
TEST(PosixFiles, OnlyRegularFilesOpenForReading) {
  testing::TempDir dir;
  PosixFileSystem files;
  const std::string fifo = dir / "lista";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  dir.make_directory("pasta");
  for (const std::string& path : {fifo, dir / "pasta", std::string("/dev/zero")}) {
    EXPECT_EQ(files.open_read(path), nullptr) << path;
    EXPECT_EQ(files.open_random_access(path), nullptr) << path;
  }
  // Still there: a letter must not take its name.
  EXPECT_TRUE(files.can_open_for_reading(fifo));
  EXPECT_NE(files.open_read(dir.write("texto.txt", "x\n")), nullptr);
}

TEST(PosixFiles, LinesLongerThanTheLongestAreCutAndTheRestSkipped) {
  testing::TempDir dir;
  PosixFileSystem files;
  const std::string longest(kLongestLine, 'a');
  // The limit counts the text without its line end: kLongestLine bytes and then CR LF come back
  // whole. With one byte more, the rest up to the line end is dropped and reading goes on with
  // "next", which needs no line end of its own.
  const struct {
    const char* name;
    std::string content;
    std::vector<std::string> lines;
  } cases[] = {
      {"exactly the longest", longest + "\r\nnext\n", {longest, "next"}},
      {"one byte more", longest + "b\r\nnext", {longest, "next"}},
      // The carriage return past the cut is not part of the line either.
      {"carriage return at the cut", longest + "\r\n", {longest}},
      {"far longer, no line end", longest + longest + "tail", {longest}},
  };
  for (const auto& c : cases) {
    auto file = files.open_read(dir.write("f.txt", c.content));
    ASSERT_NE(file, nullptr);
    std::vector<std::string> lines;
    std::string line;
    while (file->read_line(line)) lines.push_back(line);
    EXPECT_EQ(lines, c.lines) << c.name;
    // Cutting a line is no failure, so a caller cannot learn of the cut from failed().
    EXPECT_FALSE(file->failed()) << c.name;
  }
}

// 100 MB without a line end (a sparse file, so the test writes nothing):
// one line of the longest length, read in bounded memory.
TEST(PosixFiles, AHugeFileWithoutLineEndsReadsInBoundedMemory) {
  testing::TempDir dir;
  PosixFileSystem files;
  const std::string path = dir / "zeros";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  // Grows the empty file to 104857600 bytes, which read as zeros.
  ASSERT_EQ(::ftruncate(fd, 100 << 20), 0);
  ::close(fd);
  auto file = files.open_read(path);
  ASSERT_NE(file, nullptr);
  std::string line;
  ASSERT_TRUE(file->read_line(line));
  // NUL bytes are ordinary text of a line here and do not end it.
  EXPECT_EQ(line, std::string(kLongestLine, '\0'));
  // Capacity is checked, not size, since it shows the memory the string still holds after the cut.
  // Twice the limit leaves room for a buffer that grows by doubling.
  EXPECT_LE(line.capacity(), 2 * kLongestLine);
  // The first call already skipped to the end of the file in search of a line end, so no second
  // line is left.
  EXPECT_FALSE(file->read_line(line));
  EXPECT_TRUE(file->at_end());
}

TEST(PosixFiles, TellsWhyAFileDoesNotOpenForReading) {
  testing::TempDir dir;
  PosixFileSystem files;
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  // A link that points at itself, so following it never ends and the system gives up with an
  // error.
  std::filesystem::create_symlink(dir / "loop", dir / "loop");
  EXPECT_EQ(files.unreadable_reason(dir.write("plain.txt", "x")), "");
  // An empty reason does not mean that the file opens: a missing file, and a path that leads
  // through a plain file, give it too. Callers must find out separately whether the file exists.
  EXPECT_EQ(files.unreadable_reason(dir / "missing.txt"), "");
  EXPECT_EQ(files.unreadable_reason(dir / "plain.txt/below"), "");
  EXPECT_EQ(files.unreadable_reason(dir.path()), kNotRegularFile);
  EXPECT_EQ(files.unreadable_reason(dir / "pipe"), kNotRegularFile);
  EXPECT_EQ(files.unreadable_reason("/dev/null"), kNotRegularFile);
  EXPECT_EQ(files.unreadable_reason(dir / "loop"), "Too many levels of symbolic links");
  if (::geteuid() != 0) {  // permissions do not stop the super-user
    const std::string locked = dir.write("locked.txt", "x");
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    EXPECT_EQ(files.unreadable_reason(locked), "Permission denied");
  }
}

TEST(PosixFiles, SynchronizesADirectoryOrSaysWhyNot) {
  testing::TempDir dir;
  PosixFileSystem files;
  EXPECT_EQ(files.sync_directory(dir.path()), "");
  EXPECT_EQ(files.sync_directory(dir / "missing"), "No such file or directory");
  EXPECT_EQ(files.sync_directory(dir.write("plain.txt", "x")), "Not a directory");
}

TEST(PosixFiles, RandomAccessReadsAtAnyOffset) {
  testing::TempDir dir;
  PosixFileSystem files;
  auto file = files.open_random_access(dir.write("dados.DIF", "0123456789"));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->size(), 10u);
  uint8_t out[8] = {};
  // From byte 7 of 10 only 3 remain, so the count is short and the rest of out holds nothing from
  // the file.
  EXPECT_EQ(file->read_at(7, out, 8), 3u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 3), "789");
  EXPECT_EQ(file->read_at(2, out, 4), 4u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 4), "2345");
  EXPECT_EQ(file->read_at(10, out, 1), 0u);
  // The offset is 2^64 - 3, and adding the length 8 wraps round to 5, which lies inside the file.
  // A bounds check on that sum would let the read through.
  EXPECT_EQ(file->read_at(~uint64_t{0} - 2, out, 8), 0u);
  EXPECT_EQ(files.open_random_access(dir / "sumiu.DIF"), nullptr);
}

TEST(PosixFiles, TruncatingOutputEmptiesTheFileAndFlushesOnRequest) {
  testing::TempDir dir;
  PosixFileSystem files;
  const std::string path = dir.write("sound.log", "old contents of a longer log\n");
  auto log = files.create_or_truncate(path);
  ASSERT_NE(log, nullptr);
  EXPECT_TRUE(log->write("0 tick\n"));
  // Opening has already emptied the file, and the new line is still buffered, so nothing is on
  // disk before the flush.
  EXPECT_EQ(testing::read_file(path), "");
  EXPECT_TRUE(log->flush());
  EXPECT_EQ(testing::read_file(path), "0 tick\n");
  EXPECT_TRUE(log->write("5 beep\n"));
  // Closing writes out what is still buffered, so the last line needs no flush of its own.
  EXPECT_TRUE(log->close());
  EXPECT_EQ(testing::read_file(path), "0 tick\n5 beep\n");
  EXPECT_EQ(files.create_or_truncate(dir / "no/such/dir/log"), nullptr);
}

TEST(PosixFiles, SeekableFilesAreWrittenOverInPlaceAndTellWhatTheyHold) {
  testing::TempDir dir;
  PosixFileSystem files;
  const std::string path = dir.write("som.wav", "old contents of a longer file");
  auto file = files.create_seekable(path);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(file->write("0000"));
  EXPECT_TRUE(file->write("dados"));
  // Counts the 4 + 5 bytes written since opening, not the longer old contents, although nothing
  // has been flushed yet.
  EXPECT_EQ(file->size(), 9u);
  // Replaces bytes 1 and 2, so 0000dados becomes 0120dados. The place of the next plain write does
  // not move.
  EXPECT_TRUE(file->write_at(1, "12"));
  // Nothing is written past what the file holds.
  EXPECT_FALSE(file->write_at(8, "xy"));
  // The refused write would have reached byte 10 of a file of 9 and left nothing behind, not even
  // the x that fitted. This one goes on from byte 9.
  EXPECT_TRUE(file->write("!"));
  EXPECT_TRUE(file->close());
  EXPECT_EQ(testing::read_file(path), "0120dados!");
  // A write_at refused for its range is not recorded as a failure of the file.
  EXPECT_EQ(file->failure(), "");
  EXPECT_EQ(files.create_seekable(dir / "no/such/dir/som.wav"), nullptr);
}

// A device that takes nothing, as a full disk: the buffered write is taken,
// the flush tells the loss with its reason, and the file holds nothing.
TEST(PosixFiles, ASeekableFileOnAFullDeviceFailsAtTheFlush) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  PosixFileSystem files;
  auto file = files.create_seekable("/dev/full");
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(file->write("RIFF"));
  EXPECT_FALSE(file->flush());
  // The 4 bytes taken by write are no longer counted once the flush has lost them.
  EXPECT_EQ(file->size(), 0u);
  EXPECT_EQ(file->failure(), "No space left on device");
  // The failure stays: later writes are refused even if they would fit in the buffer, and close
  // reports it too, so a caller that looks only at close still learns of the loss.
  EXPECT_FALSE(file->write("mais"));
  EXPECT_FALSE(file->close());
}

}  // namespace
}  // namespace zorave::platform
