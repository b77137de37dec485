// The clan menu: the creation window, the social windows and the way back.

#include "game/clan/ClanScene.h"

#include <string>

#include "game/clan/ClanWindows.h"
#include "game/framework/ke_ClanCreateWindow.h"
#include "game/widgets/SceneWidgets.h"
#include "platform/engine/ui/UIFactory.h"

namespace rask {

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Vector2;

constexpr Vector2 WindowSize{800.0F, 500.0F};

}  // namespace

// Builds from the canvas down. Order matters among siblings, because later ones lie on top of
// earlier ones.
void BuildClanScene(Engine& engine) {
  GameObject& canvas = engine::ui::CreateCanvas(engine, ClanScenePaths::Canvas);
  scene::Label(engine, "Title", canvas, {0.0F, 450.0F}, "Clans");
  // The handler keeps a reference to the engine, so the engine must outlive the button. The Status
  // of the load is dropped on purpose by the cast.
  scene::Button(engine, "BackButton", canvas, {-760.0F, 450.0F}, "Back",
                [&engine] { static_cast<void>(engine.GetScenes().LoadScene(MainMenuSceneIndex)); },
                {240.0F, 64.0F});

  GameObject& root = scene::Group(engine, "CreateClan", canvas, WindowSize);
  // The component comes first because the create button's handler binds to it; its pointers to the
  // text and input controls are filled in as those are made.
  auto& window = root.AddComponent<ke_ClanCreateWindow>();
  // Made before the window's labels and controls: as a later sibling, this blocking cover would
  // lie over them and take their presses.
  scene::Cover(engine, "Background", root, WindowSize, true);
  scene::Label(engine, "Heading", root, {0.0F, 200.0F}, "Create a clan");
  window.CoinsText = &scene::Label(engine, "Coins", root, {0.0F, 130.0F});
  window.ClanNameInput = &scene::Input(engine, "ClanName", root, {0.0F, 50.0F});
  window.CreateButton = &scene::Button(engine, "CreateButton", root, {0.0F, -40.0F}, "Create",
                                       scene::Call(window, &ke_ClanCreateWindow::Create));
  window.MessageText = &scene::Label(engine, "Message", root, {0.0F, -140.0F}, {}, {760.0F, 48.0F});
  BuildClanWindows(engine, canvas);
}

Status RegisterClanScene(Engine& engine) {
  return engine.GetScenes().Register(ClanMenuSceneIndex, std::string(ClanMenuSceneName), BuildClanScene);
}

}  // namespace rask
