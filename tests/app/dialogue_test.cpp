// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "app/family.h"
#include "app/remalot.h"
#include "platform/host.h"
#include "platform/virtual/virtual_platform.h"
#include "tests/support/installation.h"
#include "tests/support/temp_dir.h"

namespace zorave::app {
namespace {

using testing::TempDir;

// The whole dialogue on the virtual platform, with a settings file whose
// outbox is a temporary directory.
class DialogueTest : public ::testing::Test {
 protected:
  DialogueTest() {
    outbox_ = dir_.make_directory("saida");
    testing::write_installation(
        dir_, "[MENSIVO]\nNOMEUSUARIO=Ana\nENDERUSUARIO=ana@x.br\nDIRENVIA=" + outbox_ + "\n");
  }

  // Runs the program to its end; returns the exit code.
  int run(const std::string& script) {
    platform::VirtualOptions options;
    platform::KeyScriptError error;
    EXPECT_TRUE(platform::parse_key_script(script, options.keys, error)) << error.text;
    options.throw_at_end = true;
    options.system_directory = dir_ / "sys";
    options.start = platform::DateTime{2009, 3, 5, 4, 9, 7, 3, 0};
    platform::VirtualPlatform virtual_platform(std::move(options));
    Family family(virtual_platform.platform(), {.sound_log = dir_ / "sound.log"});
    LetterPreparer preparer(family);
    try {
      preparer.run();
    } catch (const platform::ProgramEnded& ended) {
      screen_ = virtual_platform.window().dump_text();
      return ended.exit_code;
    }
    return -1;
  }

  size_t letters() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(outbox_),
                                             std::filesystem::directory_iterator()));
  }

  TempDir dir_;
  std::string outbox_;
  std::string screen_;
};

TEST_F(DialogueTest, WritesLettersForPersonLinesOnly) {
  const std::string list = dir_.write("lista.txt",
                                      "\"Bia Lima\" <bia@y.br>\r\nana@z.br\n<sem@nome.br>\n\n"
                                      " espaco@x.br\n1numero@x.br\n\xC9lio@x.br\n");
  const std::string text = dir_.write("carta.txt", "Ol\xC3\xA1!\n");
  EXPECT_EQ(run(list + "{Enter}" + text + "{Enter}Convite{Enter}"), 0);
  EXPECT_EQ(letters(), 2u);
  EXPECT_EQ(screen_,
            "Preparador de cartas para lista de pessoas\n\n"
            "Nome do arquivo com a lista de pessoas\n" +
                list +
                "\n"
                "Nome do arquivo a distribuir\n" +
                text +
                "\n"
                "Assunto\nConvite\nGerando cartas\nCartas geradas  2\nPrograma terminado\n" +
                std::string(14, '\n'));
  EXPECT_EQ(testing::read_file(outbox_ + "/1.CPR"),
            "MAIL FROM:<ana@x.br>\r\nRCPT TO:<bia@y.br>\r\nDATA\r\nDate: 5 Mar 2009 9:7:3\r\n"
            "From: \"Ana\" <ana@x.br>\r\nTo: <bia@y.br>\r\nSubject: Convite\r\n\r\n"
            "Ol\xC3\xA1!\r\n.\r\n");
}

// Editors that save UTF-8 often begin the file with a byte-order mark; it
// is neither the first person's first character nor part of the body.
TEST_F(DialogueTest, ByteOrderMarkAtTheStartOfListAndTextIsIgnored) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::string list = dir_.write("lista.txt", bom + "bia@y.br\n" + bom + "ana@z.br\n");
  const std::string text = dir_.write("carta.txt", bom + "Ol\xC3\xA1!\n" + bom + "x\n");
  EXPECT_EQ(run(list + "{Enter}" + text + "{Enter}Convite{Enter}"), 0);
  // Only the mark at the very start goes: the second line's stays.
  EXPECT_EQ(letters(), 1u);
  const std::string letter = testing::read_file(outbox_ + "/1.CPR");
  EXPECT_NE(letter.find("RCPT TO:<bia@y.br>\r\n"), std::string::npos) << letter;
  EXPECT_TRUE(letter.ends_with("Subject: Convite\r\n\r\nOl\xC3\xA1!\r\n" + bom + "x\r\n.\r\n"))
      << letter;
}

TEST_F(DialogueTest, AbortsEndWithTheCountOfZero) {
  const std::string list = dir_.write("lista.txt", "a@b\n");
  const std::string empty_list = dir_.write("vazia.txt", "");
  const std::string text = dir_.write("carta.txt", "x\n");
  // A pipe nobody writes to: opening it the usual way would wait for ever.
  const std::string pipe = dir_ / "fila";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  struct Case {
    std::string script;
    std::string shown;  // a line the screen must hold
  };
  const Case cases[] = {
      {"{Esc}", "Cartas geradas  0"},
      {"{Enter}", "Cartas geradas  0"},
      {dir_ / "nada.txt" + "{Enter}", "Arquivo com a lista de pessoas n\xC3\xA3o existe"},
      {list + "{Enter}{Esc}", "Cartas geradas  0"},
      {list + "{Enter}" + dir_ / "nada.txt{Enter}", "Arquivo de texto n\xC3\xA3o existe"},
      {pipe + "{Enter}" + text + "{Enter}{Enter}",
       "Arquivo com a lista de pessoas n\xC3\xA3o existe"},
      {dir_.path() + "{Enter}", "Arquivo com a lista de pessoas n\xC3\xA3o existe"},
      {list + "{Enter}" + pipe + "{Enter}{Enter}", "Arquivo de texto n\xC3\xA3o existe"},
      {empty_list + "{Enter}" + text + "{Enter}{Enter}", "Gerando cartas\nCartas geradas  0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.script), 0) << c.script;
    EXPECT_NE(screen_.find(c.shown + "\n"), std::string::npos) << screen_;
    EXPECT_NE(screen_.find("Programa terminado"), std::string::npos);
    EXPECT_EQ(letters(), 0u);
  }
}

TEST_F(DialogueTest, FailedLetterStillCountsAndStopsTheLoop) {
  testing::write_installation(dir_, "[MENSIVO]\nDIRENVIA=" + dir_ / "nao-existe" + "\n");
  const std::string list = dir_.write("lista.txt", "a@b\nc@d\n");
  const std::string text = dir_.write("carta.txt", "x\n");
  EXPECT_EQ(run(list + "{Enter}" + text + "{Enter}{Enter}"), 0);
  EXPECT_NE(screen_.find("Gerando cartas\nFaltou espa\xC3\xA7o no disco\nCartas geradas  1\n"),
            std::string::npos)
      << screen_;
}

// A binary body is copied as it stands; a binary or huge person line
// makes no letter (below).
TEST_F(DialogueTest, BinaryListsAndHugeLinesAreReadAsTheyStand) {
  const std::string huge(1 << 20, 'h');
  const std::string list =
      dir_.write("lista.bin", std::string("a\0b@x\n\xFF\xFE\x01\n", 10) + huge + "\nok@x\n");
  const std::string text = dir_.write("carta.bin", std::string("\0\x01\x02\n", 4) + huge);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run(list + "{Enter}" + text + "{Enter}{Enter}"), 0);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(letters(), 1u);
  const std::string letter = testing::read_file(outbox_ + "/1.CPR");
  EXPECT_NE(letter.find("RCPT TO:<ok@x>\r\n"), std::string::npos);
  EXPECT_TRUE(letter.ends_with(std::string("\r\n\r\n\0\x01\x02\r\n", 9) + huge + "\r\n.\r\n"));
  EXPECT_NE(screen_.find("Cartas geradas  1"), std::string::npos);
}

// A person line that could forge header lines, or too long for a mail
// address, makes no letter and is not counted; standard error names its
// line. A TAB in a display name is blank space and passes.
TEST_F(DialogueTest, PersonLinesThatCouldForgeHeadersMakeNoLetter) {
  using namespace std::string_literals;
  const std::string list =
      dir_.write("lista.txt", "Carl@x\r\rSubject: fake\n\"Ana\tLima\" <ana@x>\nb\0c@x\n"s +
                                  std::string(10 << 20, 'h') + "\nbia@y\x7F\nz@w\n");
  const std::string text = dir_.write("carta.txt", "x\n");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run(list + "{Enter}" + text + "{Enter}{Enter}"), 0);
  const std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(letters(), 2u);
  EXPECT_NE(testing::read_file(outbox_ + "/1.CPR").find("\r\nTo: <ana@x>\r\n"), std::string::npos);
  EXPECT_NE(testing::read_file(outbox_ + "/2.CPR").find("\r\nTo: z@w\r\n"), std::string::npos);
  EXPECT_NE(screen_.find("Cartas geradas  2"), std::string::npos);
  const std::string program = platform::host_program_name();
  const std::string line = program + ": line ";
  const std::string of = " of the list " + list;
  EXPECT_EQ(
      told,
      line + "1" + of + " holds a control character (0x0D at byte 7): no letter for it\n" + line +
          "3" + of + " holds a control character (0x00 at byte 2): no letter for it\n" + line +
          "4" + of +
          " is longer than 1000 bytes, more than a mail address can be: no letter for it\n" + line +
          "5" + of + " holds a control character (0x7F at byte 6): no letter for it\n");
}

// A sender's name or address that could forge header lines is refused at
// the start, naming its key: no question is asked and no letter written.
TEST_F(DialogueTest, SenderSettingsThatCouldForgeHeadersAreRefused) {
  struct Case {
    const char* sender;  // the keys of [MENSIVO] besides the outbox
    const char* key;     // the key refused; null: none
  };
  const Case cases[] = {
      {"NOMEUSUARIO=Ana\rBcc: evil@x\nENDERUSUARIO=ana@x\n", "NOMEUSUARIO"},
      {"NOMEUSUARIO=Ana\nENDERUSUARIO=ana@x\x01\n", "ENDERUSUARIO"},
      {"ENDERUSUARIO=<ana\t@x>\n", "ENDERUSUARIO"},
      {"NOMEUSUARIO=Ana\tLima\nENDERUSUARIO=Ana\tLima <ana@x>\n", nullptr},
  };
  const std::string list = dir_.write("lista.txt", "bia@y.br\n");
  const std::string text = dir_.write("carta.txt", "x\n");
  for (const Case& c : cases) {
    std::filesystem::remove_all(outbox_);
    std::filesystem::create_directory(outbox_);
    testing::write_installation(
        dir_, "[MENSIVO]\n" + std::string(c.sender) + "DIRENVIA=" + outbox_ + "\n");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run(list + "{Enter}" + text + "{Enter}{Enter}"), 0) << c.sender;
    const std::string told = ::testing::internal::GetCapturedStderr();
    if (c.key == nullptr) {
      EXPECT_EQ(told, "") << c.sender;
      EXPECT_EQ(letters(), 1u) << c.sender;
      continue;
    }
    EXPECT_EQ(letters(), 0u) << c.sender;
    EXPECT_NE(told.find(": the setting " + std::string(c.key) + " of [MENSIVO] holds a control "),
              std::string::npos)
        << told;
    EXPECT_TRUE(screen_.starts_with(
        "Preparador de cartas para lista de pessoas\n\nRemetente mal configurado\n"
        "Cartas geradas  0\nPrograma terminado\n\n"))
        << screen_;
  }
}

// Without a sender address every letter would go out as MAIL FROM:<>: that
// is said once, after the title, and told on standard error with the
// commands that set it; the letters are still written.
TEST_F(DialogueTest, ABlankSenderIsSaidOnceAtTheStart) {
  const std::string program = platform::host_program_name();
  const std::string address_told =
      program + ": set it with: zrfala config MENSIVO ENDERUSUARIO voce@exemplo.br\n";
  const std::string name_told = program +
                                ": and the sender's name with: zrfala config MENSIVO "
                                "NOMEUSUARIO \"Seu Nome\"\n";
  struct Case {
    const char* sender;  // the keys of [MENSIVO] besides the outbox
    bool blank;
    std::string name_line;  // what standard error says of the name
    const char* mail_from;
  };
  const Case cases[] = {
      {"", true, name_told, "MAIL FROM:<>"},
      {"NOMEUSUARIO=Ana\nENDERUSUARIO=\n", true, "", "MAIL FROM:<>"},
      {"NOMEUSUARIO=Ana\nENDERUSUARIO=Ana Lima <>\n", true, "", "MAIL FROM:<>"},
      {"ENDERUSUARIO=ana@x.br\n", false, "", "MAIL FROM:<ana@x.br>"},
  };
  const std::string list = dir_.write("lista.txt", "bia@y.br\n");
  const std::string text = dir_.write("carta.txt", "x\n");
  // Runs of words the synthesizer spoke: the warning is one more.
  std::vector<size_t> spoken;
  for (const Case& c : cases) {
    std::filesystem::remove_all(outbox_);
    std::filesystem::create_directory(outbox_);
    testing::write_installation(
        dir_, "[MENSIVO]\n" + std::string(c.sender) + "DIRENVIA=" + outbox_ + "\n");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run(list + "{Enter}" + text + "{Enter}{Enter}"), 0) << c.sender;
    const std::string told = ::testing::internal::GetCapturedStderr();
    const std::string said = "Remetente n\xC3\xA3o configurado\n";
    EXPECT_EQ(screen_.starts_with("Preparador de cartas para lista de pessoas\n\n" + said +
                                  "Nome do arquivo com a lista de pessoas\n"),
              c.blank)
        << screen_;
    EXPECT_EQ(screen_.find(said), screen_.rfind(said)) << screen_;
    EXPECT_EQ(told, c.blank ? program +
                                  ": no sender address is configured (ENDERUSUARIO of "
                                  "[MENSIVO]): every letter goes out with MAIL FROM:<>\n" +
                                  address_told + c.name_line
                            : "")
        << c.sender;
    EXPECT_TRUE(testing::read_file(outbox_ + "/1.CPR").starts_with(c.mail_from)) << c.sender;
    const std::string heard = testing::read_file(dir_ / "sound.log");
    size_t runs = 0;
    for (size_t at = heard.find(" synth "); at != std::string::npos;
         at = heard.find(" synth ", at + 1)) {
      ++runs;
    }
    spoken.push_back(runs);
  }
  EXPECT_EQ(spoken, (std::vector<size_t>{spoken[3] + 1, spoken[3] + 1, spoken[3] + 1, spoken[3]}));
}

TEST_F(DialogueTest, UnknownPromptNameIsShownAsInvalid) {
  EXPECT_EQ(prompt_text("PCNADA"), "--> Mensagem invalida: PCNADA");
  EXPECT_EQ(prompt_text("PCCARGER"), "Cartas geradas  ");
}

}  // namespace
}  // namespace zorave::app
