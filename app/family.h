// One of each module of the family, wired together on one platform.
#pragma once

#include "console/console.h"
#include "platform/platform.h"
#include "talk/config.h"

namespace zorave::app {

class Family {
 public:
  explicit Family(platform::Platform& platform);

  platform::Platform& platform() { return platform_; }
  console::Console& console() { return console_; }
  talk::Configuration& configuration() { return configuration_; }

 private:
  platform::Platform& platform_;
  console::Console console_;
  talk::Configuration configuration_;
};

}  // namespace zorave::app
