/*
 * Builds the scope settings from their JSON document and keeps one copy per engine. Instance()
 * hands out the kept copy, or else loads the asset, runs it through FromJson and stores the
 * result; a failed load stores nothing.
 */
#include "customization/ke_ScopeProSettings.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"

namespace rask {

namespace {

// The screen-filling vignette; nothing is drawn, only its size matters.
constexpr int VignetteSize = 1024;

struct ScopeSettingsStatics {
  std::unique_ptr<ke_ScopeProSettings> instance;
};

}  // namespace

ke_ScopeProSettings ke_ScopeProSettings::FromJson(const nlohmann::json& document) {
  using engine::JsonField;
  ke_ScopeProSettings settings;
  settings.ScopeCameraLayers = JsonField<std::int32_t>(document, "ScopeCameraLayers", 0);
  // The key is looked for before it is read because operator[] on a const JSON object must not be
  // given a missing key.
  if (document.is_object() && document.contains("RenderTextureTemplate")) {
    const auto& rt = document["RenderTextureTemplate"];
    if (rt.is_object()) {
      // A template object holding only "Width": 256 gives a 256 by 512 texture named ScopeRT;
      // without a template object the pointer stays null.
      settings.RenderTextureTemplate = std::make_shared<engine::RenderTexture>(
          JsonField(rt, "Name", "ScopeRT"), JsonField(rt, "Width", 512), JsonField(rt, "Height", 512));
    }
  }
  if (document.is_object() && document.contains("templateScopeMaterials") &&
      document["templateScopeMaterials"].is_array()) {
    for (const auto& name : document["templateScopeMaterials"]) {
      // Entries that are not text are skipped and the rest close up: ["A", 5, "B"] puts B at index
      // 1.
      if (name.is_string())
        settings.templateScopeMaterials.push_back(std::make_shared<engine::Material>(name));
    }
  }
  const std::string vignette = JsonField(document, "vignetteTexture", "");
  if (!vignette.empty())
    settings.vignetteTexture = std::make_shared<engine::Texture>(vignette, VignetteSize, VignetteSize);
  return settings;
}

ke_ScopeProSettings* ke_ScopeProSettings::Instance() {
  engine::Engine* engine = engine::Engine::CurrentOrNull();
  if (engine == nullptr) return nullptr;
  auto& statics = engine->Statics<ScopeSettingsStatics>();
  if (statics.instance) return statics.instance.get();
  auto document = engine->GetResources().LoadJson(AssetName);
  if (!document) return nullptr;
  statics.instance = std::make_unique<ke_ScopeProSettings>(FromJson(document.Value()));
  return statics.instance.get();
}

}  // namespace rask
