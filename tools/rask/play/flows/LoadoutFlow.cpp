// "loadout": in the lobby's class screen the player picks the assault
// class's primary and secondary weapons and saves: one metadata save.
// "loadout-again": after a later sign-in the screen shows that loadout.

#include <string>

#include "game/lobby/WeaponWindows.h"
#include "tools/rask/play/Steps.h"
#include "tools/rask/play/flows/Flows.h"
#include "tools/rask/play/flows/LoginSteps.h"

namespace rask::play {

namespace {

std::string Slot(int index) { return WeaponWindowPaths::SlotPrefix + std::to_string(index); }
constexpr const char* Primary = "Primary: K&M Sub-Machine Gun";
constexpr const char* Secondary = "Secondary: P92";

}  // namespace

Flow LoadoutFlow() {
  using Paths = WeaponWindowPaths;
  Flow flow("loadout");
  flow.Then(PressUntilShown(Paths::ClassesButton, Paths::ClassName));
  flow.Then(WaitForText(Paths::ClassName, "Class: assault"));
  flow.Then(Press(Paths::NextPrimary));
  flow.Then(WaitForText(Slot(0), Primary));
  flow.Then(Press(Paths::NextSecondary));
  flow.Then(WaitForText(Slot(1), Secondary));
  flow.Then(Press(Paths::SaveLoadout));
  flow.Then(WaitForText(Paths::ClassesMessage, "Loadout sent.", login::ServerWait));
  flow.Then(Press(Paths::ClassesClose));
  return flow;
}

Flow LoadoutAgainFlow() {
  using Paths = WeaponWindowPaths;
  Flow flow("loadout-again");
  flow.Then(PressUntilShown(Paths::ClassesButton, Paths::ClassName));
  flow.Then(WaitForText(Paths::ClassName, "Class: assault"));
  flow.Then(WaitForText(Slot(0), Primary));
  flow.Then(WaitForText(Slot(1), Secondary));
  flow.Then(Press(Paths::ClassesClose));
  return flow;
}

}  // namespace rask::play
