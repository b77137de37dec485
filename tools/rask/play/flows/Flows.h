#pragma once
// The flows a scripted player runs through the game's scenes (login, lobby,
// match), one file each. A flow is named as it shows in the summary.

#include <cstdint>
#include <memory>
#include <string>

#include "tools/rask/play/Mailbox.h"
#include "tools/rask/play/PlayerScript.h"
#include "tools/rask/play/PlayerSession.h"
#include "tools/rask/play/flows/SocialBoard.h"

namespace rask::sdk {
class LocalFacebookSdk;
}

namespace rask::play {

// "startup": the handshake, the ban list and the user limit run, and the
// sign-in panel is left to the player.
Flow StartupFlow();
// "register": a new account with a name of its own; the registration signs
// in at once. With remember, the remember toggle is turned on first, so the
// next start signs in without asking. When the server asks for the e-mail
// address to be confirmed first, the player opens the link from the mailbox
// and signs in again (no mailbox: the flow fails saying so).
Flow RegisterFlow(const PlayerAccount& account, bool remember, std::shared_ptr<Mailbox> mailbox = nullptr);
// "enter-lobby": Play on the signed-in panel loads the main menu.
Flow EnterLobbyFlow();
// "remembered-sign-in": the player quits without signing out and starts the
// game again; the remembered session signs in without a key pressed and
// welcomes nickName.
Flow RememberedSignInFlow(const std::string& nickName);
// "password-change": the signed-in panel's password change, to NewPassword.
Flow PasswordChangeFlow(const PlayerAccount& account);
// "sign-out": back to the sign-in panel; the remembered session is forgotten.
Flow SignOutFlow();
// "sign-in-new-password": a third start leaves the sign-in panel to the
// player, who signs in with the new password and is welcomed as nickName.
Flow SignInNewPasswordFlow(const PlayerAccount& account, const std::string& nickName);
// "guest": play as a guest straight into the main menu.
Flow GuestFlow();
// "wrong-password": a sign-in with a wrong password is refused ("Password is
// incorrect!"); the right one then gets in.
Flow WrongPasswordFlow(const PlayerAccount& account);
// "taken-name": registering a name that exists (with its password) is
// answered with code 3 and signs in.
Flow TakenNameFlow(const PlayerAccount& account);
// "profile-nick": the lobby's profile window renames the player to NewNickName.
Flow ProfileNickFlow(const PlayerAccount& account);
// "password-change" in the lobby's profile window, to NewPassword.
Flow ProfilePasswordFlow(const PlayerAccount& account);
// "profile-sign-out": the lobby's profile window signs out to the login scene.
Flow ProfileSignOutFlow();
// A sign-in on the sign-in panel with what the player types.
Flow SignInFlow(const char* name, const std::string& userName, const std::string& password,
                const std::string& nickName);
// "clan-create": the lobby's Clans button, a clan named after the account,
// paid for with coins, and back to the lobby; passed by when the coins are
// short of the price.
Flow ClanCreateFlow(const PlayerAccount& account);
// "clan-members": the player's group meets in its leader's clan (SocialBoard).
// The leader checks each member row's buttons, promotes the first joiner and
// kicks the second after confirming; a joiner leaves their own clan and
// joins the leader's through the clan search.
Flow ClanMembersFlow(std::shared_ptr<SocialBoard> board, std::size_t place);
// "top-clans": the ranking lists clans with their member counts; pressing
// the first row searches for that clan.
Flow TopClansFlow();
// "friends": in the waiting room the player adds the run's next player as a
// friend; the own row and the friend's row then offer no friend button.
Flow FriendsFlow(std::shared_ptr<const SocialBoard> board, std::size_t place);
// Seconds of game time a demo match lasts: long enough that its play time
// is saved, short enough for a demo.
inline constexpr double MatchGameSeconds = 6.0;
// "shop-browse": the lobby's shop lists the catalogue, a category is chosen,
// a listed item previewed, the inventory shown, and the shop closed.
Flow ShopBrowseFlow();
// "shop-buy": the cheapest affordable weapon not owned is bought; after the
// game is started again and signs in as nickName, it is owned and the coins
// are lower.
Flow ShopBuyFlow(const std::string& nickName);
// "shop-no-coins": a weapon above the coins shows the shortfall, and the
// coin-pack offer enlarges the pack that covers it.
Flow ShopNoCoinsFlow();
// "coin-pack": a pack bought through the local app store is credited and
// announced; then a weapon that was too dear before is bought.
Flow CoinPackFlow();
// "shop-guest": a guest's Buy is refused and nothing is sent.
Flow ShopGuestFlow();
// "match": Play in the lobby, a few kills and deaths over matchSeconds of game
// time, the end of the match, and back in the lobby once its saves are done.
Flow MatchFlow(int kills, int deaths, double matchSeconds = MatchGameSeconds);
// "match-hud": Play in the lobby and the scripted match as the player sees
// it: the spawn notice, the touch switcher's icons, the camera's roll and
// level, the pick-up prompt, the music at the end of its fade, a bot's kill
// with the kill camera and the respawn count-down, the respawn, and the end
// of the match with its saves.
Flow MatchHudFlow();
// "customize": the lobby's customizer dresses the player's weapon (a red
// dot, an extended magazine, a camouflage bought with coins when they
// suffice, else a free one); the next match's gun shows them. Ends in the match.
Flow CustomizeFlow();
// The weapon a new account plays, and the camouflage price CustomizeFlow pays.
inline std::string CustomizedWeapon() { return "HK-416"; }
inline constexpr std::int32_t CustomizedCamoPrice() { return 300; }
// "scope": in the match, the scoped rifle aims and lowers; back to the lobby.
Flow ScopeFlow();
// "loadout": the class screen's assault loadout, saved in the metadata.
Flow LoadoutFlow();
// "loadout-again": after a later sign-in the class screen shows it again.
Flow LoadoutAgainFlow();
// "controls-editor": the lobby's Controls button opens the layout editor; the
// player drags one control past the screen's right edge (it comes to rest
// on the edge), resizes and fades another with the sliders, saves, and
// starts a match whose controls show that layout. With resetWithoutSave,
// the player then changes a control again, presses Reset, leaves without
// saving, and the next match still shows the saved layout.
Flow ControlsEditorFlow(bool resetWithoutSave);
// "support-ticket": the signed-in player writes to support from the login
// scene's panel; the ticket awaits a reply.
Flow SupportTicketFlow();
// "support-check": after a later sign-in the panel shows the open ticket.
Flow SupportCheckFlow();
const char* SupportTicketTitle();
const char* SupportTicketText();
// The path of a support panel object below the login scene's canvas.
std::string SupportPath(const char* relative);
// "facebook" (and "facebook-again" for the returning player): sign-in with
// the device's Facebook account, which registers or signs in a game account;
// a new one's e-mail address is confirmed as in RegisterFlow.
Flow FacebookFlow(const char* name, const PlayerAccount& account,
                  std::shared_ptr<sdk::LocalFacebookSdk> facebook,
                  std::shared_ptr<Mailbox> mailbox = nullptr);

}  // namespace rask::play
