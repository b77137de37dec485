#pragma once
// The framework's weapon customizer in the lobby: the player picks, for one
// weapon at a time, a suppressor, a sight, a foregrip, a magazine and a
// camouflage, sees them on the weapon's model, and the choice is saved at
// once as the weapon's selection in the stored settings.
//
// Camouflages: a free one, or one the player owns (kind WeaponCamo and its
// global number in the purchases list), can be chosen; a paid one the player
// does not own is shown with its price and bought with coins through the
// Shop script, as the shop buys; after the server's "done" the purchases
// list gains it, the coins drop by its price and it is chosen. One purchase
// at a time; a press meanwhile does nothing.

#include <array>
#include <cstdint>
#include <string>

#include "customization/CamoInfo.h"
#include "customization/ke_AttachType.h"
#include "game/framework/weapons/WeaponModelBuilder.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "platform/engine/ui/Text.h"

namespace rask {

class ke_WeaponCustomizer : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> WeaponText;
  // One label per selection entry: the four attachment kinds, the camouflage.
  std::array<engine::Ref<engine::ui::Text>, SelectionSize> EntryTexts;
  engine::Ref<engine::ui::Text> MessageText;
  // Shown while the camouflage on view is paid and not owned.
  engine::Ref<engine::GameObject> BuyCamoButton;
  // Where the weapon model is built.
  engine::Ref<engine::GameObject> ModelParent;

  // The weapon on view and its selection (the saved one once chosen).
  const std::string& CurrentWeapon() const { return weaponName; }
  const CustomizerSelection& Selection() const { return selection; }
  const WeaponModelParts& Model() const { return model; }
  bool isBuying() const { return buying; }

  // Shows weapon (a customizer record's name) with its saved selection.
  void SelectWeapon(const std::string& weapon);
  void NextWeapon();
  // The next attachment of that kind (after the last: the first).
  void NextSuppresser() { NextAttachment(0); }
  void NextSight() { NextAttachment(1); }
  void NextForegrip() { NextAttachment(2); }
  void NextMagazine() { NextAttachment(3); }
  // Puts the weapon's next camouflage on view: chosen when it is offered,
  // else shown with its price for buying.
  void NextCamo();
  // Buys the camouflage on view.
  void BuyCamo();

  // Free, or owned by the signed-in player.
  static bool IsOffered(const CamoInfo& camo);

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  void NextAttachment(std::size_t kind);
  void Rebuild();
  void ShowEntries();
  void Choose(std::int32_t camoID);
  const CamoInfo* CamoOnView() const;
  void Say(const std::string& text);
  engine::Task ProcessBuyCamo(std::string weapon, std::int32_t globalId, std::int32_t price,
                              std::int32_t camoID);

  std::string weaponName;
  CustomizerSelection selection{};
  // Position in the weapon's camouflage list of the one on view.
  std::size_t camoCursor = 0;
  WeaponModelParts model;
  bool firstEnable = true;
  bool buying = false;
};

}  // namespace rask
