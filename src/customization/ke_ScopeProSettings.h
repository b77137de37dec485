#pragma once
// The scope settings asset "ScopeProSettings":
//   {"ScopeCameraLayers": 256, "RenderTextureTemplate": {"Name": "ScopeRT",
//    "Width": 512, "Height": 512}, "templateScopeMaterials": ["ScopeLens"],
//    "vignetteTexture": "Scope/Vignette"}
// Loaded at first use of Instance(); none while the asset is absent, and
// the next use tries again.

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "platform/engine/world/Material.h"
#include "platform/engine/world/Texture.h"

namespace rask {

class ke_ScopeProSettings {
 public:
  static constexpr std::string_view AssetName = "ScopeProSettings";

  std::int32_t ScopeCameraLayers = 0;
  std::shared_ptr<engine::RenderTexture> RenderTextureTemplate;
  std::vector<std::shared_ptr<engine::Material>> templateScopeMaterials;
  std::shared_ptr<engine::Texture> vignetteTexture;

  static ke_ScopeProSettings* Instance();
  // Missing or mistyped fields keep their defaults.
  static ke_ScopeProSettings FromJson(const nlohmann::json& document);
};

}  // namespace rask
