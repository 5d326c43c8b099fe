/*
 * Opens a regular file and reads it at explicit offsets, so no read depends on where an earlier
 * one ended. The object owns the descriptor, and the size is the one found at opening.
 */
#include "synth/read_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "platform/encoding.h"

namespace zorave::synth {

std::unique_ptr<ReadOnlyFile> ReadOnlyFile::open(const std::string& path) {
  const int fd = ::open(platform::cp1252_to_utf8(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat status {};
  // A directory can also be opened with O_RDONLY, so the type is checked.
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<ReadOnlyFile>(new ReadOnlyFile(fd, static_cast<uint64_t>(status.st_size)));
}

ReadOnlyFile::~ReadOnlyFile() {
  ::close(fd_);
}

size_t ReadOnlyFile::read_at(uint64_t offset, uint8_t* out, size_t count) const {
  size_t done = 0;
  constexpr auto kLargestOffset = static_cast<uint64_t>(std::numeric_limits<off_t>::max());
  while (done < count && offset + done <= kLargestOffset) {
    const ssize_t got = ::pread(fd_, out + done, count - done, static_cast<off_t>(offset + done));
    // An interrupted read is repeated; end of file or another error returns the bytes read so far.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

}  // namespace zorave::synth
