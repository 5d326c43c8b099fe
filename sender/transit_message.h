// SPDX-License-Identifier: GPL-3.0-or-later
// A letter made into a correct Internet message as it goes out: the
// envelope and the headers of the letter file stay as they are written,
// and the message handed to the transport gets an Internet date with the
// local zone, a Message-ID, the MIME headers, encoded words where a header
// holds non-ASCII text, and the body without the doubled "." of the file.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "sender/letter_file.h"
#include "sender/mail_date.h"

namespace zorave::sender {

// "<HASH.HASH@DOMAIN>" from the letter file's name and bytes, so that a
// letter sent again keeps its id; DOMAIN is the sender's, or
// "zrenvia.invalid" when the sender gives none.
std::string message_id(std::string_view letter_name, std::string_view letter_bytes,
                       std::string_view sender);

struct TransitSettings {
  std::string message_id;
  // False when the way out takes 7-bit text only: a body with non-ASCII
  // bytes then goes as quoted-printable.
  bool eight_bit = true;
  // The local zone's offset at a letter's date, in minutes east of UTC.
  std::function<int(const LetterDate&)> zone_offset = local_zone_offset;
};

struct TransitMessage {
  std::string text;   // header lines and body, each line ending in CR LF
  std::string fault;  // why the letter cannot go; empty when it can
  bool quoted_printable = false;
};

TransitMessage transit_message(const Letter& letter, const TransitSettings& settings);

}  // namespace zorave::sender
