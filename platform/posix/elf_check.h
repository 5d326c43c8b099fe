// SPDX-License-Identifier: GPL-3.0-or-later
// A shared library's file checked before the system loader maps it: the
// loader maps what the program headers describe without asking whether the
// file holds it, and touching a page past the end of a truncated file
// faults the whole program.
#pragma once

#include <string>

#include "platform/files.h"

namespace zorave::platform {

// Why the ELF file cannot be mapped whole: it ends inside its header, or
// its program headers or one of the segments they describe reach past its
// end. Empty when it is whole, and for a file that is not ELF or of a kind
// this check does not read (the system loader refuses those itself).
std::string elf_file_problem(const RandomAccessFile& file);

}  // namespace zorave::platform
