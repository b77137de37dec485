#pragma once
// The weapon list document, content/Weapons.json, shared with the reference
// server (which reads each weapon's name, price and "purchasable" flag for its
// shop checks):
//
//   {"Weapons": [{"name": "P92", "price": 0, "purchasable": false,
//                 "type": "Pistol", "damage": 30, "fireRate": 0.25,
//                 "reloadTime": 1.6, "range": 45, "accuracy": 3, "weight": 1,
//                 "icon": "GunIcons/P92", "pickUp": "PickUp_P92"}, ...]}
//
// A weapon's position in the list is its gun identifier, which purchases
// store; so a list is read whole or not at all: dropping one bad entry would
// renumber every weapon after it.

#include <nlohmann/json.hpp>
#include <vector>

#include "platform/common/Result.h"
#include "platform/framework/ke_GunInfo.h"

namespace rask {

// Every weapon of the document in order. "name" and "price" are required (the
// server refuses a list without them too); a missing field keeps the record's
// default, and "icon" becomes the gun's icon sprite. Fails (Corrupt, naming
// the weapon and the field) when "Weapons" is absent or not a list, an entry
// is not an object, its name is missing or empty, its price is missing, a
// field has the wrong JSON type, an integer field is fractional or outside 32
// bits, or "type" is not a gun type name.
Result<std::vector<ke_GunInfo>> ParseWeaponList(const nlohmann::json& document);

}  // namespace rask
