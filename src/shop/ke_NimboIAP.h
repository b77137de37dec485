#pragma once
// The in-app purchase wrapper of the payment type NimboIAP: a settings asset
// "NimboIAPManager" whose store operations do nothing in this build (there is
// no such store on the device); only its log line says so.
//
//   {"LogRequests": false}

#include <string>
#include <string_view>

namespace rask {

class ke_NimboIAP {
 public:
  static constexpr std::string_view AssetName = "NimboIAPManager";

  bool LogRequests = false;

  // The current engine's asset, loaded on first use; none while it is missing
  // (the next use tries again).
  static ke_NimboIAP* Instance();

  void InitializeIfNeeded() {}
  void ConfirmPendingPurchase() {}
  // Logs "Nimbo IAP doesn't work on Editor only on Builds." and buys nothing.
  void BuyProductID(const std::string& productId);
  // Logs the text when LogRequests is on.
  void Log(const std::string& log);
};

}  // namespace rask
