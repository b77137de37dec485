/*
 * Keeps one Facebook SDK per engine in the engine's statics. An empty slot is filled with a
 * default local SDK on first use, so installing null makes the next call create a fresh one.
 */
#include "platform/sdk/Facebook.h"

#include <utility>

#include "platform/sdk/LocalFacebookSdk.h"

namespace rask::sdk {

namespace {
struct FacebookSlot {
  std::shared_ptr<FacebookSdk> Sdk;
};
}  // namespace

FacebookSdk& Facebook(engine::Engine& engine) {
  auto& slot = engine.Statics<FacebookSlot>();
  if (!slot.Sdk) slot.Sdk = std::make_shared<LocalFacebookSdk>();
  return *slot.Sdk;
}

FacebookSdk& Facebook() { return Facebook(engine::Engine::Current()); }

void InstallFacebook(engine::Engine& engine, std::shared_ptr<FacebookSdk> sdk) {
  engine.Statics<FacebookSlot>().Sdk = std::move(sdk);
}

}  // namespace rask::sdk
