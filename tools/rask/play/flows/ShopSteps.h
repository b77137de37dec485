#pragma once
// Step sequences of the lobby's shop window, and what a flow reads of it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "tools/rask/play/PlayerScript.h"

namespace rask {
class ke_ShopManager;
class ke_ShopItemRow;
}  // namespace rask

namespace rask::play::shop {

// Where a sequence puts its steps: a flow's Then, or a wrapper of it.
using AddStep = std::function<void(StepPtr)>;
AddStep Into(Flow& flow);
// Steps added through the result pass at once while *skip is true.
AddStep UnlessSkipped(Flow& flow, std::shared_ptr<const bool> skip);

// The shown shop window, or none.
ke_ShopManager* Window();
// Presses the lobby's Shop button and waits until the catalogue lists.
void Open(const AddStep& then);
// Closes the shop window and waits for the lobby's top bar.
void Close(const AddStep& then);
// The signed-in player's coins; -1 without a record.
std::int32_t Coins();
// The listed row of the catalogue item with that name, or none.
ke_ShopItemRow* RowOf(const ke_ShopManager& window, const std::string& name);
// Presses the buy button of the row of the item called *name (a name the
// flow chose in an earlier step).
StepPtr PressRowBuy(std::shared_ptr<const std::string> name);
// Waits for the buy window's opening animation to end, presses Confirm and
// waits for the confirmation; then checks that the coins went down by the
// price and the row shows the item owned, counts a purchase and closes the
// confirmation.
void ConfirmPurchase(const AddStep& then, std::shared_ptr<const std::string> name);
// "NAME PRICE/OWNED, ..." of the rows shown now.
std::string DescribeRows(const ke_ShopManager& window);
// The preview panel as the player reads it: name, class, price and bars.
std::string DescribePreview(const ke_ShopManager& window);

}  // namespace rask::play::shop
