/*
 * Builds the clan menu's social windows: the own clan, the top clans, the search and the
 * confirmation prompt. Each builder adds a framework component, creates the controls and stores
 * pointers to them in the component, while button handlers call back into it. Lists get their rows
 * from prefabs, which run a fill function each time a row is made. The windows start hidden; tab
 * buttons on the canvas show the first three, and the builders return the objects those tabs
 * activate. The order in which windows are created decides which lies on top.
 */
#include "game/clan/ClanWindows.h"

#include <functional>
#include <string>

#include "game/framework/ClanServerLink.h"
#include "game/widgets/SceneWidgets.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/UIFactory.h"
#include "platform/framework/clan/ke_ClanManager.h"
#include "platform/framework/clan/ke_ClanSearch.h"
#include "platform/framework/clan/ke_ClanSearchResult.h"
#include "platform/framework/clan/ke_MyClan.h"
#include "platform/framework/clan/ke_TopClans.h"
#include "presentation/ke_MemberListUI.h"
#include "presentation/ke_TopClanUI.h"

namespace rask {

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Ref;
using engine::Vector2;

constexpr Vector2 PanelSize{1000.0F, 700.0F};
constexpr Vector2 PanelAt{0.0F, -40.0F};
constexpr Vector2 RowSize{900.0F, 56.0F};
constexpr Vector2 SmallButton{150.0F, 50.0F};
constexpr float ListTop = 220.0F;
// Measured from row to row, not as a gap: with rows 56 high, a spacing of 60 leaves 4 between
// them.
constexpr float RowSpacing = 60.0F;

// Makes a handler that shows or hides one object; the tabs pass true, the close buttons false. It
// holds a Ref and looks the object up on each press, so a press after the object is gone does
// nothing.
std::function<void()> Show(GameObject& object, bool shown) {
  return [ref = Ref<GameObject>(object), shown] {
    if (GameObject* live = ref.Get()) live->SetActive(shown);
  };
}

// Common frame of the windows, created inactive. The blocking background is the first child, so
// the title and whatever the caller adds later lie above it and can still be pressed.
GameObject& Panel(Engine& engine, const char* name, GameObject& parent, const char* title) {
  GameObject& panel = scene::Group(engine, name, parent, PanelSize, PanelAt, false);
  scene::Cover(engine, "Background", panel, PanelSize, true);
  scene::Label(engine, "Title", panel, {0.0F, 300.0F}, title);
  return panel;
}

// A row template that builds its row straight under the list.
engine::Prefab RowTemplate(const char* name, GameObject& list,
                           std::function<void(Engine&, GameObject&)> fill) {
  // The captures are copies because the prefab outlives this call. The name is copied only as a
  // pointer, so it must be a string that lives as long as the prefab, such as the literals passed
  // below. The list must still exist when a row is made. No position is set here; the windows
  // receive the row spacing instead.
  return engine::Prefab(name, [list = Ref<GameObject>(list), name, fill](Engine& engine) -> GameObject& {
    GameObject& row = engine::ui::CreateUIObject(engine, name, *list.Get(), RowSize);
    fill(engine, row);
    return row;
  });
}

GameObject& BuildMyClan(Engine& engine, GameObject& canvas) {
  GameObject& panel = Panel(engine, "MyClan", canvas, "My clan");
  auto& window = panel.AddComponent<ke_MyClan>();
  window.TitleText = &scene::Label(engine, "Members", panel, {0.0F, 260.0F});
  GameObject& list = scene::Group(engine, "List", panel, RowSize, {0.0F, ListTop});
  window.MemberList = &list;
  window.RowSpacing = RowSpacing;
  window.MessageText = &scene::Label(engine, "Message", panel, {0.0F, -200.0F}, {}, {900.0F, 48.0F});
  // Runs once per row, long after this function has returned, so it captures nothing from it and
  // builds with the engine it is handed.
  window.MemberRowTemplate = RowTemplate("MemberRow", list, [](Engine& e, GameObject& row) {
    auto& ui = row.AddComponent<ke_MemberListUI>();
    ui.NameText = &scene::Label(e, "Name", row, {-250.0F, 0.0F}, {}, {400.0F, 48.0F});
    // Captures by reference, which holds because it is called only while this row is being built.
    // It returns the button's object rather than the button, since the row component switches
    // whole objects.
    const auto button = [&](const char* name, float x, const char* label, void (ke_MemberListUI::*act)()) {
      auto& made = scene::Button(e, name, row, {x, 0.0F}, label, scene::Call(ui, act), SmallButton);
      // Hidden from the start, so a new row offers no action until something activates its buttons
      // through the pointers stored below.
      made.GetGameObject().SetActive(false);
      return &made.GetGameObject();
    };
    // The three buttons are 160 apart and 150 wide, at 80, 240 and 400, which leaves 10 between
    // neighbours.
    ui.KickButton = button("KickButton", 80.0F, "Kick", &ke_MemberListUI::Kick);
    ui.AscendButton = button("AscendButton", 240.0F, "Promote", &ke_MemberListUI::Ascend);
    ui.DesendButton = button("DesendButton", 400.0F, "Demote", &ke_MemberListUI::Desend);
  });
  scene::Button(engine, "LeaveButton", panel, {-300.0F, -280.0F}, "Leave clan",
                scene::Call(window, &ke_MyClan::LeaveClan), {240.0F, 64.0F});
  scene::Button(engine, "RefreshButton", panel, {0.0F, -280.0F}, "Refresh",
                scene::Call(window, &ke_MyClan::Refresh), {240.0F, 64.0F});
  // Closing only deactivates the panel; the object and its component remain, and the tab shows the
  // same ones again.
  scene::Button(engine, "CloseButton", panel, {300.0F, -280.0F}, "Close", Show(panel, false),
                {240.0F, 64.0F});
  return panel;
}

GameObject& BuildTopClans(Engine& engine, GameObject& canvas) {
  GameObject& panel = Panel(engine, "TopClans", canvas, "Top clans");
  auto& top = panel.AddComponent<ke_TopClans>();
  GameObject& list = scene::Group(engine, "List", panel, RowSize, {0.0F, ListTop});
  top.List = &list;
  top.RowSpacing = RowSpacing;
  top.MessageText = &scene::Label(engine, "Message", panel, {0.0F, -200.0F}, {}, {900.0F, 48.0F});
  top.RowTemplate = RowTemplate("ClanRow", list, [](Engine& e, GameObject& row) {
    // The row object itself is the button. A bare UI object has no graphic, so the image is added
    // and set as the button's target.
    auto& image = row.AddComponent<engine::ui::Image>();
    auto& button = row.AddComponent<engine::ui::Button>();
    button.TargetGraphic = &image;
    auto& ui = row.AddComponent<ke_TopClanUI>();
    ui.NameText = &scene::Label(e, "Name", row, {-250.0F, 0.0F}, {}, {400.0F, 48.0F});
    ui.MembersText = &scene::Label(e, "Members", row, {150.0F, 0.0F}, {}, {300.0F, 48.0F});
    ui.ScoreText = &scene::Label(e, "Score", row, {380.0F, 0.0F}, {}, {140.0F, 48.0F});
    // Attached last because the handler binds to the row component, which has to exist first.
    button.onClick.AddListener(scene::Call(ui, &ke_TopClanUI::OnClick));
  });
  scene::Button(engine, "RefreshButton", panel, {-200.0F, -280.0F}, "Refresh",
                scene::Call(top, &ke_TopClans::Refresh), {240.0F, 64.0F});
  scene::Button(engine, "CloseButton", panel, {200.0F, -280.0F}, "Close", Show(panel, false),
                {240.0F, 64.0F});
  return panel;
}

GameObject& BuildSearch(Engine& engine, GameObject& canvas) {
  // The search lives on a root that stays active, so a search started from
  // elsewhere (a top-clan row) runs while its window opens.
  GameObject& root = scene::Group(engine, "ClanSearch", canvas, PanelSize, PanelAt);
  auto& search = root.AddComponent<ke_ClanSearch>();
  GameObject& panel = Panel(engine, "Results", root, "Find a clan");
  search.ResultsWindow = &panel;
  search.SearchInput = &scene::Input(engine, "SearchText", panel, {-150.0F, 260.0F});
  scene::Button(engine, "FindButton", panel, {250.0F, 260.0F}, "Find",
                scene::Call(search, &ke_ClanSearch::SearchFromInput), {200.0F, 56.0F});
  // Lies at 220 - 40 = 180, lower than in the other windows.
  GameObject& list = scene::Group(engine, "List", panel, RowSize, {0.0F, ListTop - 40.0F});
  search.ResultList = &list;
  search.RowSpacing = RowSpacing;
  search.MessageText = &scene::Label(engine, "Message", panel, {0.0F, -200.0F}, {}, {900.0F, 48.0F});
  search.ResultRowTemplate = RowTemplate("ResultRow", list, [](Engine& e, GameObject& row) {
    auto& ui = row.AddComponent<ke_ClanSearchResult>();
    ui.NameText = &scene::Label(e, "Name", row, {-250.0F, 0.0F}, {}, {400.0F, 48.0F});
    ui.MembersText = &scene::Label(e, "Members", row, {100.0F, 0.0F}, {}, {240.0F, 48.0F});
    ui.JoinButton = &scene::Button(e, "JoinButton", row, {350.0F, 0.0F}, "Join",
                                   scene::Call(ui, &ke_ClanSearchResult::Join), SmallButton)
                         .GetGameObject();
  });
  // Closing goes through the search component, unlike the other windows, which just hide their
  // panel.
  scene::Button(engine, "CloseButton", panel, {0.0F, -280.0F}, "Close",
                scene::Call(search, &ke_ClanSearch::CloseResults), {240.0F, 64.0F});
  // Returns the inner results window, not the root: the tab must switch only the part that opens
  // and closes.
  return panel;
}

// The manager sits on a root that stays active, while its Confirm child starts hidden. Were the
// component on the hidden window, it would be inactive along with it.
void BuildConfirm(Engine& engine, GameObject& canvas) {
  GameObject& root = scene::Group(engine, "ClanManager", canvas, {600.0F, 300.0F});
  auto& manager = root.AddComponent<ke_ClanManager>();
  GameObject& window = scene::Group(engine, "Confirm", root, {600.0F, 300.0F}, {}, false);
  scene::Cover(engine, "Background", window, {600.0F, 300.0F}, true);
  manager.ConfirmWindow = &window;
  manager.QuestionText = &scene::Label(engine, "Question", window, {0.0F, 60.0F}, {}, {560.0F, 48.0F});
  scene::Button(engine, "YesButton", window, {-150.0F, -60.0F}, "Yes",
                scene::Call(manager, &ke_ClanManager::Yes), {200.0F, 64.0F});
  scene::Button(engine, "NoButton", window, {150.0F, -60.0F}, "No", scene::Call(manager, &ke_ClanManager::No),
                {200.0F, 64.0F});
}

}  // namespace

void BuildClanWindows(Engine& engine, GameObject& canvas) {
  // Comes before the windows, so the link is installed by the time their components are added.
  InstallClanServerLink(engine);
  // Later siblings lie on top: the search opens over the top clans, the
  // prompt over everything.
  GameObject& myClan = BuildMyClan(engine, canvas);
  GameObject& topClans = BuildTopClans(engine, canvas);
  GameObject& results = BuildSearch(engine, canvas);
  BuildConfirm(engine, canvas);
  // Each tab shows its own window and closes no other, so several can be open at once, stacked in
  // the order they were built.
  scene::Button(engine, "MyClanButton", canvas, {-500.0F, 380.0F}, "My clan", Show(myClan, true));
  scene::Button(engine, "TopClansButton", canvas, {0.0F, 380.0F}, "Top clans", Show(topClans, true));
  scene::Button(engine, "SearchButton", canvas, {500.0F, 380.0F}, "Find a clan", Show(results, true));
}

}  // namespace rask
