#pragma once
// The lobby's weapon windows: the weapon customizer and the class
// customization screen, opened from the weapons bar. Paths for tests and the
// demo player (each window's controls exist only while it is open).

#include "platform/engine/Engine.h"

namespace rask {

struct WeaponWindowPaths {
  static constexpr const char* CustomizeButton = "LobbyCanvas/WeaponsBar/CustomizeButton";
  static constexpr const char* ClassesButton = "LobbyCanvas/WeaponsBar/ClassesButton";
  // ke_WeaponCustomizer sits on the window.
  static constexpr const char* Customizer = "LobbyCanvas/Customizer/Window";
  static constexpr const char* CustomizerWeapon = "LobbyCanvas/Customizer/Window/Weapon";
  static constexpr const char* NextWeapon = "LobbyCanvas/Customizer/Window/NextWeaponButton";
  static constexpr const char* NextSuppresser = "LobbyCanvas/Customizer/Window/NextSuppresserButton";
  static constexpr const char* NextSight = "LobbyCanvas/Customizer/Window/NextSightButton";
  static constexpr const char* NextForegrip = "LobbyCanvas/Customizer/Window/NextForegripButton";
  static constexpr const char* NextMagazine = "LobbyCanvas/Customizer/Window/NextMagazineButton";
  static constexpr const char* NextCamo = "LobbyCanvas/Customizer/Window/NextCamoButton";
  static constexpr const char* BuyCamo = "LobbyCanvas/Customizer/Window/BuyCamoButton";
  // The labels of the five entries: Entry0 (suppressor) ... Entry4 (camouflage).
  static constexpr const char* EntryPrefix = "LobbyCanvas/Customizer/Window/Entry";
  static constexpr const char* CustomizerMessage = "LobbyCanvas/Customizer/Window/Message";
  static constexpr const char* CustomizerClose = "LobbyCanvas/Customizer/Window/CloseButton";
  // ke_ClassCustomization sits on the window.
  static constexpr const char* Classes = "LobbyCanvas/Classes/Window";
  static constexpr const char* ClassName = "LobbyCanvas/Classes/Window/ClassName";
  static constexpr const char* NextClass = "LobbyCanvas/Classes/Window/NextClassButton";
  static constexpr const char* NextPrimary = "LobbyCanvas/Classes/Window/NextPrimaryButton";
  static constexpr const char* NextSecondary = "LobbyCanvas/Classes/Window/NextSecondaryButton";
  // Slot labels: Slot0 (primary), Slot1 (secondary), ...
  static constexpr const char* SlotPrefix = "LobbyCanvas/Classes/Window/Slot";
  static constexpr const char* SaveLoadout = "LobbyCanvas/Classes/Window/SaveButton";
  static constexpr const char* ClassesMessage = "LobbyCanvas/Classes/Window/Message";
  static constexpr const char* ClassesClose = "LobbyCanvas/Classes/Window/CloseButton";
};

// Builds the weapons bar and both windows (closed) into the lobby's canvas.
void BuildWeaponWindows(engine::Engine& engine, engine::GameObject& canvas);

}  // namespace rask
