/*
 * Reads the outreach addresses from their JSON asset afresh on each call, with no cache here.
 */
#include "analytics/OutreachSettings.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"

namespace rask {

OutreachSettings OutreachSettings::Load(engine::Engine& engine) {
  OutreachSettings settings;
  Result<nlohmann::json> document = engine.GetResources().LoadJson(AssetName);
  // A failed load is not logged; callers just see both addresses empty.
  if (!document) return settings;
  settings.FeedbackFormUrl = engine::JsonField<std::string>(document.Value(), "FeedbackFormUrl", "");
  settings.ServerBaseUrl = engine::JsonField<std::string>(document.Value(), "ServerBaseUrl", "");
  return settings;
}

}  // namespace rask
