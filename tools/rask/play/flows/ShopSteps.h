#pragma once
// Step sequences of the lobby's shop window, and what a flow reads of it.

#include <string>

#include "tools/rask/play/PlayerScript.h"

namespace rask {
class ke_ShopManager;
}

namespace rask::play::shop {

// The shown shop window, or none.
ke_ShopManager* Window();
// Presses the lobby's Shop button and waits until the catalogue lists.
void Open(Flow& flow);
// Closes the shop window and waits for the lobby's top bar.
void Close(Flow& flow);
// "NAME PRICE/OWNED, ..." of the rows shown now.
std::string DescribeRows(const ke_ShopManager& window);
// The preview panel as the player reads it: name, class, price and bars.
std::string DescribePreview(const ke_ShopManager& window);

}  // namespace rask::play::shop
