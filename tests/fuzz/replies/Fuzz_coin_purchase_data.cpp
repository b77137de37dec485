// Fuzz target: the "data" JSON of a coin-pack purchase (DataBase "typ" 7),
// which the server reads from the request.
#include <string_view>

#include "../protocol/FuzzMain.h"
#include "protocol/CoinPurchaseData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace p = rask::protocol;
  const std::string_view json(reinterpret_cast<const char*>(data), size);
  const auto parsed = p::ParseCoinPurchaseData(json);
  if (parsed) {
    const auto again = p::ParseCoinPurchaseData(p::FormatCoinPurchaseData(parsed.Value()));
    if (!again || !(again.Value() == parsed.Value())) {
      __builtin_trap();
    }
  }
  return 0;
}
