// SPDX-License-Identifier: GPL-3.0-or-later
// The sender's pieces without a way out: reading letter files, the message
// made of them for transit, and the outbox's claims and retry state.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sender/letter_file.h"
#include "sender/mail_date.h"
#include "sender/mime_text.h"
#include "sender/outbox.h"
#include "sender/transit_message.h"
#include "tests/support/temp_dir.h"

namespace zorave::sender {
namespace {

// The tests follow one sample letter from its stored bytes to the message that leaves. read_letter
// splits it into envelope, headers and body; transit_message rebuilds those as an internet
// message, with the dates and header encodings that are also tested on their own. The outbox tests
// use the same text only as file contents, to see that claiming and moving keep it byte for byte.
// No state is shared between tests, since each one that touches the disk has its own temporary
// directory, so they can run in any order. A change to this letter shifts the expected values in
// several of them.
constexpr char kLetter[] =
    "MAIL FROM:<secretaria@exemplo.br>\r\n"
    "RCPT TO:<bia@exemplo.br>\r\n"
    "DATA\r\n"
    "Date: 5 Mar 2009 9:7:3\r\n"
    "From: \"Jos\xC3\xA9 Silva\" <secretaria@exemplo.br>\r\n"
    "To: <bia@exemplo.br>\r\n"
    "Subject: Reuni\xC3\xA3o\r\n"
    "\r\n"
    "Prezados,\r\n"
    "..\r\n"
    "..fim\r\n"
    ".\r\n";

TEST(LetterFile, ReadsTheEnvelopeHeadersAndBodyWithTheDoubledDotsUndone) {
  const LetterReading reading = read_letter(kLetter);
  ASSERT_TRUE(reading.ok()) << reading.fault;
  EXPECT_EQ(reading.letter.sender, "secretaria@exemplo.br");
  EXPECT_EQ(reading.letter.recipient, "bia@exemplo.br");
  ASSERT_EQ(reading.letter.headers.size(), 4u);
  EXPECT_EQ(*reading.letter.header("subject"), "Reuni\xC3\xA3o");
  // The line ".." gives "." and "..fim" gives ".fim"; the line holding a single "." ends the
  // message and is not part of the body.
  EXPECT_EQ(reading.letter.body, "Prezados,\r\n.\r\n.fim\r\n");
  // An empty sender is accepted, unlike an empty recipient, and so is a letter with no headers, as
  // long as the blank line follows DATA.
  EXPECT_EQ(read_letter("MAIL FROM:<>\r\nRCPT TO:<a@b>\r\nDATA\r\n\r\n.\r\n").letter.sender, "");
}

TEST(LetterFile, SaysWhyAFileIsNotALetter) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "it is empty"},
      {"lixo\r\n", "it does not begin with the envelope line MAIL FROM:<address>"},
      {"MAIL FROM:<a@b>\r\nTO:<c@d>\r\n", "its second line is not the envelope line"},
      {"MAIL FROM:<a@b>\r\nRCPT TO:<>\r\nDATA\r\n", "its envelope names no recipient"},
      {"MAIL FROM:<a@b>\r\nRCPT TO:<c@d>\r\nDATA\r\nDate: x\r\n", "it ends in its headers"},
      {"MAIL FROM:<a@b>\r\nRCPT TO:<c@d>\r\nDATA\r\nsem dois pontos\r\n\r\n.\r\n",
       "line 4 is not a header line"},
      {"MAIL FROM:<a@b>\r\nRCPT TO:<c@d>\r\nDATA\r\nDate: x\r\n\r\ntexto\r\n",
       "it does not end with a line holding a single \".\""},
      {"MAIL FROM:<a@b>\r\nRCPT TO:<c@d>\r\nDATA\r\n\r\n.\r\nmais\r\n",
       "line 5 ends the message, but more follows"},
      {"MAIL FROM:<a@b>\r\nRCPT TO:<c@d> x\r\nDATA\r\n\r\n.\r\n", "its second line"},
  };
  for (const auto& [bytes, fault] : cases) {
    // Only the beginning of the fault is compared, so a case may give just the part that tells it
    // apart.
    EXPECT_TRUE(read_letter(bytes).fault.starts_with(fault)) << bytes << read_letter(bytes).fault;
  }
}

TEST(LetterFile, KnowsTheNamesOfLetters) {
  unsigned long long number = 0;
  EXPECT_TRUE(letter_file_name("17.CPR", number));
  EXPECT_EQ(number, 17u);
  EXPECT_TRUE(letter_file_name("3.cpr", number));
  // The last but one has the form of the outbox's own retry state files, which must not be taken
  // for letters.
  for (const char* name : {".CPR", "a.CPR", "1.CPR.txt", ".1.CPR.estado", "1-2.CPR"}) {
    EXPECT_FALSE(letter_file_name(name, number)) << name;
  }
}

TEST(MailDate, TheLettersDateGoesOutWithTheDayOfTheWeekAndTheZone) {
  const auto date = read_letter_date("5 Mar 2009 9:7:3");
  ASSERT_TRUE(date);
  // The offset is in minutes: -180 is three hours behind, written -0300, and 330 gives +0530.
  EXPECT_EQ(internet_date(*date, -180), "Thu, 05 Mar 2009 09:07:03 -0300");
  EXPECT_EQ(internet_date(*read_letter_date("29 Feb 2000 23:59:60"), 330),
            "Tue, 29 Feb 2000 23:59:60 +0530");
  // Refused are a missing time, a day the month lacks, a month name that is not English, hour 24
  // and the outgoing form itself. Second 60 is accepted above.
  for (const char* bad : {"", "5 Mar 2009", "31 Apr 2009 1:1:1", "5 Mai 2009 1:1:1",
                          "5 Mar 2009 24:0:0", "Thu, 05 Mar 2009 09:07:03 -0300"}) {
    EXPECT_FALSE(read_letter_date(bad)) << bad;
  }
}

TEST(MimeText, HeaderTextsWithNonAsciiCharactersBecomeEncodedWordsOfTheirCharset) {
  EXPECT_EQ(header_text("Subject", "Reuniao"), "Reuniao");
  EXPECT_EQ(header_text("Subject", "Reuni\xC3\xA3o"), "=?utf-8?Q?Reuni=C3=A3o?=");
  // A lone E3 byte before a letter is not valid UTF-8, so the text is labelled windows-1252. The
  // "e" is written \x65 because a hex escape would otherwise swallow it as another digit.
  EXPECT_EQ(header_text("Subject", "Reuni\xE3o de m\xE3\x65s"),
            "=?windows-1252?Q?Reuni=E3o_de_m=E3es?=");
  EXPECT_EQ(mailbox_text("\"Jos\xC3\xA9 Silva\" <a@b.br>"), "=?utf-8?Q?Jos=C3=A9_Silva?= <a@b.br>");
  EXPECT_EQ(mailbox_text("\"Ana\" <a@b.br>"), "\"Ana\" <a@b.br>");
  // A long text is folded into words of at most 75 characters, never
  // splitting a character.
  std::string long_subject;
  // Each round adds 7 bytes that encode to 15 characters, about 600 in all, so several words are
  // needed.
  for (int k = 0; k < 40; ++k) long_subject += "a\xC3\xA7\xC3\xA3o ";
  const std::string folded = header_text("Subject", long_subject);
  size_t start = 0;
  // The step of 3 skips the line break and the space that begins the next line. On the last word
  // end is npos, so substr takes the rest and the loop stops.
  for (size_t end = 0; end != std::string::npos; start = end + 3) {
    end = folded.find("\r\n ", start);
    const std::string word = folded.substr(start, end - start);
    EXPECT_LE(word.size(), 75u);
    EXPECT_TRUE(word.starts_with("=?utf-8?Q?") && word.ends_with("?=")) << word;
    // Both accented letters start with the byte C3, so a word ending in =C3 would have cut one in
    // half.
    EXPECT_EQ(word.find("=C3?="), std::string::npos) << word;
  }
}

TEST(MimeText, QuotedPrintableOnlyWhereEightBitLinesCannotGo) {
  // The limit of 998 does not count the line break.
  EXPECT_FALSE(needs_quoted_printable("curta\r\n" + std::string(998, 'x') + "\r\n"));
  EXPECT_TRUE(needs_quoted_printable(std::string(999, 'x') + "\r\n"));
  EXPECT_TRUE(needs_quoted_printable("a\rb\r\n"));
  EXPECT_EQ(quoted_printable("p\xC3\xA3o = 2 \r\n"), "p=C3=A3o =3D 2=20\r\n");
  const std::string long_line = quoted_printable(std::string(200, 'x') + "\r\n");
  // A soft break's "=" counts towards the 76 characters of a line, leaving 75 for text: 200 is 75
  // + 75 + 50.
  EXPECT_EQ(long_line, std::string(75, 'x') + "=\r\n" + std::string(75, 'x') + "=\r\n" +
                           std::string(50, 'x') + "\r\n");
}

TEST(TransitMessage, TheLetterBecomesAnInternetMessage) {
  TransitSettings settings;
  settings.message_id = "<id@exemplo.br>";
  // A fixed offset keeps the expected Date independent of the machine's time zone.
  settings.zone_offset = [](const LetterDate&) { return -180; };
  const TransitMessage message = transit_message(read_letter(kLetter).letter, settings);
  ASSERT_EQ(message.fault, "");
  EXPECT_EQ(message.text,
            "Date: Thu, 05 Mar 2009 09:07:03 -0300\r\n"
            "From: =?utf-8?Q?Jos=C3=A9_Silva?= <secretaria@exemplo.br>\r\n"
            "To: <bia@exemplo.br>\r\n"
            "Subject: =?utf-8?Q?Reuni=C3=A3o?=\r\n"
            "Message-ID: <id@exemplo.br>\r\n"
            "MIME-Version: 1.0\r\n"
            "Content-Type: text/plain; charset=windows-1252\r\n"
            "Content-Transfer-Encoding: 8bit\r\n"
            "\r\n"
            "Prezados,\r\n.\r\n.fim\r\n");
  // A way out of 7 bits takes the non-ASCII body as quoted-printable.
  Letter letter = read_letter(kLetter).letter;
  letter.body = "P\xE3o\r\n";
  settings.eight_bit = false;
  const TransitMessage seven_bit = transit_message(letter, settings);
  EXPECT_NE(seven_bit.text.find("Content-Transfer-Encoding: quoted-printable\r\n\r\nP=E3o\r\n"),
            std::string::npos)
      << seven_bit.text;
  // Relies on Date being the first header of the sample letter.
  letter.headers[0].value = "ontem";
  EXPECT_EQ(transit_message(letter, settings).fault, "its Date line (ontem) is not a date");
}

TEST(TransitMessage, TheMessageIdFollowsTheLetterNotTheTry) {
  const std::string id = message_id("1.CPR", kLetter, "secretaria@exemplo.br");
  EXPECT_EQ(id, message_id("1.CPR", kLetter, "secretaria@exemplo.br"));
  EXPECT_NE(id, message_id("2.CPR", kLetter, "secretaria@exemplo.br"));
  EXPECT_NE(id, message_id("1.CPR", std::string(kLetter) + " ", "secretaria@exemplo.br"));
  EXPECT_TRUE(id.ends_with("@exemplo.br>"));
  EXPECT_TRUE(message_id("1.CPR", kLetter, "").ends_with("@zrenvia.invalid>"));
}

TEST(Outbox, AClaimedLetterIsNotClaimedAgainAndMovesWithoutReplacingAnother) {
  testing::TempDir dir;
  for (const char* name : {"10.CPR", "2.CPR", "x.txt", ".2.CPR.estado"})
    dir.write("saida/" + std::string(name), kLetter);
  dir.write("enviadas/2.CPR", "earlier");
  Outbox outbox(dir / "saida/");
  // Letters are ordered by number; as text, "10.CPR" would come first.
  EXPECT_EQ(outbox.letters(), (std::vector<std::string>{"2.CPR", "10.CPR"}));
  EXPECT_EQ(outbox.beside("enviadas"), dir / "enviadas");
  std::string failure;
  auto claimed = outbox.claim("2.CPR", failure);
  ASSERT_NE(claimed, nullptr) << failure;
  EXPECT_EQ(claimed->bytes(), kLetter);
  EXPECT_EQ(outbox.claim("2.CPR", failure), nullptr);
  // A null claim with no failure text means the letter is not there to take, which is not an
  // error.
  EXPECT_EQ(failure, "");
  EXPECT_EQ(claimed->move_to(dir / "enviadas", ""), "");
  EXPECT_EQ(testing::read_file(dir / "enviadas/2.CPR"), "earlier");
  // The name was taken, so the letter gets "-2" before its extension and the earlier file stays as
  // it was.
  EXPECT_EQ(testing::read_file(dir / "enviadas/2-2.CPR"), kLetter);
  claimed.reset();
  // The claim has been let go by now; this one is null because the file has moved away.
  EXPECT_EQ(outbox.claim("2.CPR", failure), nullptr);
  EXPECT_EQ(outbox.letters(), (std::vector<std::string>{"10.CPR"}));
}

TEST(Outbox, TheRetryStateBelongsToOneLetter) {
  testing::TempDir dir;
  dir.write("saida/1.CPR", kLetter);
  Outbox outbox(dir / "saida");
  std::string failure;
  auto claimed = outbox.claim("1.CPR", failure);
  ASSERT_NE(claimed, nullptr);
  EXPECT_FALSE(claimed->retry_state("<a@b>"));
  EXPECT_EQ(claimed->keep_retry_state({2, 100, 700, "<a@b>", "451 later\r\nagain"}), "");
  const auto state = claimed->retry_state("<a@b>");
  ASSERT_TRUE(state);
  EXPECT_EQ(state->tries, 2);
  EXPECT_EQ(state->first_try, 100);
  EXPECT_EQ(state->next_try, 700);
  // The CR and the LF each become a space, hence the two spaces.
  EXPECT_EQ(state->last_reply, "451 later  again");
  EXPECT_FALSE(claimed->retry_state("<another@b>"));
  EXPECT_EQ(claimed->move_to(dir / "devolvidas", "why\n"), "");
  EXPECT_EQ(testing::read_file(dir / "devolvidas/1.CPR.txt"), "why\n");
  // Moving the letter also removes its retry state, and the text given to move_to is kept beside
  // it as a .txt file.
  EXPECT_FALSE(std::filesystem::exists(dir / "saida/.1.CPR.estado"));
}

}  // namespace
}  // namespace zorave::sender
