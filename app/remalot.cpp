// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/remalot.h"

#include <cerrno>
#include <cstdio>

#include "platform/encoding.h"

namespace zorave::app {
namespace {

// Carries one run from the dialogue to the shutdown. The set-up fills the shared run state and
// opens the list; the loop then puts one accepted person line at a time into that state and has
// the writer make a letter from it. The ending never returns, so the set-up can call it at any
// failed step and the loop starts only with an open list and an accepted sender.
constexpr std::string_view kNoSender = "Remetente n\xE3o configurado";
constexpr std::string_view kBadSender = "Remetente mal configurado";

}  // namespace

// Members are built in the order the class declares them, so state_ and prompts_ exist before
// writer_ is given them; keep writer_ declared after both.
LetterPreparer::LetterPreparer(Family& family)
    : family_(family),
      console_(family.console()),
      configuration_(family.configuration()),
      files_(family.platform().files),
      prompts_(family.console(), family.talk()),
      writer_(state_, files_, family.platform().clock, console_, prompts_) {}

void LetterPreparer::run() {
  set_up();
  letter_loop();
  end_run();
}

void LetterPreparer::set_up() {
  prompt_directory_ = configuration_.lookup("REMALOT", "DIRREMALOT");
  family_.speech().speech_start_up(0, prompt_directory_);
  prompts_.say_prompt("PCINIC", 2);
  // Tested before the first question, so a refused sender ends the run without asking for any
  // file.
  if (!sender_is_safe(configuration_.lookup("MENSIVO", "NOMEUSUARIO"),
                      configuration_.lookup("MENSIVO", "ENDERUSUARIO"))) {
    end_run();
  }
  warn_of_blank_sender();
  prompts_.say_prompt("PCNOMARQ", 1);
  state_.list_file_name = family_.editor().read_a_line();
  if (state_.list_file_name.empty()) end_run();
  list_ = files_.open_read(state_.list_file_name);
  if (list_ == nullptr) {
    prompts_.say_prompt("PCARQNAO", 1);
    end_run();
  }
  prompts_.say_prompt("PCNOMDST", 1);
  state_.text_file_name = family_.editor().read_a_line();
  if (state_.text_file_name.empty()) end_run();
  // Opened only to see that it can be: the temporary handle is released at once, while the list
  // stays open in list_ until end_run.
  if (files_.open_read(state_.text_file_name) == nullptr) {
    prompts_.say_prompt("PCTXTNAO", 1);
    end_run();
  }
  prompts_.say_prompt("PCASSUNT", 1);
  state_.subject = family_.editor().read_a_line();
  state_.user_name = configuration_.lookup("MENSIVO", "NOMEUSUARIO");
  state_.user_address = configuration_.lookup("MENSIVO", "ENDERUSUARIO");
  state_.outbox = configuration_.lookup("MENSIVO", "DIRENVIA");
  // The settings are read anew: they may have changed during the dialogue.
  if (!sender_is_safe(state_.user_name, state_.user_address)) end_run();
  state_.letter_number = 0;
  state_.letters_written = 0;
}

void LetterPreparer::warn_of_blank_sender() {
  const std::string address = configuration_.lookup("MENSIVO", "ENDERUSUARIO");
  // The test is on what envelope_sender returns, not on the setting itself: whatever yields "<>"
  // brings the warning. The run goes on afterwards.
  if (envelope_sender(address) != "<>") return;
  const std::string name = family_.platform().process.program_name();
  const char* program = name.c_str();
  std::fprintf(stderr,
               "%s: no sender address is configured (ENDERUSUARIO of [MENSIVO]): every letter "
               "goes out with MAIL FROM:<>\n"
               "%s: set it with: zrfala config MENSIVO ENDERUSUARIO voce@exemplo.br\n",
               program, program);
  if (configuration_.lookup("MENSIVO", "NOMEUSUARIO").empty()) {
    std::fprintf(stderr,
                 "%s: and the sender's name with: zrfala config MENSIVO NOMEUSUARIO \"Seu Nome\"\n",
                 program);
  }
  prompts_.say_text(kNoSender, 1);
}

bool LetterPreparer::sender_is_safe(const std::string& user_name, const std::string& user_address) {
  // key and example fill in the message and start out for the name, which is judged first. They
  // switch to the address only when the name has no fault, so with both at fault only the name is
  // reported.
  const char* key = "NOMEUSUARIO";
  const char* example = "\"Seu Nome\"";
  std::string fault = control_character_fault(user_name, true);
  if (!fault.empty()) {
    // This fault text lacks a verb for the message below; the one from address_fault is used as it
    // comes.
    fault = "holds " + fault;
  } else {
    key = "ENDERUSUARIO";
    example = "voce@exemplo.br";
    fault = address_fault(user_address);
    if (fault.empty()) return true;
  }
  const std::string name = family_.platform().process.program_name();
  const char* program = name.c_str();
  std::fprintf(stderr,
               "%s: the setting %s of [MENSIVO] %s, which could forge lines of every letter's "
               "header: no letter is written\n"
               "%s: correct it with: zrfala config MENSIVO %s %s\n",
               program, key, fault.c_str(), program, key, example);
  prompts_.say_text(kBadSender, 1);
  return false;
}

bool LetterPreparer::is_person_line(const std::string& line) {
  // Tested first because front() must not be called on an empty string.
  if (line.empty()) return false;
  const char first = line.front();
  return first == '"' || (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
}

void LetterPreparer::letter_loop() {
  if (!state_.text_file_name.empty()) prompts_.say_prompt("PCGERAND", 1);
  std::string line;
  // A read error in the middle of the list ends the list.
  for (long long number = 1; !state_.text_file_name.empty() && list_->read_line(line); ++number) {
    // Must come before the person test: a byte order mark does not begin with a letter or a quote,
    // so the first person would be passed over.
    if (number == 1) drop_byte_order_mark(line);
    if (!is_person_line(line)) continue;
    if (const std::string fault = person_line_fault(line); !fault.empty()) {
      refuse_person_line(number, fault);
      continue;
    }
    // write_letter takes no argument; the line reaches it through the run state.
    state_.person_line = line;
    writer_.write_letter();
    ++state_.letters_written;
  }
  // The dialogue says nothing of it; standard error tells who was left out.
  if (list_->failed()) {
    std::fprintf(stderr, "%s: the list %s could not be read to its end: no letters for the rest\n",
                 family_.platform().process.program_name().c_str(),
                 platform::cp1252_to_utf8(state_.list_file_name).c_str());
  }
  writer_.finish();
}

// A line that begins like a person line but cannot be written safely is
// skipped like any other line that is not a person, and told.
void LetterPreparer::refuse_person_line(long long number, const std::string& fault) const {
  std::fprintf(stderr, "%s: line %lld of the list %s %s: no letter for it\n",
               family_.platform().process.program_name().c_str(), number,
               platform::cp1252_to_utf8(state_.list_file_name).c_str(), fault.c_str());
}

// When the set-up ends early the count is still its initial 0, and that is announced.
void LetterPreparer::end_run() {
  prompts_.say_prompt("PCCARGER", 0);
  prompts_.write_and_speak_number(state_.letters_written);
  console_.write_line();
  prompts_.say_prompt("PCFIM", 1);
  family_.speech().speech_shutdown();
  // Does nothing when the run ended before the list was opened.
  list_.reset();
  console_.close_console();
}

}  // namespace zorave::app
