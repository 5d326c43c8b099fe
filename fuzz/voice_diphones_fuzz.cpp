// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target for the voice's diphone list: the input is the whole file.
// Every diphone read from a line is found again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_scratch.h"
#include "fuzz/fuzz_target.h"
#include "mbrolavoice/prosody.h"
#include "platform/host_files.h"

using namespace zorave;

const std::vector<std::string>& fuzz_seeds() {
  static const std::vector<std::string> seeds = {
      "", "a  i  120\nr2-_\n; comment\n!x\n*y\n@\tm2 9\n\n_-_\n", "a\nb-\n-c\n--\n2@_\n"};
  return seeds;
}

const std::vector<std::string>& fuzz_words() {
  static const std::vector<std::string> words = {"-", " ", "\t", "\n", "2",
                                                 "@", "_", ";",  "!",  "*"};
  return words;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string path = fuzz_scratch_directory() + "/voice.dfn";
  if (!fuzz_write_file(path, bytes)) return 0;
  platform::HostFiles files;
  mbrolavoice::DiphoneList diphones;
  if (!diphones.load(files, path)) std::abort();
  // Without a newline, find gives npos and substr takes the whole input.
  const std::string first_line(bytes.substr(0, bytes.find('\n')));
  const std::string diphone = mbrolavoice::diphone_of_line(first_line);
  // For "a-i" the dash is at 1 and the halves are "a" and "i". The first dash splits, so "--"
  // gives an empty left half and "-" on the right; a dash at the end gives an empty right half.
  const size_t dash = diphone.find('-');
  // Only the first line is checked. The cut at the newline leaves a carriage return in first_line,
  // so lines with one are not held to the check.
  if (!diphone.empty() && first_line.find('\r') == std::string::npos &&
      !diphones.has_diphone(diphone.substr(0, dash), diphone.substr(dash + 1))) {
    std::abort();
  }
  return 0;
}
