#pragma once
// The camouflage surface of one weapon model: the renderer and the material
// slot in which the chosen camouflage shows.

#include <cstdint>
#include <memory>
#include <string_view>

#include "customization/CamoInfo.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/world/Renderer.h"

namespace rask {

class CustomizerCamoRender : public engine::Component {
 public:
  std::int32_t MaterialID = 0;
  // Optional.
  engine::Ref<engine::Renderer> Render;
  CamoInfo Info;

  void SetInfo(const CamoInfo& _info) { Info = _info; }
  // Puts the material of the weapon's camouflage whose ID is camoID into
  // slot MaterialID of Render (the other slots keep theirs) and returns it.
  // None, and nothing changed: without Render; and, with one warning, for a
  // weapon without a record, a camouflage number the weapon lacks, a slot the
  // renderer lacks or a camouflage without a material.
  std::shared_ptr<engine::Material> ApplyCamo(std::string_view weapon, std::int32_t camoID);
};

}  // namespace rask
