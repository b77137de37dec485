/*
 * Spells out, as compile-time strings, where the login scene's objects sit in its object tree. A
 * path starts at the root canvas and names one child per slash, so a panel's path is the prefix of
 * its controls' paths. The numbered panels hang under Panels, while the status line, the guest
 * button and the notices are direct children of the canvas. Nothing ties the strings to the
 * objects at compile time: the names used to build the scene must match them letter for letter,
 * and renaming an object means editing each path that runs through it.
 */
#pragma once
// The login scene (build index 0), assembled in code. The controller
// (ke_LoginPro) sits on the canvas, above every panel; these are the paths
// of the objects a player presses or reads, for tests and the scripted demo
// player (engine.Find only finds active objects).

namespace rask {

struct LoginScenePaths {
  static constexpr const char* Canvas = "LoginCanvas";
  // Neither this line nor the guest button has a panel among its parents, so hiding a panel does
  // not hide them.
  static constexpr const char* StatusLine = "LoginCanvas/StatusLine";
  static constexpr const char* GuestButton = "LoginCanvas/GuestButton";
  // Panel 0.
  static constexpr const char* SignIn = "LoginCanvas/Panels/SignIn";
  // The leaf name UserName occurs again under SignUp and ResetRequest, and Password again under
  // SignUp, so only the full path tells these fields apart.
  static constexpr const char* SignInUserName = "LoginCanvas/Panels/SignIn/UserName";
  static constexpr const char* SignInPassword = "LoginCanvas/Panels/SignIn/Password";
  static constexpr const char* SignInRemember = "LoginCanvas/Panels/SignIn/Remember";
  static constexpr const char* SignInButton = "LoginCanvas/Panels/SignIn/SignInButton";
  static constexpr const char* RegisterButton = "LoginCanvas/Panels/SignIn/RegisterButton";
  static constexpr const char* NewUserButton = "LoginCanvas/Panels/SignIn/NewUserButton";
  static constexpr const char* ForgotButton = "LoginCanvas/Panels/SignIn/ForgotButton";
  static constexpr const char* FacebookButton = "LoginCanvas/Panels/SignIn/FacebookButton";
  static constexpr const char* UserLimitHint = "LoginCanvas/Panels/SignIn/UserLimitHint";
  static constexpr const char* Banner = "LoginCanvas/Panels/SignIn/Banner";
  // Panel 1.
  static constexpr const char* SignUp = "LoginCanvas/Panels/SignUp";
  static constexpr const char* SignUpUserName = "LoginCanvas/Panels/SignUp/UserName";
  static constexpr const char* SignUpNickName = "LoginCanvas/Panels/SignUp/NickName";
  static constexpr const char* SignUpPassword = "LoginCanvas/Panels/SignUp/Password";
  static constexpr const char* SignUpConfirmPassword = "LoginCanvas/Panels/SignUp/ConfirmPassword";
  static constexpr const char* SignUpEmail = "LoginCanvas/Panels/SignUp/Email";
  static constexpr const char* SignUpButton = "LoginCanvas/Panels/SignUp/SignUpButton";
  static constexpr const char* TermsButton = "LoginCanvas/Panels/SignUp/TermsButton";
  // Panel 2.
  static constexpr const char* NotActive = "LoginCanvas/Panels/NotActive";
  // Panel 3.
  static constexpr const char* SignedIn = "LoginCanvas/Panels/SignedIn";
  static constexpr const char* Welcome = "LoginCanvas/Panels/SignedIn/Welcome";
  static constexpr const char* ContinueButton = "LoginCanvas/Panels/SignedIn/ContinueButton";
  static constexpr const char* ClanButton = "LoginCanvas/Panels/SignedIn/ClanButton";
  static constexpr const char* AdminButton = "LoginCanvas/Panels/SignedIn/AdminButton";
  static constexpr const char* ChangePasswordButton = "LoginCanvas/Panels/SignedIn/ChangePasswordButton";
  static constexpr const char* SignOutButton = "LoginCanvas/Panels/SignedIn/SignOutButton";
  // Panel 5.
  static constexpr const char* ChangePassword = "LoginCanvas/Panels/ChangePassword";
  // The string has to match the scene, not the identifier: ChangeCurrent leads to an object called
  // CurrentPassword.
  static constexpr const char* ChangeCurrent = "LoginCanvas/Panels/ChangePassword/CurrentPassword";
  static constexpr const char* ChangeNew = "LoginCanvas/Panels/ChangePassword/NewPassword";
  static constexpr const char* ChangeConfirm = "LoginCanvas/Panels/ChangePassword/ConfirmPassword";
  static constexpr const char* ChangeButton = "LoginCanvas/Panels/ChangePassword/ChangeButton";
  // Panels 6 and 7 (one reset panel keeps the user name across both).
  static constexpr const char* ResetRequest = "LoginCanvas/Panels/ResetPassword/ResetRequest";
  // ResetRequest and ResetKey lie one level deeper than the other panels, as siblings under
  // ResetPassword, so either can be hidden while their common parent stays active.
  static constexpr const char* ResetUserName = "LoginCanvas/Panels/ResetPassword/ResetRequest/UserName";
  static constexpr const char* ResetEmail = "LoginCanvas/Panels/ResetPassword/ResetRequest/Email";
  static constexpr const char* ResetRequestButton =
      "LoginCanvas/Panels/ResetPassword/ResetRequest/RequestButton";
  static constexpr const char* ResetKey = "LoginCanvas/Panels/ResetPassword/ResetKey";
  // ResetKey is the path of the panel; this is the input field inside it, whose object is called
  // just Key.
  static constexpr const char* ResetKeyInput = "LoginCanvas/Panels/ResetPassword/ResetKey/Key";
  static constexpr const char* ResetNewPassword = "LoginCanvas/Panels/ResetPassword/ResetKey/NewPassword";
  static constexpr const char* ResetConfirmPassword =
      "LoginCanvas/Panels/ResetPassword/ResetKey/ConfirmPassword";
  static constexpr const char* ResetButton = "LoginCanvas/Panels/ResetPassword/ResetKey/ResetButton";
  // Notices and overlays.
  static constexpr const char* Terms = "LoginCanvas/Terms";
  static constexpr const char* Outdated = "LoginCanvas/Outdated";
  static constexpr const char* InitError = "LoginCanvas/InitError";
  // The message and the retry button are children of the InitError notice, so a lookup that skips
  // inactive objects finds them only while the notice is shown.
  static constexpr const char* InitErrorMessage = "LoginCanvas/InitError/Message";
  static constexpr const char* InitErrorRetry = "LoginCanvas/InitError/RetryButton";
  static constexpr const char* Banned = "LoginCanvas/Banned";
  static constexpr const char* LoadingUI = "LoginCanvas/LoadingUI";
  // Leads to the Content child and not to LoadingWindow itself, so a lookup reports on the
  // content, not merely on its parent.
  static constexpr const char* LoadingWindowContent = "LoginCanvas/LoadingWindow/Content";
};

}  // namespace rask
