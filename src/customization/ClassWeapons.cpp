/*
 * Reconciles a class's weapon entries with the framework's weapon list by name, so that the switch
 * of an entry survives when its weapon moves to another index.
 */
#include "customization/ClassWeapons.h"

#include <algorithm>
#include <set>

#include "platform/framework/ke_GameData.h"

namespace rask::TROV::ClassCustomization {

const ke_GunInfo* WeaponItemData::Info() const {
  const ke_GameData* data = ke_GameData::Instance();
  return data != nullptr ? data->GetWeapon(GunID) : nullptr;
}

void ClassWeapons::UpdateList(const engine::Component* /*target*/) {
  if (const ke_GameData* data = ke_GameData::Instance()) UpdateList(data->AllWeapons);
}

void ClassWeapons::UpdateList(const std::vector<ke_GunInfo>& weapons) {
  std::set<std::string, std::less<>> names;
  for (std::size_t i = 0; i < weapons.size(); ++i) {
    const std::string& name = weapons[i].Name;
    names.insert(name);
    const auto gunId = static_cast<std::int32_t>(i);
    // Two weapons of one name both find this same entry, and the later index wins. A weapon that
    // moved from index 2 to 5 keeps its entry and switch while GunID becomes 5.
    const auto it = std::find_if(AllWeapons.begin(), AllWeapons.end(),
                                 [&name](const WeaponItemData& entry) { return entry.Name == name; });
    if (it == AllWeapons.end()) {
      AllWeapons.push_back(WeaponItemData{name, gunId, true});
    } else if (it->GunID != gunId) {
      it->GunID = gunId;
    }
  }
  // erase-remove: every stale entry goes, also several in a row.
  std::erase_if(AllWeapons, [&names](const WeaponItemData& entry) { return !names.contains(entry.Name); });
}

}  // namespace rask::TROV::ClassCustomization
