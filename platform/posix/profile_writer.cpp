#include "platform/posix/profile_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/encoding.h"
#include "platform/posix/private_profile.h"

namespace zorave::platform {
namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

bool has_line_end(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool has_blank_around(std::string_view text) {
  return is_blank(text.front()) || is_blank(text.back());
}

// The value as it goes after "=": in double quotes when the reader would
// otherwise take blanks or a pair of quotes off it.
std::string encoded_value(std::string_view value) {
  const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                      value.back() == value.front();
  if (!value.empty() && (has_blank_around(value) || quoted)) {
    return std::string("\"").append(value).append("\"");
  }
  return std::string(value);
}

// One line of the file: [begin, text_end) is its text, [text_end, next) its
// line end.
struct RawLine {
  size_t begin = 0;
  size_t text_end = 0;
  size_t next = 0;
};

RawLine line_at(std::string_view content, size_t begin) {
  const size_t feed = content.find('\n', begin);
  RawLine line{begin, feed == std::string_view::npos ? content.size() : feed, 0};
  line.next = feed == std::string_view::npos ? content.size() : feed + 1;
  if (line.text_end > begin && content[line.text_end - 1] == '\r') --line.text_end;
  return line;
}

// The line end of the file's first line; LF when there is none.
std::string_view line_end_of(std::string_view content) {
  const size_t feed = content.find('\n');
  if (feed == std::string_view::npos) return content.ends_with('\r') ? "\r\n" : "\n";
  return feed > 0 && content[feed - 1] == '\r' ? "\r\n" : "\n";
}

// What must come before a line added at the end: the last line's end when
// it has none (a lone carriage return there becomes CR LF, not a second CR).
std::string_view ending_of_last_line(std::string_view content, std::string_view line_end) {
  if (content.empty() || content.ends_with('\n')) return "";
  if (content.ends_with('\r')) return "\n";
  return line_end;
}

// Where the first section named `section` is, as the reader finds it.
struct SectionPlace {
  bool found = false;
  std::optional<RawLine> key_line;  // the first line of the key in it
  size_t after_last_line = 0;       // after its last non-blank line
};

SectionPlace find_section(std::string_view content, std::string_view section,
                          std::string_view key) {
  SectionPlace place;
  size_t at = content.starts_with(kUtf8ByteOrderMark) ? kUtf8ByteOrderMark.size() : 0;
  while (at < content.size()) {
    const RawLine line = line_at(content, at);
    at = line.next;
    const std::string text = utf8_to_cp1252(content.substr(line.begin, line.text_end - line.begin));
    const ProfileLine parsed = parse_profile_line(text);
    if (parsed.kind == ProfileLine::Kind::kSection) {
      if (place.found) break;  // later sections of the same name do not count
      place.found = same_profile_name(parsed.name, section);
      place.after_last_line = line.next;
      continue;
    }
    if (!place.found) continue;
    if (parsed.kind == ProfileLine::Kind::kKey && same_profile_name(parsed.name, key)) {
      place.key_line = line;
      break;
    }
    if (text.find_first_not_of(" \t") != std::string::npos) place.after_last_line = line.next;
  }
  return place;
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { close(); }
  int get() const { return fd_; }
  void reset(int fd) {
    close();
    fd_ = fd;
  }
  // False when closing reported an error (data may be lost).
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

// The file's bytes; std::nullopt with errno set when it cannot be read.
std::optional<std::string> read_all(int fd) {
  std::string bytes;
  char chunk[8192];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got == 0) return bytes;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    bytes.append(chunk, static_cast<size_t>(got));
  }
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// The file a symbolic link names, so that the link survives the rename.
std::string target_of(const std::string& utf8_path) {
  struct stat status {};
  if (::lstat(utf8_path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return utf8_path;
  char resolved[PATH_MAX];
  if (::realpath(utf8_path.c_str(), resolved) == nullptr) return utf8_path;
  return resolved;
}

std::string directory_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Creates a file of a fresh name beside `path`; its name goes into `name`.
int create_temporary(const std::string& path, std::string& name) {
  const size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    name = directory + "." + base + "." + std::to_string(::getpid()) + "." +
           std::to_string(attempt) + ".tmp";
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The directory entry of a renamed file reaches the disk; a failure here
// loses nothing that is not already in the file itself.
void sync_directory(const std::string& path) {
  const FileDescriptor directory(::open(directory_of(path).c_str(), O_RDONLY | O_CLOEXEC));
  if (directory.get() >= 0) ::fsync(directory.get());
}

}  // namespace

ProfileWriteError check_profile_entry(std::string_view section, std::string_view key,
                                      std::string_view value) {
  if (section.empty() || has_blank_around(section) || has_line_end(section) ||
      section.find(']') != std::string_view::npos) {
    return ProfileWriteError::kBadSection;
  }
  if (key.empty() || has_blank_around(key) || has_line_end(key) || key.front() == ';' ||
      key.front() == '[' || key.find('=') != std::string_view::npos) {
    return ProfileWriteError::kBadKey;
  }
  if (has_line_end(value)) return ProfileWriteError::kBadValue;
  if (value.size() > kMaxProfileValueLength) return ProfileWriteError::kValueTooLong;
  return ProfileWriteError::kNone;
}

std::string with_profile_value(std::string_view content, std::string_view section,
                               std::string_view key, std::string_view value) {
  const std::string_view line_end = line_end_of(content);
  const std::string key_line = cp1252_to_utf8(std::string(key) + "=" + encoded_value(value));
  const SectionPlace place = find_section(content, section, key);
  std::string out(content);
  if (place.key_line) {
    // The key keeps its spelling and everything before "=".
    const size_t equals = content.find('=', place.key_line->begin);
    out.replace(equals + 1, place.key_line->text_end - equals - 1,
                cp1252_to_utf8(encoded_value(value)));
    return out;
  }
  if (place.found) {
    const size_t at = place.after_last_line;
    if (at == content.size()) {
      out += ending_of_last_line(content, line_end);
      out += key_line;
      out += line_end;
    } else {
      out.insert(at, key_line + std::string(line_end));
    }
    return out;
  }
  out += ending_of_last_line(content, line_end);
  out += cp1252_to_utf8(std::string("[").append(section).append("]"));
  out += line_end;
  out += key_line;
  out += line_end;
  return out;
}

ProfileWriteError ProfileWriter::fail(std::string_view what, const std::string& utf8_path,
                                      int error) {
  failure_ = std::string(what) + " " + utf8_path + ": " + std::strerror(error);
  return ProfileWriteError::kFile;
}

ProfileWriteError ProfileWriter::write_string(const std::string& section, const std::string& key,
                                              const std::string& value, const std::string& path) {
  failure_.clear();
  if (const ProfileWriteError refused = check_profile_entry(section, key, value);
      refused != ProfileWriteError::kNone) {
    return refused;
  }
  const std::string utf8_path = cp1252_to_utf8(path);
  if (utf8_path.find('\0') != std::string::npos) return fail("cannot write", utf8_path, EINVAL);
  const std::string target = target_of(utf8_path);

  std::string content;
  std::optional<mode_t> permissions;
  FileDescriptor old_file(::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (old_file.get() >= 0) {
    struct stat status {};
    if (::fstat(old_file.get(), &status) != 0) return fail("cannot read", utf8_path, errno);
    if (!S_ISREG(status.st_mode)) {
      return fail("cannot read", utf8_path, S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
    }
    std::optional<std::string> bytes = read_all(old_file.get());
    if (!bytes) return fail("cannot read", utf8_path, errno);
    content = std::move(*bytes);
    permissions = status.st_mode & 07777;
  } else if (errno != ENOENT) {
    // A file that is there but cannot be read is never replaced.
    return fail("cannot read", utf8_path, errno);
  }
  old_file.close();

  const std::string updated = with_profile_value(content, section, key, value);
  std::string temporary;
  FileDescriptor new_file(create_temporary(target, temporary));
  if (new_file.get() < 0) return fail("cannot write", utf8_path, errno);
  bool written = (!permissions || ::fchmod(new_file.get(), *permissions) == 0) &&
                 write_all(new_file.get(), updated) && ::fsync(new_file.get()) == 0;
  int write_error = errno;
  if (written && !new_file.close()) {
    written = false;
    write_error = errno;
  }
  if (!written) {
    new_file.close();
    ::unlink(temporary.c_str());
    return fail("cannot write", utf8_path, write_error);
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const int rename_error = errno;
    ::unlink(temporary.c_str());
    return fail("cannot write", utf8_path, rename_error);
  }
  sync_directory(target);
  return ProfileWriteError::kNone;
}

}  // namespace zorave::platform
