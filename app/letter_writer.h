// SPDX-License-Identifier: GPL-3.0-or-later
// Outgoing letters: one file per person in the mail program's outbox, named
// by the next free number plus ".CPR", holding the mail transfer envelope,
// the headers, the body from the text file and the closing "." line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "app/prompts.h"
#include "app/run_state.h"
#include "console/console.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace zorave::app {

// The longest person line a letter is written for: a mail address is far
// shorter, and a line of the mail transfer holds at most 1,000 bytes.
inline constexpr size_t kLongestPersonLine = 1000;
// The body is copied through pieces of this size, so that a line of any
// length costs no more memory than a short one.
inline constexpr size_t kBodyPieceSize = 64 * 1024;

// The text from the first "<" through the first ">"; empty when there is
// no ">" or the first ">" comes before the first "<".
std::string bracketed_part(std::string_view text);
// The address of a person line or of the user address, as it reaches the
// envelope: its bracketed part when it holds a "<", else the whole text.
std::string_view address_part(std::string_view text);
// Why `text` must not reach the envelope or the headers of a letter, where
// it could end a line and forge more (such as a "Bcc:"): it holds CR, LF,
// NUL, another control character or DEL; a TAB is only refused where
// `tab_allowed` is false (a TAB is harmless blank space in a display name,
// but no mail address holds one). Empty when `text` may be written.
std::string control_character_fault(std::string_view text, bool tab_allowed);
// Why no letter is written for `person_line` (too long for a mail
// address, or a control character that could forge header lines); empty
// when a letter can be written.
std::string person_line_fault(std::string_view person_line);
// Why `text`, a person line or the user address, must not reach a letter:
// a control character anywhere, or a TAB in its address part; empty when it
// may.
std::string address_fault(std::string_view text);
// Removes the UTF-8 byte-order mark that many editors put at the start of
// a file from the file's first line, so that the mark is not taken as text.
void drop_byte_order_mark(std::string& first_line);
// "Date: 5 Mar 2009 9:7:3"
std::string date_line(const platform::DateTime& when);
// The sender of line 1 of a letter, in one pair of angle brackets ("<>"
// when the address gives none).
std::string envelope_sender(std::string_view user_address);
// Lines 1 to 8 of a letter, each ending in CR LF. Shortens the user address
// in `state` to its bracketed part when it has one.
std::string letter_header(RunState& state, const platform::DateTime& when);

class LetterWriter {
 public:
  LetterWriter(RunState& state, platform::FileSystem& files, platform::Clock& clock,
               console::Console& console, Prompts& prompts)
      : state_(state), files_(files), clock_(clock), console_(console), prompts_(prompts) {}

  // The full name of the first unused letter file after the last number
  // used, or the empty text when the outbox cannot be entered.
  std::string free_letter_name();
  // Writes the letter of the current person line. The letter is complete
  // before it gets its name; on any failure nothing of it stays in the
  // outbox, the reason goes to standard error (once for a reason that
  // repeats), "Faltou espaço no disco" is said and the text file name is
  // emptied, which ends the letter loop. A text file that no longer opens
  // only costs this person's letter, with a line on standard error.
  void write_letter();
  // Makes the names of the letters written so far last through a power
  // failure (their contents are on the disk once each is named); a failure
  // is said as a letter that could not be written.
  void finish();

 private:
  // Gives the finished letter its name, taking the next free number when
  // another program took this one in the meantime; why it could not, or
  // empty when it is done.
  std::string publish(platform::PendingFile& letter, std::string name);
  // Why the outbox cannot be entered.
  std::string outbox_failure();
  // Writes the reason on standard error, unless it was the last one told.
  void report(const std::string& reason);
  void fail(const std::string& reason);

  RunState& state_;
  platform::FileSystem& files_;
  platform::Clock& clock_;
  console::Console& console_;
  Prompts& prompts_;
  std::string reported_;    // the reason standard error was told last
  bool published_ = false;  // a letter was named since the outbox was synchronized
};

}  // namespace zorave::app
