#include "app/family.h"

namespace zorave::app {

Family::Family(platform::Platform& platform)
    : platform_(platform),
      console_(platform),
      configuration_(platform.profile, platform.files,
                     talk::start_directory_from(platform.files.current_directory())) {}

}  // namespace zorave::app
