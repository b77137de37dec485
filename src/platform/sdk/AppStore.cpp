/*
 * Keeps an engine's store connection in its statics; the slot owns it, and callers get a plain
 * pointer that may be null.
 */
#include "platform/sdk/AppStore.h"

#include <utility>

namespace rask::sdk {

namespace {
struct AppStoreSlot {
  std::shared_ptr<AppStore> Store;
};
}  // namespace

AppStore* AppStoreOf(engine::Engine& engine) { return engine.Statics<AppStoreSlot>().Store.get(); }

void InstallAppStore(engine::Engine& engine, std::shared_ptr<AppStore> store) {
  engine.Statics<AppStoreSlot>().Store = std::move(store);
}

}  // namespace rask::sdk
