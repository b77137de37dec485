/*
 * Loads one settings object on first use and keeps it in the engine's statics, where Log's switch
 * is read from. Buying only writes a log line, so no purchase result ever comes from here.
 */
#include "shop/ke_NimboIAP.h"

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"

namespace rask {

namespace {
struct NimboIAPStatics {
  std::unique_ptr<ke_NimboIAP> instance;
};
}  // namespace

ke_NimboIAP* ke_NimboIAP::Instance() {
  engine::Engine* engine = engine::Engine::CurrentOrNull();
  if (engine == nullptr) return nullptr;
  auto& statics = engine->Statics<NimboIAPStatics>();
  if (!statics.instance) {
    auto document = engine->GetResources().LoadJson(AssetName);
    // Nothing is stored before the load succeeds, so a failed load leaves the slot empty for
    // another try.
    if (!document) return nullptr;
    statics.instance = std::make_unique<ke_NimboIAP>();
    // A document without LogRequests leaves logging off.
    statics.instance->LogRequests = engine::JsonField<bool>(document.Value(), "LogRequests", false);
  }
  return statics.instance.get();
}

void ke_NimboIAP::BuyProductID(const std::string& /*productId*/) {
  engine::Engine::Current().GetLog().Info("Nimbo IAP doesn't work on Editor only on Builds.");
}

void ke_NimboIAP::Log(const std::string& log) {
  if (LogRequests) engine::Engine::Current().GetLog().Info(log);
}

}  // namespace rask
