// SPDX-License-Identifier: GPL-3.0-or-later
#include "sender/outbox.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "sender/letter_file.h"

namespace zorave::sender {
namespace {

// Serves the letters of one directory to senders that may run side by side: a listing gives the
// names, a claim opens, locks and reads one file, and the claimed letter then keeps its retry
// state or moves away. The claim is the lock on the open descriptor, so it lasts as long as the
// ClaimedLetter that owns it. State and moves go by path, not by descriptor, so they rely on the
// claim still being held. Failures travel as text made from errno, which has to be taken before a
// later call changes it.
std::string system_reason() {
  return std::strerror(errno);
}

// Appends to `bytes` until the end of the file. A read broken off by a signal is repeated; on
// false, errno still holds the reason and `bytes` may hold a part.
bool read_all(int descriptor, std::string& bytes) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    bytes.append(buffer, static_cast<size_t>(got));
  }
}

// Empties a file that is already there, so callers choose a name that is free or their own. The
// mode 0600 counts only when the file is created.
bool write_file(const std::string& path, const std::string& bytes, std::string& failure) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (descriptor < 0) {
    failure = system_reason();
    return false;
  }
  const bool written =
      ::write(descriptor, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  if (!written) failure = errno != 0 ? system_reason() : "short write";
  // Some file systems report a failed write only at close, so its result counts too; the reason of
  // an earlier failed write is kept.
  const bool closed = ::close(descriptor) == 0;
  if (written && !closed) failure = system_reason();
  return written && closed;
}

// Cuts at the last dot, as extension_of does, so that the two parts join to the full name again:
// "7.CPR" gives "7" and ".CPR".
std::string without_extension(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string extension_of(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? "" : name.substr(dot);
}

std::string make_directory(const std::string& directory) {
  std::error_code error;
  // The return value is false for a directory that already exists, so only `error` tells a
  // failure.
  std::filesystem::create_directories(directory, error);
  if (error) return error.message();
  return {};
}

// Renames without ever replacing a file: false with errno EEXIST when the
// target is taken.
bool rename_new(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // These two mean that the flag or the call is not supported. Any other error, EEXIST among them,
  // is the real outcome and goes to the caller in errno.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without the flag: a second link, then the old name goes.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  return ::unlink(from.c_str()) == 0;
}

}  // namespace

// Takes over an open descriptor that is already locked; nobody else may close it.
ClaimedLetter::ClaimedLetter(std::string directory, std::string name, int descriptor,
                             std::string bytes)
    : directory_(std::move(directory)),
      name_(std::move(name)),
      descriptor_(descriptor),
      bytes_(std::move(bytes)) {}

// Closing the descriptor releases the flock, and with it the claim.
ClaimedLetter::~ClaimedLetter() {
  ::close(descriptor_);
}

std::optional<RetryState> ClaimedLetter::retry_state(const std::string& id) const {
  const int descriptor = ::open(state_path().c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return std::nullopt;
  std::string text;
  read_all(descriptor, text);
  ::close(descriptor);
  RetryState state;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t blank = line.find(' ');
    const std::string key = line.substr(0, blank);
    // The value is all that follows the first blank, so a reply keeps its own blanks: "resposta
    // 451 try later" gives "451 try later".
    const std::string value = blank == std::string::npos ? "" : line.substr(blank + 1);
    if (key == "tentativas") state.tries = std::atoi(value.c_str());
    if (key == "primeira") state.first_try = std::atoll(value.c_str());
    if (key == "proxima") state.next_try = std::atoll(value.c_str());
    if (key == "id") state.message_id = value;
    if (key == "resposta") state.last_reply = value;
  }
  // A file without its id line leaves message_id empty, so it does not match a letter's id and its
  // counts are not used.
  if (state.message_id != id) return std::nullopt;
  return state;
}

std::string ClaimedLetter::keep_retry_state(const RetryState& state) {
  // A line break inside the reply would begin a new line of the file, which retry_state could take
  // for another key.
  std::string reply = state.last_reply;
  std::replace_if(
      reply.begin(), reply.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  const std::string text = "tentativas " + std::to_string(state.tries) + "\nprimeira " +
                           std::to_string(state.first_try) + "\nproxima " +
                           std::to_string(state.next_try) + "\nid " + state.message_id +
                           "\nresposta " + reply + "\n";
  // Written under a second name and renamed over the old state, so a failed write leaves the
  // earlier counts as they were.
  const std::string pending = state_path() + ".novo";
  std::string failure;
  if (!write_file(pending, text, failure)) return failure;
  if (::rename(pending.c_str(), state_path().c_str()) != 0) return system_reason();
  return {};
}

std::string ClaimedLetter::move_to(const std::string& directory, const std::string& note) {
  if (std::string failure = make_directory(directory); !failure.empty()) return failure;
  const std::string stem = without_extension(name_);
  const std::string extension = extension_of(name_);
  for (int copy = 1;; ++copy) {
    // With "7.CPR" taken, the next names tried are "7-2.CPR" and "7-3.CPR".
    const std::string name = copy == 1 ? name_ : stem + "-" + std::to_string(copy) + extension;
    const std::string target = directory + "/" + name;
    // The note is there before the letter, so a returned letter is never
    // seen without its reason.
    std::string failure;
    // A note left there by another letter makes the name taken as well; write_file would empty it.
    if (!note.empty() && ::access((target + ".txt").c_str(), F_OK) == 0) continue;
    if (!note.empty() && !write_file(target + ".txt", note, failure)) return failure;
    // The outcome is final here, so the retry state goes too. The object keeps its old directory
    // and name, and path() no longer leads to the letter.
    if (rename_new(path(), target)) {
      ::unlink(state_path().c_str());
      return {};
    }
    // Saved first, because the unlink below may change errno.
    const int error = errno;
    if (!note.empty()) ::unlink((target + ".txt").c_str());
    // Only a taken name leads to another round; any other error would come back for each number
    // and the loop would not end.
    if (error != EEXIST) return std::strerror(error);
  }
}

// With a slash left at the end, "saida/" would have "saida" as its parent, and beside() would name
// a directory inside the outbox. A lone "/" stays.
Outbox::Outbox(std::string directory) : directory_(std::move(directory)) {
  while (directory_.size() > 1 && directory_.back() == '/') directory_.pop_back();
}

std::string Outbox::check() const {
  DIR* listing = ::opendir(directory_.c_str());
  if (listing == nullptr) return system_reason();
  ::closedir(listing);
  return {};
}

std::vector<std::string> Outbox::letters() const {
  std::vector<std::pair<unsigned long long, std::string>> found;
  DIR* listing = ::opendir(directory_.c_str());
  // An outbox that cannot be opened looks like an empty one here; check() tells them apart.
  if (listing == nullptr) return {};
  while (const dirent* entry = ::readdir(listing)) {
    unsigned long long number = 0;
    if (letter_file_name(entry->d_name, number)) found.emplace_back(number, entry->d_name);
  }
  ::closedir(listing);
  // Pairs sort by number first, so 9.CPR comes before 10.CPR, which the order of the names as text
  // would reverse.
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  for (auto& [number, name] : found) names.push_back(std::move(name));
  return names;
}

// A null result with an empty `failure` means the letter is another sender's business; with a text
// in it, the letter is there but unusable.
std::unique_ptr<ClaimedLetter> Outbox::claim(const std::string& name, std::string& failure) const {
  failure.clear();
  const std::string path = directory_ + "/" + name;
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (descriptor < 0) {
    // A letter that vanished since the listing is no failure: another sender may have moved it.
    if (errno != ENOENT) failure = system_reason();
    return nullptr;
  }
  // A lock held by a sender that ended (even by a crash) is gone with it.
  if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    ::close(descriptor);
    return nullptr;
  }
  // Another sender may have moved the letter between the open and the lock.
  struct stat opened {};
  struct stat named {};
  // The descriptor follows the file to its new place, while the path may name nothing or a newer
  // letter. Only the same inode on the same device proves that the locked file is still the one in
  // the outbox.
  if (::fstat(descriptor, &opened) != 0 || ::stat(path.c_str(), &named) != 0 ||
      opened.st_ino != named.st_ino || opened.st_dev != named.st_dev) {
    ::close(descriptor);
    return nullptr;
  }
  if (!S_ISREG(opened.st_mode)) {
    ::close(descriptor);
    failure = "not a regular file";
    return nullptr;
  }
  std::string bytes;
  if (!read_all(descriptor, bytes)) {
    failure = system_reason();
    ::close(descriptor);
    return nullptr;
  }
  // From here the ClaimedLetter owns the descriptor; each earlier return had to close it.
  return std::make_unique<ClaimedLetter>(directory_, name, descriptor, std::move(bytes));
}

std::string Outbox::beside(const std::string& name) const {
  const std::filesystem::path outbox(directory_);
  // A bare "saida" has no parent path, so "enviadas" becomes "./enviadas"; "/var/saida" gives
  // "/var/enviadas".
  const std::filesystem::path parent = outbox.has_parent_path() ? outbox.parent_path() : ".";
  return (parent / name).string();
}

std::string sync_directory(const std::string& directory) {
  const int descriptor = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return system_reason();
  const bool synced = ::fsync(descriptor) == 0;
  // The reason is taken before the close can change errno.
  const std::string failure = synced ? "" : system_reason();
  ::close(descriptor);
  return failure;
}

}  // namespace zorave::sender
