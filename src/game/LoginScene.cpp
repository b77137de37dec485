// The login scene: the controller on the canvas, its eight panels, the status
// line, the busy indicator, the loading overlay, the notices (terms,
// outdated, server unreachable with its retry button, banned), the guest and
// Facebook buttons, and the fade.

#include "game/LoginScene.h"

#include "account/FacebookScript.h"
#include "account/ke_BanSystem.h"
#include "account/ke_LoginPro.h"
#include "account/ke_VeynLoadingWindow.h"
#include "analytics/ClickDetector.h"
#include "analytics/FirebaseLogBehavior.h"
#include "analytics/urlcall.h"
#include "datastore/ke_DataBase.h"
#include "game/Scenes.h"
#include "game/Widgets.h"
#include "game/lobby/SupportPanel.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/UIFactory.h"
#include "platform/framework/panels/ke_ChangePasswordPanel.h"
#include "platform/framework/panels/ke_ResetPasswordPanel.h"
#include "platform/framework/panels/ke_SignInPanel.h"
#include "platform/framework/panels/ke_SignUpPanel.h"

namespace rask {

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Ref;
using engine::ui::InputField;

// Assembles the object tree of the login scene in one pass and leaves its behaviour to the
// attached components. BuildLoginScene creates the canvas and its ke_LoginPro first, because the
// panel builders wire their buttons to that controller. The builders return their panel objects,
// which go into login.Panels, and the order there gives the numbers the buttons pass to
// ChangePanel. Components receive their widgets as raw pointers, whereas button actions hold a Ref
// and test it when pressed. Objects created later on the canvas lie over earlier ones, so the
// order of creation also decides what covers what.
constexpr float PanelTransitionSeconds = 0.5F;

engine::Prefab DataBaseTemplate() {
  // The lambda captures nothing and is handed the engine as an argument, so the template stays
  // usable after this function and the scene build have returned.
  return engine::Prefab("DataBase", [](Engine& engine) -> GameObject& {
    GameObject& store = engine.CreateGameObject("DataBase");
    store.AddComponent<ke_DataBase>();
    return store;
  });
}

// The controller has one layer with two states. A panel change plays "change" for 0.5 seconds, and
// that state names "idle" as the one to follow, so nothing has to switch it back by hand.
std::shared_ptr<engine::AnimatorController> PanelTransitions() {
  auto controller = std::make_shared<engine::AnimatorController>();
  const int layer = controller->AddLayer("Base");
  controller->AddState(layer, {"idle", 1.0F, true, {}, {}});
  controller->AddState(layer, {"change", PanelTransitionSeconds, false, "idle", {}});
  return controller;
}

// Calls into the controller only while it lives.
std::function<void()> Call(ke_LoginPro& login, void (*action)(ke_LoginPro&)) {
  // The action is a plain function pointer, so the lambdas passed in must capture nothing;
  // whatever they need has to be reached through the controller argument. A press after the
  // controller is gone finds a null target and does nothing.
  return [target = Ref<ke_LoginPro>(login), action] {
    if (auto* controller = target.Get()) action(*controller);
  };
}

// Builds panel 0, the only entry of login.Panels not created with the false flag, so it is the one
// showing at the start. It also fills four fields of the ban component, which is why that
// component must exist before the panels are built.
GameObject& BuildSignInPanel(Engine& engine, GameObject& panels, ke_LoginPro& login, ke_BanSystem& ban,
                             FacebookScript& facebook) {
  GameObject& panel = MakeGroup(engine, "SignIn", panels);
  auto& signIn = panel.AddComponent<ke_SignInPanel>();
  signIn.UserNameInput = &MakeInput(engine, "UserName", panel, {0.0F, 200.0F});
  signIn.PasswordInput =
      &MakeInput(engine, "Password", panel, {0.0F, 120.0F}, InputField::ContentType::Password);
  signIn.RememberToggle = &MakeToggle(engine, "Remember", panel, {0.0F, 40.0F}, "Remember me");
  // The button gets no action here, unlike its neighbours; it is only handed to the panel
  // component. The main buttons of the sign-up, change-password and reset panels are set up the
  // same way.
  signIn.SignInButton = &MakeButton(engine, "SignInButton", panel, {0.0F, -40.0F}, "Sign in");
  auto& signup = MakeButton(engine, "RegisterButton", panel, {-400.0F, -140.0F}, "Register",
                            Call(login, [](ke_LoginPro& l) { l.ChangePanel(1); }));
  // Leads to the same sign-up panel as the Register button but starts hidden. Both objects are
  // handed to the ban component below, so removing either one means changing that component too.
  auto& newUser =
      MakeButton(engine, "NewUserButton", panel, {-400.0F, -220.0F}, "New here? Create an account",
                 Call(login, [](ke_LoginPro& l) { l.ChangePanel(1); }));
  newUser.GetGameObject().SetActive(false);
  MakeButton(engine, "ForgotButton", panel, {400.0F, -140.0F}, "Forgot password?",
             Call(login, [](ke_LoginPro& l) { l.ChangePanel(6); }));
  // Call only accepts actions on ke_LoginPro, so this button carries its own Ref to the Facebook
  // component, with the same check when pressed.
  MakeButton(engine, "FacebookButton", panel, {400.0F, -220.0F}, "Sign in with Facebook",
             [target = Ref<FacebookScript>(facebook)] {
               if (auto* script = target.Get()) script->FacebookLogin();
             });
  auto& hint =
      MakeLabel(engine, "UserLimitHint", panel, {0.0F, 300.0F}, "Sign in with your account to play.");
  hint.GetGameObject().SetActive(false);
  auto& banner = MakeLabel(engine, "Banner", panel, {0.0F, 420.0F}, "R.A.S.K");

  // This Signin is the hint label, not the sign-in panel; the field of the same name in
  // ke_LoginPro points to the whole panel. Swapping the two would make the ban component act on
  // every sign-in widget at once.
  ban.Signin = &hint.GetGameObject();
  ban.newUser = &newUser.GetGameObject();
  ban.signup = &signup.GetGameObject();
  ban.Fg = &banner.GetGameObject();
  return panel;
}

GameObject& BuildSignUpPanel(Engine& engine, GameObject& panels, ke_LoginPro& login) {
  GameObject& panel = MakeGroup(engine, "SignUp", panels, false);
  auto& signUp = panel.AddComponent<ke_SignUpPanel>();
  // The rows of this form are 80 units apart, from 300 for the user name down to -100 for the
  // button, so a further field means moving the rows below it.
  signUp.UserNameInput = &MakeInput(engine, "UserName", panel, {0.0F, 300.0F});
  signUp.NickNameInput = &MakeInput(engine, "NickName", panel, {0.0F, 220.0F});
  signUp.PasswordInput =
      &MakeInput(engine, "Password", panel, {0.0F, 140.0F}, InputField::ContentType::Password);
  signUp.ConfirmPasswordInput =
      &MakeInput(engine, "ConfirmPassword", panel, {0.0F, 60.0F}, InputField::ContentType::Password);
  signUp.EmailInput =
      &MakeInput(engine, "Email", panel, {0.0F, -20.0F}, InputField::ContentType::EmailAddress);
  signUp.SignUpButton = &MakeButton(engine, "SignUpButton", panel, {0.0F, -100.0F}, "Create account");
  MakeButton(engine, "TermsButton", panel, {-400.0F, -200.0F}, "Terms and conditions",
             Call(login, [](ke_LoginPro& l) { l.ShowTerms(true); }));
  MakeButton(engine, "BackButton", panel, {400.0F, -200.0F}, "Back",
             Call(login, [](ke_LoginPro& l) { l.ChangePanel(0); }));
  return panel;
}

GameObject& BuildNotActivePanel(Engine& engine, GameObject& panels, ke_LoginPro& login) {
  GameObject& panel = MakeGroup(engine, "NotActive", panels, false);
  MakeLabel(engine, "Message", panel, {0.0F, 120.0F}, "Check your e-mail to activate your account.");
  MakeButton(engine, "BackButton", panel, {0.0F, -100.0F}, "Back",
             Call(login, [](ke_LoginPro& l) { l.ChangePanel(0); }));
  return panel;
}

GameObject& BuildSignedInPanel(Engine& engine, GameObject& panels, ke_LoginPro& login) {
  GameObject& panel = MakeGroup(engine, "SignedIn", panels, false);
  login.LoginSuccessText = &MakeLabel(engine, "Welcome", panel, {0.0F, 300.0F});
  MakeButton(engine, "ContinueButton", panel, {0.0F, 160.0F}, "Play",
             Call(login, [](ke_LoginPro& l) { l.Continue(); }));
  // The address is taken of the game object that GetGameObject returns, not of the button, so the
  // controller can switch the whole object on or off. The admin button below follows the same
  // pattern.
  login.ClanButton = &MakeButton(engine, "ClanButton", panel, {-400.0F, 60.0F}, "Clans",
                                 Call(login, [](ke_LoginPro& l) { l.LoadClanMenu(); }))
                          .GetGameObject();
  login.AdminPanelButon = &MakeButton(engine, "AdminButton", panel, {400.0F, 60.0F}, "Admin",
                                      Call(login, [](ke_LoginPro& l) { l.LoadAdminPanel(); }))
                               .GetGameObject();
  MakeButton(engine, "ChangePasswordButton", panel, {-400.0F, -60.0F}, "Change password",
             Call(login, [](ke_LoginPro& l) {
               // The panel is looked up at the press because it is built after this one, so no
               // pointer to it exists yet. The true argument includes inactive objects; without it
               // the search would miss the panel, which is created hidden.
               auto* change = l.GetComponentInChildren<ke_ChangePasswordPanel>(true);
               if (change != nullptr) change->Open();
             }));
  MakeButton(engine, "SignOutButton", panel, {400.0F, -60.0F}, "Sign out",
             Call(login, [](ke_LoginPro& l) { l.SignOut(); }));
  return panel;
}

GameObject& BuildChangePasswordPanel(Engine& engine, GameObject& panels, ke_LoginPro& login) {
  GameObject& panel = MakeGroup(engine, "ChangePassword", panels, false);
  auto& change = panel.AddComponent<ke_ChangePasswordPanel>();
  change.CurrentPasswordInput =
      &MakeInput(engine, "CurrentPassword", panel, {0.0F, 220.0F}, InputField::ContentType::Password);
  change.NewPasswordInput =
      &MakeInput(engine, "NewPassword", panel, {0.0F, 140.0F}, InputField::ContentType::Password);
  change.ConfirmPasswordInput =
      &MakeInput(engine, "ConfirmPassword", panel, {0.0F, 60.0F}, InputField::ContentType::Password);
  change.ChangeButton = &MakeButton(engine, "ChangeButton", panel, {0.0F, -40.0F}, "Change password");
  // Goes back to panel 3, the signed-in panel, since that is where this form is opened from; the
  // other first-level forms return to panel 0.
  MakeButton(engine, "BackButton", panel, {0.0F, -140.0F}, "Back",
             Call(login, [](ke_LoginPro& l) { l.ChangePanel(3); }));
  return panel;
}

// Panels 6 and 7 share one reset panel, which keeps the user name of step 1.
std::pair<GameObject*, GameObject*> BuildResetPanels(Engine& engine, GameObject& panels, ke_LoginPro& login) {
  // The holder is not an entry of login.Panels and is created without the false flag; only its two
  // children start hidden. Were the holder inactive, showing either child would have no visible
  // effect.
  GameObject& holder = MakeGroup(engine, "ResetPassword", panels);
  auto& reset = holder.AddComponent<ke_ResetPasswordPanel>();

  GameObject& request = MakeGroup(engine, "ResetRequest", holder, false);
  reset.UserNameInput = &MakeInput(engine, "UserName", request, {0.0F, 200.0F});
  reset.EmailInput =
      &MakeInput(engine, "Email", request, {0.0F, 120.0F}, InputField::ContentType::EmailAddress);
  reset.RequestButton = &MakeButton(engine, "RequestButton", request, {0.0F, 20.0F}, "Send reset key");
  MakeButton(engine, "BackButton", request, {0.0F, -100.0F}, "Back",
             Call(login, [](ke_LoginPro& l) { l.ChangePanel(0); }));

  GameObject& key = MakeGroup(engine, "ResetKey", holder, false);
  reset.KeyInput = &MakeInput(engine, "Key", key, {0.0F, 240.0F});
  reset.NewPasswordInput =
      &MakeInput(engine, "NewPassword", key, {0.0F, 160.0F}, InputField::ContentType::Password);
  reset.ConfirmPasswordInput =
      &MakeInput(engine, "ConfirmPassword", key, {0.0F, 80.0F}, InputField::ContentType::Password);
  reset.ResetButton = &MakeButton(engine, "ResetButton", key, {0.0F, -20.0F}, "Set new password");
  // Returns to the request step, panel 6, rather than to sign-in, so a player without a working
  // key can ask for another.
  MakeButton(engine, "BackButton", key, {0.0F, -140.0F}, "Back",
             Call(login, [](ke_LoginPro& l) { l.ChangePanel(6); }));
  return {&request, &key};
}

// A full-screen notice with a message; it takes every press while shown.
engine::ui::Text& BuildNotice(Engine& engine, GameObject& canvas, const char* name, const char* message) {
  // The caller gets the message text, not the cover, and reaches the cover as the parent of the
  // text's object. The label must therefore stay a direct child of the cover.
  engine::ui::Image& cover = MakeCover(engine, name, canvas, true);
  cover.GetGameObject().SetActive(false);
  return MakeLabel(engine, "Message", cover.GetGameObject(), {0.0F, 0.0F}, message);
}

}  // namespace

void BuildLoginScene(Engine& engine) {
  GameObject& canvas = engine::ui::CreateCanvas(engine, LoginScenePaths::Canvas);
  canvas.AddComponent<ClickDetector>();
  canvas.AddComponent<FirebaseLogBehavior>();
  auto& login = canvas.AddComponent<ke_LoginPro>();
  login.DataBaseTemplate = DataBaseTemplate();
  auto& animator = canvas.AddComponent<engine::Animator>();
  animator.Controller = PanelTransitions();
  login.PanelAnim = &animator;

  // The services come before the panels because BuildSignInPanel takes references to both
  // components.
  GameObject& services = engine.CreateGameObject("LoginServices", &canvas);
  auto& ban = services.AddComponent<ke_BanSystem>();
  auto& facebook = services.AddComponent<FacebookScript>();
  engine.CreateGameObject("UserLimit").AddComponent<urlcall>();

  GameObject& panels = MakeGroup(engine, "Panels", canvas);
  GameObject& signIn = BuildSignInPanel(engine, panels, login, ban, facebook);
  GameObject& signUp = BuildSignUpPanel(engine, panels, login);
  GameObject& notActive = BuildNotActivePanel(engine, panels, login);
  GameObject& signedIn = BuildSignedInPanel(engine, panels, login);
  // An empty group that holds index 4. Without it the later panels would move down by one, and the
  // buttons that ask for panel 6 would open the key step instead of the request step.
  GameObject& spare = MakeGroup(engine, "Spare", panels, false);
  GameObject& changePassword = BuildChangePasswordPanel(engine, panels, login);
  auto [resetRequest, resetKey] = BuildResetPanels(engine, panels, login);
  // The position is the panel number: 0 sign-in, 1 sign-up, 2 not active, 3 signed in, 4 spare, 5
  // change password, 6 reset request, 7 reset key. Add new panels at the end, or adjust each
  // ChangePanel call. The last two are already pointers, hence no ampersand.
  login.Panels = {&signIn, &signUp, &notActive, &signedIn, &spare, &changePassword, resetRequest, resetKey};
  login.Signin = &signIn;

  // Its parent is the canvas rather than a panel, so hiding the sign-in panel does not hide it.
  login.GuestButton = &MakeButton(engine, "GuestButton", canvas, {0.0F, -380.0F}, "Play as guest",
                                  Call(login, [](ke_LoginPro& l) { l.PlayAsGuest(); }));
  login.LogText = &MakeLabel(engine, "StatusLine", canvas, {0.0F, -460.0F});
  // Support tickets, on the right edge beside the sign-in panels and below the
  // overlays, which must keep presses from it while they show.
  BuildSupportPanel(engine, canvas, &login);
  engine::ui::Image& busy = MakeCover(engine, "LoadingUI", canvas, false);
  login.LoadingUI = &busy.GetGameObject();

  // Built without BuildNotice because its message sits 200 units above the centre and the cover
  // itself is needed for the Close button.
  engine::ui::Image& terms = MakeCover(engine, "Terms", canvas, true);
  MakeLabel(engine, "Message", terms.GetGameObject(), {0.0F, 200.0F},
            "By creating an account you accept the game's terms of use.");
  MakeButton(engine, "CloseButton", terms.GetGameObject(), {0.0F, -200.0F}, "Close",
             Call(login, [](ke_LoginPro& l) { l.ShowTerms(false); }));
  terms.GetGameObject().SetActive(false);
  login.TermsAndConditions = &terms.GetGameObject();

  // The controller keeps the cover, one step up from the returned text; hiding just the text would
  // leave the cover on screen, still taking presses.
  login.OutdatedUI = BuildNotice(engine, canvas, "Outdated",
                                 "A new version of the game is available. Please update to play.")
                         .GetGameObject()
                         .Parent();

  // The message starts empty, so the controller gets the text to fill in as well as the cover to
  // show. The Retry button is a child of the cover and appears and disappears with it.
  engine::ui::Text& initError = BuildNotice(engine, canvas, "InitError", "");
  GameObject& initErrorNotice = *initError.GetGameObject().Parent();
  MakeButton(engine, "RetryButton", initErrorNotice, {0.0F, -200.0F}, "Retry",
             Call(login, [](ke_LoginPro& l) { l.RetryInitRequest(); }));
  login.InitErrorText = &initError;
  login.InitErrorUI = &initErrorNotice;

  GameObject& loadingWindow = MakeGroup(engine, "LoadingWindow", canvas);
  // The component sits on the outer object while only the inner content is hidden, so hiding the
  // overlay does not deactivate the component that has to show it again.
  auto& overlay = loadingWindow.AddComponent<ke_VeynLoadingWindow>();
  engine::ui::Image& content = MakeCover(engine, "Content", loadingWindow, true);
  overlay.content = &content.GetGameObject();
  overlay.middleText = &MakeLabel(engine, "MiddleText", content.GetGameObject(), {0.0F, 0.0F});
  content.GetGameObject().SetActive(false);

  engine::ui::Image& fade = MakeCover(engine, "Fade", canvas, false);
  auto& fadeGroup = fade.GetGameObject().AddComponent<engine::ui::CanvasGroup>();
  // The fade spans the canvas above the panels and would swallow their presses if it blocked
  // raycasts, even when fully transparent.
  fadeGroup.BlocksRaycasts = false;
  fadeGroup.Interactable = false;
  login.FadeAlpha = &fadeGroup;

  // Created after the fade, so the ban notice lies above it and stays readable whatever the fade's
  // alpha. This also completes the ban component, whose other fields were set while building the
  // sign-in panel.
  engine::ui::Text& bannedText = BuildNotice(engine, canvas, "Banned", "");
  ban.BannedText = &bannedText;
  ban.BannedUI = bannedText.GetGameObject().Parent();
}

}  // namespace rask
