#include "platform/virtual/virtual_platform.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/posix/system_clock.h"

namespace zorave::platform {

void VirtualProcess::end_program(int exit_code) {
  exit_code_ = exit_code;
  end_actions_.run_all();
  if (throw_at_end_) throw ProgramEnded{exit_code};
  std::fflush(stdout);
  std::exit(exit_code);
}

VirtualPlatform::VirtualPlatform(VirtualOptions options)
    : clock_(options.start.value_or(SystemClock().local_time())),
      events_(clock_),
      window_(events_, kColumns, kRows),
      profile_(options.system_directory),
      process_(options.program_path, options.throw_at_end),
      keyboard_(clock_, events_, std::move(options.keys)),
      platform_{events_, clock_, window_, files_, profile_, process_} {
  events_.set_idle_source(&keyboard_);
  if (!options.screen_out.empty()) {
    process_.at_end([this, path = options.screen_out] { write_screen(path); });
  }
}

void VirtualPlatform::write_screen(const std::string& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << window_.dump_text();
  if (!out) std::fprintf(stderr, "remalot: cannot write the screen to %s\n", path.c_str());
}

}  // namespace zorave::platform
