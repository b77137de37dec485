/*
 * Assembles the support panel by creating each control, storing its address in the matching
 * ke_UserSupport field, and routing presses and edits back to that component. Control then runs
 * from a button or text change into ke_UserSupport, and from the optional login controller into
 * its OnLogin and OnLogOut. The panel hides by position, not by being switched off: it starts
 * WindowSize units off the right edge.
 */
#include "game/lobby/SupportPanel.h"

#include "account/ke_LoginPro.h"
#include "game/widgets/SceneWidgets.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UIFactory.h"
#include "profile/ke_UserSupport.h"

namespace rask {

namespace {
using engine::GameObject;
using engine::Vector2;

// Narrow enough that, hidden WindowSize units past the right edge, the
// panel overlaps none of the login scene's controls.
constexpr Vector2 PanelSize{380.0F, 640.0F};
constexpr Vector2 FieldSize{340.0F, 56.0F};
}  // namespace

ke_UserSupport& BuildSupportPanel(engine::Engine& engine, GameObject& parent, ke_LoginPro* login) {
  GameObject& panel = scene::Group(engine, "Support", parent, PanelSize);
  auto& support = panel.AddComponent<ke_UserSupport>();
  if (engine::ui::RectTransform* rect = engine::ui::GetRect(panel)) {
    // Pinned to the right edge: x = 0 is fully shown, larger x slides out.
    rect->SetAnchors({1.0F, 0.5F}, {1.0F, 0.5F});
    // The pivot sits on the same edge as the anchors, so the x position measures directly how far
    // the panel's right side lies from the parent's right edge. With another pivot, x = 0 would no
    // longer mean fully shown.
    rect->SetPivot({1.0F, 0.5F});
    rect->SetAnchoredPosition({support.WindowSize, 0.0F});
  }
  support.WindowTransform = &panel;
  scene::Cover(engine, "Background", panel, PanelSize, true);
  scene::Label(engine, "Heading", panel, {0.0F, 280.0F}, "Support", FieldSize);
  support.TitleInput = &scene::Input(engine, "Title", panel, {0.0F, 200.0F},
                                     engine::ui::InputField::ContentType::Standard, FieldSize);
  support.ContentInput = &scene::Input(engine, "Content", panel, {0.0F, 130.0F},
                                       engine::ui::InputField::ContentType::Standard, FieldSize);
  support.SummitButton = &scene::Button(engine, "SubmitButton", panel, {0.0F, 60.0F}, "Send",
                                        scene::Call(support, &ke_UserSupport::Send), FieldSize);

  // The reply group takes the panel's full width, 380 units, and is a child of the panel, so it
  // slides along with it.
  GameObject& reply = scene::Group(engine, "ReplyWindow", panel, {PanelSize.x, 280.0F}, {0.0F, -150.0F});
  support.ReplyWindow = &reply;
  support.MessageText = &scene::Label(engine, "Message", reply, {0.0F, 90.0F}, {}, FieldSize);
  support.ReplyText = &scene::Label(engine, "Reply", reply, {0.0F, 20.0F}, {}, FieldSize);
  support.CloseButton = &scene::Button(engine, "CloseButton", reply, {0.0F, -60.0F}, "Close ticket",
                                       scene::Call(support, &ke_UserSupport::CloseTicket), FieldSize);

  support.Loading = &scene::Cover(engine, "Loading", panel, PanelSize, true).GetGameObject();
  support.LoginBlock = &scene::Cover(engine, "LoginBlock", panel, PanelSize, true).GetGameObject();
  scene::Label(engine, "Text", *support.LoginBlock, {}, "Sign in to write to support", FieldSize);

  // The listener holds a Ref instead of a plain reference, so an edit that arrives after the
  // component is gone does nothing. One listener serves both inputs: it ignores the text it is
  // given and lets CheckTexts judge the two fields together.
  const auto checkTexts = [ref = engine::Ref<ke_UserSupport>(support)](const std::string& /*text*/) {
    if (ke_UserSupport* live = ref.Get()) live->CheckTexts();
  };
  support.TitleInput->onValueChanged.AddListener(checkTexts);
  support.ContentInput->onValueChanged.AddListener(checkTexts);

  // This button belongs to the parent, not to the panel. As a child of the panel it would slide
  // off the screen with it and could not bring it back.
  scene::Button(engine, "SupportButton", parent, {800.0F, 480.0F}, "Support",
                scene::Call(support, &ke_UserSupport::Show), {200.0F, 64.0F});

  // A null login is allowed; the panel is built just the same, but nothing here will then call
  // OnLogin or OnLogOut.
  if (login != nullptr) {
    login->OnLogin.AddListener(scene::Call(support, &ke_UserSupport::OnLogin));
    login->OnLogOut.AddListener(scene::Call(support, &ke_UserSupport::OnLogOut));
  }
  return support;
}

}  // namespace rask
