// SPDX-License-Identifier: GPL-3.0-or-later
// The outbox as the sender sees it: the letters in number order, a letter
// claimed (locked) while it is sent so that two senders never send one
// letter twice, its retry state, and its move to the sent or returned
// letters once its outcome is known.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zorave::sender {

// How a letter that could not go yet has fared: kept in a hidden file
// beside it (".N.CPR.estado"), bound to the letter's Message-ID so that a
// new letter under a reused number starts afresh.
struct RetryState {
  int tries = 0;
  int64_t first_try = 0;  // seconds since 1970
  int64_t next_try = 0;
  std::string message_id;
  std::string last_reply;
};

class ClaimedLetter {
 public:
  ClaimedLetter(std::string directory, std::string name, int descriptor, std::string bytes);
  ~ClaimedLetter();  // gives up the claim
  ClaimedLetter(const ClaimedLetter&) = delete;
  ClaimedLetter& operator=(const ClaimedLetter&) = delete;

  const std::string& name() const { return name_; }
  const std::string& bytes() const { return bytes_; }

  // The state of earlier tries of this letter (its Message-ID `id`); none
  // when it was never tried or the state belongs to another letter.
  std::optional<RetryState> retry_state(const std::string& id) const;
  // Why the state could not be written; empty when it was.
  std::string keep_retry_state(const RetryState& state);
  // Moves the letter into `directory` (made when missing) under its name,
  // or the first free "N-2.CPR", "N-3.CPR"... there, never replacing a
  // file; `note`, when not empty, goes into a file of the letter's new name
  // plus ".txt". Why it could not be moved, or empty.
  std::string move_to(const std::string& directory, const std::string& note);

 private:
  std::string path() const { return directory_ + "/" + name_; }
  std::string state_path() const { return directory_ + "/." + name_ + ".estado"; }

  std::string directory_;
  std::string name_;
  int descriptor_;
  std::string bytes_;
};

class Outbox {
 public:
  explicit Outbox(std::string directory);

  const std::string& directory() const { return directory_; }
  // Why the outbox cannot be read; empty when it can.
  std::string check() const;
  // The names of the letters ("N.CPR"), in number order.
  std::vector<std::string> letters() const;
  // The letter claimed for this sender; nothing when another sender holds
  // it or it is gone (sent by another). `failure` says why a letter that is
  // there could not be read.
  std::unique_ptr<ClaimedLetter> claim(const std::string& name, std::string& failure) const;
  // The sibling directory `name` of the outbox ("saida" -> "enviadas"
  // beside it).
  std::string beside(const std::string& name) const;

 private:
  std::string directory_;
};

// Makes a directory's entries last through a power failure; why not, or empty.
std::string sync_directory(const std::string& directory);

}  // namespace zorave::sender
