// SPDX-License-Identifier: GPL-3.0-or-later
// Text of a letter made fit for an Internet message: the character set its
// bytes are in, header texts as encoded words (RFC 2047) and a body as
// quoted-printable where 8-bit lines cannot go.
#pragma once

#include <string>
#include <string_view>

namespace zorave::sender {

// The letters' texts are in the system's text: the typed ones (the
// sender's name, the subject) written as UTF-8 on POSIX, the body as the
// text file held it. Bytes that are valid UTF-8 with a non-ASCII character
// are "utf-8"; anything else is "windows-1252".
std::string_view charset_of(std::string_view bytes);

bool is_ascii(std::string_view bytes);

// `text` as it may stand in a header after `name` and ": ": unchanged when
// it is ASCII and the line fits in 998 bytes; otherwise encoded words of
// its character set, each at most 75 characters, folded onto lines of
// their own (CR LF and a blank between them), never splitting a character.
std::string header_text(std::string_view name, std::string_view text);

// The From value `"Name" <address>` with a non-ASCII name as encoded words
// (the address is never encoded); any other value unchanged.
std::string mailbox_text(std::string_view value);

// True when the body (lines each ending in CR LF) cannot go as 8-bit
// text: a line longer than 998 bytes, a NUL, or a CR that ends no line.
bool needs_quoted_printable(std::string_view body);

// The body (lines each ending in CR LF) as quoted-printable, lines of at
// most 76 characters.
std::string quoted_printable(std::string_view body);

}  // namespace zorave::sender
