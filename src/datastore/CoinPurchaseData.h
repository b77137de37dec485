#pragma once
// One coin pack bought in the app store, as the coin-pack purchase flow hands
// it to the data store: the pack's product identifier, the coins it gives and
// the store's receipt text, passed on unchanged. Its JSON text (compact,
// members in this order) is the wire format's, so the record is that one.

#include <string>

#include "protocol/CoinPurchaseData.h"

namespace rask::TROV::Veyn {

using CoinPurchaseData = protocol::CoinPurchaseFields;

// {"productID":"...","coins":N,"receipt":"..."} with JSON escaping.
inline std::string ToJson(const CoinPurchaseData& data) { return protocol::FormatCoinPurchaseData(data); }

}  // namespace rask::TROV::Veyn
