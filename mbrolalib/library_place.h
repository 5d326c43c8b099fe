// SPDX-License-Identifier: GPL-3.0-or-later
// Where the synthesizer library finds the installation it belongs to.
#pragma once

#include <string>

namespace zorave::mbrola {

// The installation's family directory, found from where this library lies
// (each platform's file finds it its own way); "" when it is not known.
std::string library_family_directory();

}  // namespace zorave::mbrola
