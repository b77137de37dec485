#pragma once
// The match's movement stick: the framework's touch joystick in its fixed
// form (the stick's base stays where it is authored). It adds nothing of its
// own.

#include "platform/framework/touch/ke_Joystick.h"

namespace rask {

class FixedJoystick : public ke_Joystick {
 public:
  ~FixedJoystick() override;
};

}  // namespace rask
