#include "controls/FixedJoystick.h"

namespace rask {

// Out of line, so the class's vtable lives in this one file.
FixedJoystick::~FixedJoystick() = default;

}  // namespace rask
