// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "platform/posix/posix_registry.h"
#include "platform/virtual/virtual_message_box.h"
#include "platform/virtual/virtual_registry.h"

namespace zorave::platform {
namespace {

// Looks up registry strings and records message boxes without the system's own. PosixRegistry
// finds nothing, VirtualRegistry answers from what set stored, and VirtualMessageBox keeps what
// show was given for shown to return.
constexpr const char* kDatabases = "SOFTWARE\\TCTS\\Mbrola\\databases\\BR4";

TEST(PosixRegistry, FindsNothing) {
  PosixRegistry registry;
  EXPECT_EQ(registry.read_machine_string(kDatabases, ""), std::nullopt);
}

TEST(VirtualRegistry, MatchesKeysAndNamesWithoutRegardToCase) {
  VirtualRegistry registry;
  registry.set(kDatabases, "", "c:\\voz\\br4");
  registry.set("SOFTWARE\\Vozes\\\xC1rea", "Caminho", "");
  // A key must match as a whole, so the parent and a child of a stored key find nothing. The bytes
  // \xC1 and \xE1 are one accented letter in upper and lower case, so folding goes beyond ASCII.
  const struct {
    std::string key;
    std::string name;
    std::optional<std::string> value;
  } cases[] = {
      {kDatabases, "", "c:\\voz\\br4"},
      {"software\\tcts\\MBROLA\\Databases\\br4", "", "c:\\voz\\br4"},
      {"software\\vozes\\\xE1rea", "CAMINHO", ""},  // an empty text is found
      {kDatabases, "Caminho", std::nullopt},
      {"SOFTWARE\\TCTS\\Mbrola\\databases", "", std::nullopt},
      {"SOFTWARE\\TCTS\\Mbrola\\databases\\BR4\\x", "", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(registry.read_machine_string(c.key, c.name), c.value) << c.key << " " << c.name;
  }
  // Setting the key in another spelling replaces the stored value instead of adding a second one.
  registry.set("software\\tcts\\mbrola\\databases\\br4", "", "/voz/br4");
  EXPECT_EQ(registry.read_machine_string(kDatabases, ""), "/voz/br4");
}

TEST(VirtualMessageBox, RecordsEveryMessageInOrder) {
  VirtualMessageBox box;
  // The literals are split after \xF3 because a hex escape would also take in the "d" that
  // follows.
  box.show(
      "Pros\xF3"
      "dia",
      "Configura\xE7\xE3o da pros\xF3"
      "dia: fonema errado: a=b");
  box.show("", "");
  EXPECT_EQ(box.shown(), (std::vector<VirtualMessageBox::Shown>{{"Pros\xF3"
                                                                 "dia",
                                                                 "Configura\xE7\xE3o da pros\xF3"
                                                                 "dia: fonema errado: a=b"},
                                                                {"", ""}}));
}

}  // namespace
}  // namespace zorave::platform
