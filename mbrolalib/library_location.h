// Where the programs of the installation lie, found from where the
// synthesizer library itself was loaded from.
#pragma once

#include <filesystem>

namespace zorave::mbrola {

// Empty when the system cannot tell where the library is.
std::filesystem::path programs_directory_of_library();

}  // namespace zorave::mbrola
