#pragma once
// The purchase steps the shop window and other windows that sell items
// share: the buy button of a catalogue row, and the purchase request.

#include <cstdint>
#include <functional>

#include "platform/engine/Task.h"
#include "platform/engine/math/Vector.h"
#include "shop/ke_ShopItemData.h"

namespace rask {

// Without a data store nothing happens. A guest or nobody signed in: the
// warning "You has to be login in order to make a purchase.". Too few coins:
// the shop window's NoCoinsWindow and the shortfall in coinremaing.
// The buy button of a catalogue row: checks that a player is signed in and
// has the coins, then opens the shop window's buy window for the item,
// animated from the button. Nothing is sent here.
void RowPurchaseStep(const ke_ShopItemData& item, engine::Vector3 buttonPosition);

// Sends the purchase of item for price coins to the Shop script, for the
// signed-in player: "hash", "id", "name", "coins" and "line" (the player's
// purchases list with the item appended). The request is a task of the data
// store, which lives for the whole run, so the reply is handled even when the
// window that asked has gone. On a reply containing "done" the record it was
// started for takes the new list and loses the price, the lobby's coin label
// and the store's listeners are told and "Purchase successfully" is logged; a
// refusal is logged as a warning, a failed request as an error, and nothing
// changes. done(bought) is called last, in every case. Nothing is sent (an
// error logged, done not called, empty handle) without a signed-in record,
// settings or HTTP client.
engine::TaskHandle SendShopPurchase(const ke_ShopItemData& item, std::int32_t price,
                                    std::function<void(bool bought)> done = {});

}  // namespace rask
