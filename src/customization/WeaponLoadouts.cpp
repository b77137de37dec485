/*
 * Holds the weapon names chosen per class and slot, and turns them into JSON text and back.
 * FromText builds a separate object and returns it only when the whole text fits, so a bad slot
 * never yields half a loadout. Names are not checked against any weapon list here.
 */
#include "customization/WeaponLoadouts.h"

#include <nlohmann/json.hpp>

namespace rask {

std::optional<std::string> WeaponLoadouts::Weapon(std::string_view className, std::string_view slot) const {
  const auto found = Classes.find(className);
  if (found == Classes.end()) return std::nullopt;
  // Only the outer map compares without a std::string; the inner one needs a real string as its
  // key.
  const auto weapon = found->second.find(std::string(slot));
  if (weapon == found->second.end()) return std::nullopt;
  return weapon->second;
}

void WeaponLoadouts::SetWeapon(const std::string& className, const std::string& slot,
                               const std::string& weapon) {
  Classes[className][slot] = weapon;
}

std::string WeaponLoadouts::ToText() const {
  // Nothing chosen is written as "" rather than "{}"; FromText reads both as no loadout.
  if (Classes.empty()) return {};
  nlohmann::json document = nlohmann::json::object();
  for (const auto& [className, slots] : Classes) {
    nlohmann::json entry = nlohmann::json::object();
    for (const auto& [slot, weapon] : slots) entry[slot] = weapon;
    document[className] = std::move(entry);
  }
  // Invalid UTF-8 in a name must not throw: replace it.
  return document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Result<WeaponLoadouts> WeaponLoadouts::FromText(std::string_view text) {
  WeaponLoadouts loadouts;
  if (text.empty()) return loadouts;
  // The last argument turns exceptions off: malformed text comes back as a discarded value, tested
  // next.
  const auto document = nlohmann::json::parse(text, nullptr, false);
  if (document.is_discarded() || !document.is_object()) {
    return MakeError(ErrorCode::Invalid, "the loadouts are not a JSON object");
  }
  for (const auto& [className, slots] : document.items()) {
    if (!slots.is_object())
      return MakeError(ErrorCode::Invalid, "class \"" + className + "\" is not an object");
    for (const auto& [slot, weapon] : slots.items()) {
      if (!weapon.is_string()) {
        return MakeError(ErrorCode::Invalid, "slot \"" + slot + "\" of \"" + className + "\" is not a name");
      }
      // A class appears only with its first slot, so {"recon":{}} leaves Classes empty.
      loadouts.Classes[className][slot] = weapon.get<std::string>();
    }
  }
  return loadouts;
}

}  // namespace rask
