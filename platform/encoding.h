// SPDX-License-Identifier: GPL-3.0-or-later
// Conversion between the system's single-byte text (Windows-1252) and UTF-8,
// used wherever text crosses to the operating system.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zorave::platform {

std::string cp1252_to_utf8(std::string_view text);

// Valid UTF-8 sequences become their Windows-1252 byte, or '?' when the
// character has none; a byte that does not start a valid sequence is taken
// as a Windows-1252 byte of its own, so no input is ever lost.
std::string utf8_to_cp1252(std::string_view text);

// The Windows-1252 byte for a Unicode code point, or -1.
int cp1252_from_code_point(uint32_t code_point);

}  // namespace zorave::platform
