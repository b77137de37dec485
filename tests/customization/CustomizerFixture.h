#pragma once
// A fresh game process with a small customizer data of its own: weapon
// "Rifle" with two suppressors, no sights, three foregrips (the second
// without a model) and two magazines; camouflages with IDs 3 and 7; a global
// list of three camouflages.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "customization/ke_CustomizerData.h"
#include "platform/engine/Engine.h"

namespace rask::testing {

class CustomizerFixture : public ::testing::Test {
 protected:
  CustomizerFixture() : scope(engine) {
    ke_CustomizerData data;
    CustomizerInfo& rifle = data.Weapons.emplace_back();
    rifle.WeaponName = "Rifle";
    rifle.GunID = 4;
    for (int i = 0; i < 2; ++i) rifle.Attachments.Suppressers.push_back({"S" + std::to_string(i), i, ""});
    for (int i = 0; i < 3; ++i) rifle.Attachments.Foregrips.push_back({"F" + std::to_string(i), i, ""});
    for (int i = 0; i < 2; ++i) rifle.Attachments.Magazines.push_back({"M" + std::to_string(i), i, ""});
    rifle.Camos.push_back(Camo("Urban", 1, 3));
    rifle.Camos.push_back(Camo("Tiger", 2, 7));
    data.Models.emplace_back();
    for (int i = 0; i < 3; ++i) {
      GlobalCamo& global = data.GlobalCamos.emplace_back();
      global.Name = "G" + std::to_string(i);
      global.Preview = std::make_shared<engine::Texture>("Preview" + std::to_string(i), 256, 128);
    }
    customizer = &ke_CustomizerData::Install(engine, std::move(data));
  }

  static CamoInfo Camo(std::string name, int globalId, int id) {
    CamoInfo camo;
    camo.Camo = std::make_shared<engine::Material>("Camo" + name);
    camo.Name = std::move(name);
    camo.GlobalID = globalId;
    camo.ID = id;
    return camo;
  }

  bool Warned(std::string_view text) { return engine.GetLog().Contains(engine::LogLevel::Warning, text); }
  std::size_t Warnings() {
    std::size_t count = 0;
    for (const auto& line : engine.GetLog().Lines())
      count += line.Level == engine::LogLevel::Warning ? 1U : 0U;
    return count;
  }

  engine::Engine engine;
  engine::Engine::Scope scope;
  ke_CustomizerData* customizer = nullptr;
};

}  // namespace rask::testing
