// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target for the settings as the whole family reads them: the input is
// the system copy of the settings file. A family on the virtual platform does the
// speech start-up (speed, synthesizer settings and directories, engine),
// says a prompt from its recording and one with the synthesizer, and shuts
// speech down. The scratch directory is the current directory while an
// input runs, so that the settings can name the installation's directories
// by relative paths.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/family.h"
#include "app/prompts.h"
#include "audio/wave_player.h"
#include "config/configuration.h"
#include "fuzz/fuzz_scratch.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/fuzz_voice.h"
#include "platform/virtual/virtual_platform.h"

namespace {

using namespace zorave;

std::string wave_file(size_t samples) {
  std::vector<uint8_t> header(audio::kWaveHeaderSize);
  audio::build_wave_header(header.data(), static_cast<uint32_t>(samples), 11025, 1, 8);
  std::string file(header.begin(), header.end());
  for (size_t i = 0; i < samples; ++i) file += static_cast<char>(128 + (i % 16) * 4);
  return file;
}

// letras/ with the recording of "A", difones/ with rules, exceptions and a
// unit database TESTE, remalot/ with the recording of one prompt, sys/.
bool write_installation(const std::string& directory) {
  for (const char* name : {"/letras", "/difones", "/remalot", "/sys"}) {
    if (::mkdir((directory + name).c_str(), 0700) != 0) return false;
  }
  const std::string index = unit_index_entry("$A", 400, 0) + unit_index_entry("$KA", 400, 400) +
                            unit_index_entry("$ZA", 400, 800);
  return fuzz_write_file(directory + "/letras/_65.wav", wave_file(300)) &&
         fuzz_write_file(directory + "/difones/regras.rgr", "(C)=k\n(A)=a\n(S)=z\n(O)=u\n") &&
         fuzz_write_file(directory + "/difones/portug.exc", "casa=ka'za\n") &&
         fuzz_write_file(directory + "/difones/TESTE.IND", index) &&
         fuzz_write_file(directory + "/difones/TESTE.DIF", std::string(1200, '\x30')) &&
         fuzz_write_file(directory + "/remalot/PCINIC.wav", wave_file(500));
}

void start_up_and_speak(platform::VirtualPlatform& virtual_platform) {
  app::Family family(virtual_platform.platform());
  const std::string prompt_directory = family.configuration().lookup("REMALOT", "DIRREMALOT");
  family.speech().speech_start_up(0, prompt_directory);
  app::Prompts prompts(family.console(), family.talk());
  prompts.say_prompt("PCINIC", 1);
  prompts.say_prompt("PCFIM", 1);
  family.talk().speak_text("A casa 12");
  family.speech().speech_shutdown();
}

}  // namespace

const std::vector<std::string>& fuzz_seeds() {
  static const std::vector<std::string> seeds = {
      "",
      "[TRADUTOR]\nDIRLETRAS=letras\nDIRDIFONES=difones\n[SINTETIZADOR]\nDIFONES3=TESTE\n"
      "[REMALOT]\nDIRREMALOT=remalot\n",
      "[ZORAVE]\nPGMZORAVE=.\n[TRADUTOR]\nVELOCIDADE=5\nDIRLETRAS=letras/\nDIRDIFONES=difones/\n"
      "SAPI=S\n[SERVFALA]\nVOZ=1\nTIPOSAPI=2\n[SINTETIZADOR]\nDIFONES5=TESTE\nCORTEFON5=9\n"
      "SOBRAFON5=80\nINTERPAL5=300\nCORTAFALA5=1\nRAPIDINHO5=1\nPAUSAPONTO5=500\nPAUSAVIRG5=200\n"
      "PAUSADOISPONTOS5=300\n[REMALOT]\nDIRREMALOT=@/remalot\n",
      "[tradutor]\r\n velocidade = \"1\" \r\ndirletras='letras'\r\ndirdifones=difones\r\n"
      "[SINTETIZADOR]\r\nDIFONES1=teste\r\nCORTEFON1=-5\r\nSOBRAFON1=99999999999\r\n",
      "[TRADUTOR]\nDIRLETRAS=letras\nDIRDIFONES=nada\n[SINTETIZADOR]\nDIFONES3=TESTE\n",
      "[TRADUTOR]\nDIRDIFONES=difones\n[SINTETIZADOR]\nDIFONES3=NAOHA\n[REMALOT]\n"
      "DIRREMALOT=" +
          std::string(300, 'r') + "\n",
  };
  return seeds;
}

// Sections, keys and the values that steer them.
const std::vector<std::string>& fuzz_words() {
  static const std::vector<std::string> words = {"[TRADUTOR]\n",
                                                 "[SINTETIZADOR]\n",
                                                 "[SERVFALA]\n",
                                                 "[REMALOT]\n",
                                                 "VELOCIDADE=",
                                                 "DIFONES3=",
                                                 "CORTEFON3=",
                                                 "SOBRAFON3=",
                                                 "INTERPAL3=",
                                                 "CORTAFALA3=",
                                                 "RAPIDINHO3=",
                                                 "PAUSAPONTO3=",
                                                 "SAPI=",
                                                 "DIRDIFONES=",
                                                 "DIRLETRAS=",
                                                 "TESTE",
                                                 "difones",
                                                 "letras",
                                                 "@/",
                                                 "-1",
                                                 "0",
                                                 "3",
                                                 "65535",
                                                 "4294967296",
                                                 "\n"};
  return words;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& directory = fuzz_scratch_directory();
  static const bool installed = write_installation(directory);
  if (!installed) std::abort();
  const std::string_view settings(reinterpret_cast<const char*>(data), size);
  if (!fuzz_write_file(directory + "/sys/" + config::kSettingsFileName, settings)) return 0;

  platform::VirtualOptions options;
  options.start = platform::DateTime{2020, 1, 1, 3, 0, 0, 0, 0};
  options.throw_at_end = true;
  options.system_directory = directory + "/sys";
  // The fuzzer's own current directory comes back after each input, as it
  // reads its corpus by relative paths.
  static const int fuzzer_directory = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fuzzer_directory < 0 || ::chdir(directory.c_str()) != 0) std::abort();
  {
    platform::VirtualPlatform virtual_platform(std::move(options));
    try {
      start_up_and_speak(virtual_platform);
    } catch (const platform::ProgramEnded&) {
      // The synthesizer did not start: the family said so and ended.
    }
  }
  if (::fchdir(fuzzer_directory) != 0) std::abort();
  return 0;
}
