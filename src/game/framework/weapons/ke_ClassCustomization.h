#pragma once
// The framework's class customization screen: for each player class
// (assault, engineer, support, recon) the player picks a weapon per loadout
// slot among the class's weapons that are switched on and whose type the
// slot allows, and saves: the loadouts and the class played go into the
// player's metadata, which SaveUserMetaData stores on the server under
// "meta". The screen shows the saved loadouts again after the next sign-in.
//
// The class lists and slots come from the settings asset "ClassWeapons":
//   {"Slots": [{"Name": "Primary", "Types": ["Machinegun", ...]}, ...],
//    "Classes": [{"Name": "assault", "AllWeapons": [{"Name": "P92",
//                 "GunID": 1, "isEnabled": true}, ...]}, ...]}
// Each class list follows the game data's weapon list once that is loaded.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "customization/ClassWeapons.h"
#include "customization/WeaponLoadouts.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Text.h"
#include "platform/framework/ke_GunInfo.h"

namespace rask {

struct LoadoutSlot {
  std::string Name;
  std::vector<GunType> Types;
};

class ke_ClassCustomization : public engine::Component {
 public:
  static constexpr const char* AssetName = "ClassWeapons";
  static constexpr std::size_t ClassCount = 4;

  engine::Ref<engine::ui::Text> ClassText;
  // One label per slot, in the order of Slots.
  std::vector<engine::Ref<engine::ui::Text>> SlotTexts;
  engine::Ref<engine::ui::Text> MessageText;

  // assault, engineer, support, recon.
  std::array<TROV::ClassCustomization::ClassWeapons, ClassCount> Classes;
  std::vector<LoadoutSlot> Slots;

  // The class's entries that are switched on and whose type the slot allows,
  // in list order; none for a class or slot outside the lists.
  std::vector<const TROV::ClassCustomization::WeaponItemData*> AllowedWeapons(std::size_t classIndex,
                                                                              std::size_t slot) const;
  std::size_t CurrentClass() const { return classIndex; }
  const WeaponLoadouts& Loadouts() const { return loadouts; }
  bool isSaving() const { return saving; }

  void NextClass();
  // The next allowed weapon of slot k for the current class.
  void NextSlotWeapon(std::size_t slot);
  void NextPrimary() { NextSlotWeapon(0); }
  void NextSecondary() { NextSlotWeapon(1); }
  // Writes the loadouts and the class into the signed-in player's metadata
  // and saves it; a press while a save is on its way does nothing.
  void SaveLoadout();

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  void LoadLists();
  void ShowEntries();
  void Say(const std::string& text);

  WeaponLoadouts loadouts;
  std::size_t classIndex = 0;
  bool saving = false;
};

}  // namespace rask
