// SPDX-License-Identifier: GPL-3.0-or-later
#include "voicekit/running_text.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>

#include "platform/encoding.h"
#include "text/characters.h"

extern char** environ;

namespace zorave::voicekit {
namespace {

// The standard output of gzip -dc PATH, started with an argument vector.
std::optional<std::string> gunzip(const std::string& path, std::string& error) {
  int from_child[2];
  if (pipe(from_child) != 0) {
    error = "cannot start gzip";
    return std::nullopt;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
  posix_spawn_file_actions_addclose(&actions, from_child[0]);
  std::vector<std::string> args = {"gzip", "-dc", "--", path};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(from_child[1]);
  std::string data;
  if (spawned == 0) {
    char buffer[8192];
    for (;;) {
      const ssize_t n = read(from_child[0], buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      data.append(buffer, static_cast<size_t>(n));
    }
  }
  close(from_child[0]);
  int status = 0;
  if (spawned == 0) {
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = spawned != 0 ? "cannot start gzip" : "gzip cannot uncompress " + path;
    return std::nullopt;
  }
  return data;
}

void append_utf8(std::string& out, unsigned long code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += ' ';
  }
}

// Decodes the character reference at `at` ("&...;"); the characters taken.
size_t decode_reference(std::string_view html, size_t at, std::string& out) {
  const size_t end = html.find(';', at);
  if (end == std::string_view::npos || end - at > 10) {
    out += '&';
    return 1;
  }
  const std::string_view name = html.substr(at + 1, end - at - 1);
  if (name.starts_with("#")) {
    const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
    const std::string digits(name.substr(hex ? 2 : 1));
    append_utf8(out, std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10));
  } else if (name == "amp") {
    out += '&';
  } else if (name == "lt") {
    out += '<';
  } else if (name == "gt") {
    out += '>';
  } else if (name == "quot") {
    out += '"';
  } else if (name == "apos") {
    out += '\'';
  } else {
    out += ' ';  // &nbsp; and the rest: a word boundary
  }
  return end - at + 1;
}

std::string tag_name(std::string_view tag) {
  std::string name;
  for (char c : tag.substr(tag.starts_with("/") ? 1 : 0)) {
    if (!text::is_latin_letter(c) && !(c >= '0' && c <= '9')) break;
    name += text::to_lower_ascii(c);
  }
  return name;
}

bool ends_paragraph(const std::string& name) {
  static const std::vector<std::string_view> blocks = {
      "p",  "div", "br", "li", "pre", "h1", "h2",    "h3",    "h4", "h5", "h6",     "tr",
      "td", "th",  "dt", "dd", "ul",  "ol", "table", "title", "dl", "hr", "section"};
  return std::find(blocks.begin(), blocks.end(), name) != blocks.end();
}

std::string html_to_text(std::string_view html) {
  std::string out;
  size_t i = 0;
  while (i < html.size()) {
    if (html[i] == '&') {
      i += decode_reference(html, i, out);
      continue;
    }
    if (html[i] != '<') {
      out += html[i++];
      continue;
    }
    const size_t close = html.find('>', i);
    if (close == std::string_view::npos) break;
    const std::string_view tag = html.substr(i + 1, close - i - 1);
    const std::string name = tag_name(tag);
    i = close + 1;
    const bool opens = !tag.starts_with("/") && !tag.ends_with("/");
    if (opens && (name == "script" || name == "style")) {
      const size_t end = html.find("</" + name, i);
      i = end == std::string_view::npos ? html.size() : end;
      continue;
    }
    out += ends_paragraph(name) ? "\n\n" : " ";
  }
  return out;
}

// Runs of letters (accented ones included), lower-cased.
std::vector<std::string> letter_runs(std::string_view cp1252_text) {
  std::vector<std::string> words;
  std::string word;
  for (size_t i = 0; i <= cp1252_text.size(); ++i) {
    if (i < cp1252_text.size() && text::is_latin_letter(cp1252_text[i])) {
      word += text::fold_case_cp1252(cp1252_text[i]);
      continue;
    }
    if (!word.empty()) words.push_back(word);
    word.clear();
  }
  return words;
}

// A paragraph with more English than Portuguese function words is English
// (the texts quote English messages and manuals).
bool is_english(const std::vector<std::string>& words) {
  static const std::vector<std::string_view> english = {"the",  "and",  "is",   "of",  "for",
                                                        "with", "this", "that", "are", "you"};
  static const std::vector<std::string_view> portuguese = {"de", "que", "para", "um",  "uma",
                                                           "do", "da",  "em",   "com", "os"};
  int score = 0;
  for (const std::string& w : words) {
    if (std::find(english.begin(), english.end(), w) != english.end()) ++score;
    if (std::find(portuguese.begin(), portuguese.end(), w) != portuguese.end()) --score;
  }
  return score > 0;
}

}  // namespace

std::optional<std::string> read_running_text(const std::string& path, std::string& error) {
  if (path.ends_with(".gz")) return gunzip(path, error);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (path.ends_with(".html") || path.ends_with(".htm")) return html_to_text(data);
  return data;
}

std::vector<std::string> running_words(const std::string& utf8_text) {
  const std::string text = platform::utf8_to_cp1252(utf8_text);
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\n\n", start);
    if (end == std::string::npos) end = text.size();
    const std::vector<std::string> words =
        letter_runs(std::string_view(text).substr(start, end - start));
    if (!is_english(words)) {
      for (const std::string& w : words)
        if (w.size() > 1) out.push_back(platform::cp1252_to_utf8(w));
    }
    start = end + 2;
  }
  return out;
}

std::vector<std::string> sample_tokens(const std::vector<std::string>& words, size_t count) {
  if (count == 0 || words.size() <= count) return words;
  std::vector<std::string> sample;
  for (size_t k = 0; k < count; ++k) sample.push_back(words[k * words.size() / count]);
  return sample;
}

std::map<std::string, size_t> count_words(const std::vector<std::string>& words) {
  std::map<std::string, size_t> counts;
  for (const std::string& w : words) ++counts[w];
  return counts;
}

}  // namespace zorave::voicekit
