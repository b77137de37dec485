#pragma once
// The demo's players buy coin packs from a local app store whose receipts the
// run's game server credits: both hold the same receipt key. The embedded
// server makes one per run and hands it over in memory; a server of one's
// own is named with its key by --receipt-key-file. Each player's store lives
// for the whole run, across the player's game restarts, as a phone's store
// outlives the game.

#include <string>
#include <vector>

#include "tools/rask/play/PlayRunner.h"

namespace rask::play {

// The players of `plan`, each game with a local app store that sells
// `products` and signs its receipts with `key` (never logged).
Planner WithAppStore(Planner plan, std::string key, std::vector<std::string> products);

// The product identifiers of the coin packs in the content folder's shop
// settings; empty when there are none.
std::vector<std::string> CoinPackProducts(const std::string& contentFolder);

}  // namespace rask::play
