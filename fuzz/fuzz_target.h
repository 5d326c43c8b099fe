// SPDX-License-Identifier: GPL-3.0-or-later
// What each fuzz target gives the replay driver besides its entry point:
// the inputs that mutations start from, and short words of its input's
// language that mutations put in.
#pragma once

#include <string>
#include <vector>

const std::vector<std::string>& fuzz_seeds();
const std::vector<std::string>& fuzz_words();
