#pragma once
// The buy button of a catalogue row: checks that a player is signed in and
// has the coins, then opens the shop window's buy window for the item,
// animated from the button. Nothing is sent here.

#include "platform/engine/math/Vector.h"
#include "shop/ke_ShopItemData.h"

namespace rask {

// Without a data store nothing happens. A guest or nobody signed in: the
// warning "You has to be login in order to make a purchase.". Too few coins:
// the shop window's NoCoinsWindow and the shortfall in coinremaing.
void RowPurchaseStep(const ke_ShopItemData& item, engine::Vector3 buttonPosition);

}  // namespace rask
