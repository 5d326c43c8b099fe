// SPDX-License-Identifier: GPL-3.0-or-later
// Running Portuguese text for the agreement tools: read from a plain,
// gzip-compressed (".gz") or HTML (".html") file, split into paragraphs,
// with the paragraphs that are mostly English left out.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zorave::voicekit {

// The text of a file as UTF-8: a ".gz" is uncompressed by gzip, an ".html"
// loses its tags, scripts and styles and has its character references
// decoded, block elements ending paragraphs. Null with `error` when the file
// cannot be read.
std::optional<std::string> read_running_text(const std::string& path, std::string& error);

// The words of the Portuguese paragraphs (paragraphs end at a blank line)
// in text order, lower-cased, as UTF-8. Words of one letter are left out:
// read alone, a second opinion gives the letter's name, not the word.
std::vector<std::string> running_words(const std::string& utf8_text);

// About `count` of `words`, evenly spread (every k-th); all when fewer.
std::vector<std::string> sample_tokens(const std::vector<std::string>& words, size_t count);

// How often each word occurs.
std::map<std::string, size_t> count_words(const std::vector<std::string>& words);

}  // namespace zorave::voicekit
