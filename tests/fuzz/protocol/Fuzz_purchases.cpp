// Fuzz target: the purchases list decoder.
#include <string_view>

#include "FuzzMain.h"
#include "protocol/PurchasesList.h"

// Decodes the text and, when no number in it is negative, encodes the list and decodes it again,
// trapping unless the result equals the first.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto purchases = rask::protocol::DecompilePurchases(text);
  if (purchases.IsOk()) {
    bool nonNegative = true;
    for (const auto& p : purchases.Value()) {
      // One negative TypeID or ID, such as -1, clears the flag for the whole list; an empty list
      // keeps it true.
      nonNegative = nonNegative && p.TypeID >= 0 && p.ID >= 0;
    }
    // Lists of non-negative numbers must survive encoding.
    if (nonNegative) {
      const auto again =
          rask::protocol::DecompilePurchases(rask::protocol::CompilePurchases(purchases.Value()));
      if (!again.IsOk() || !(again.Value() == purchases.Value())) {
        __builtin_trap();
      }
    }
  }
  return 0;
}
