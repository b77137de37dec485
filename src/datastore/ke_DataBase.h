#pragma once
// The player data store: the one object that holds the signed-in player's
// record for the whole run, across scene changes, and through which every
// write of player progress goes. It is a component on an object of its own,
// created from its template by the login scene controller when the login
// scene finds none; at creation it marks its object to survive scene loads
// and takes the account settings, so exactly one store exists from then on.
//
// The operations are split by concern over several files:
//   ke_DataBase.cpp       lifecycle, sign-in and sign-out, tokens, the event
//   ke_DataBase_Bans.cpp      the periodic ban check and banning the player
//   ke_DataBase_Progress.cpp  progress totals, values and metadata
//   ke_DataBase_Coins.cpp     the coin total and coin-pack purchases
//   ke_DataBase_PlayTime.cpp  play time and clan score
// Progress and play-time saves count in TasksRunning while they wait.
//
// Nothing is sent for nobody: every request to the server waits for a
// signed-in player (not a guest, with a login name) and is refused locally,
// with a warning, when there is none, also when it was due after a reply.
//
// Everything runs on the main thread. Requests run as tasks on the store's
// object; their replies are handled in the task phase of the frame in which
// they arrive, in arrival order.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "backend/LoginUserInfo.h"
#include "backend/ke_LoginProDataBase.h"
#include "backend/ke_VeynWebRequest.h"
#include "datastore/CoinPurchaseData.h"
#include "datastore/CoinWrites.h"
#include "datastore/OnUpdateDataEvent.h"
#include "platform/engine/Component.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Task.h"

namespace rask {

class ke_DataBase : public engine::Component {
 public:
  // Name of the repeating timer of the periodic ban check.
  static constexpr std::string_view BanComprobationTimer = "BanComprobation";

  // The signed-in user's record, shared with the windows that show it. None
  // until the first sign-in; after a sign-out a new empty record, never none
  // again.
  std::shared_ptr<LoginUserInfo> LocalUser;
  // Game-clock time at which the current match began; 0 until first set.
  float StartPlayTime = 0.0F;
  // True while a progress save waits for its reply.
  bool isSavingData = false;
  // The account settings, taken at creation; none when the asset is missing
  // (then nothing that needs the server is sent, and an error is logged).
  ke_LoginProDataBase* Data = nullptr;
  // Progress and play-time saves waiting for their replies.
  std::int32_t TasksRunning = 0;

  // The current engine's store: the cached one, else the first found in the
  // loaded scenes (then cached). None when there is no current engine or no
  // store yet; every caller checks.
  static ke_DataBase* Instance();

  // A template of an object named "DataBase" carrying only the store, for
  // scenes that have no template of their own.
  static engine::Prefab DefaultTemplate();

  // The process-wide change event of the current engine (one per engine,
  // whichever store exists).
  static OnUpdateDataEvent& OnUpdateData();
  static OnUpdateDataEvent& OnUpdateData(engine::Engine& engine);

  bool isLogged() const { return logged; }
  void SetIsLogged(bool value) { logged = value; }
  bool isGuest() const { return guest; }
  void SetIsGuest(bool value) { guest = value; }
  // The password typed at sign-in, held in memory only to re-confirm the
  // player before a nick or password change. Never stored, never logged.
  const std::string& CacheAccessToken() const { return cacheAccessToken; }
  void SetCacheAccessToken(std::string value) { cacheAccessToken = std::move(value); }

  // The store's form sender, created on first use, running its tasks on the
  // store's object.
  ke_VeynWebRequest& WebRequest();
  // URL of the DataBase script; empty (logged) without settings.
  std::string DataBaseURL();

  // Makes info the signed-in user: isLogged, LocalUser, isGuest cleared;
  // with BanComprobationInMid, (re)schedules the periodic ban check; for an
  // Admin or Moderator whose nick name is not yet in the game data's staff
  // list, appends a staff entry and makes it the current staff member.
  // A null record is refused (logged) and changes nothing.
  void OnLogin(std::shared_ptr<LoginUserInfo> info);
  // Forgets the signed-in user: LocalUser becomes a new empty record,
  // isLogged, isGuest and CacheAccessToken are cleared and the periodic ban
  // check is cancelled. Coin changes still waiting to be sent are dropped
  // (logged); StartPlayTime, TasksRunning and requests in flight are left
  // alone, and the replies of the latter change the record they were for.
  void SignOut();
  // Calls every OnUpdateData listener with LocalUser; nothing without
  // listeners.
  void FireUpdateData();
  // Lower-case hex MD5 of SecretKey alone: the "hash" of Clans requests.
  std::string GetUserToken() const;
  // Lower-case hex MD5 of LocalUser's login name followed by SecretKey: the
  // "hash" of the shop's purchase request.
  std::string GetUserTokenComplete() const;
  // True while TasksRunning is above 0.
  bool IsRunningTask() const { return TasksRunning > 0; }

  // ---- bans (ke_DataBase_Bans.cpp) ----

  // Target of the "BanComprobation" timer: starts CheckBan on the store.
  void BanComprobation();
  // One ban check of the signed-in user's login name against the BanList
  // script. A failed request (transport or HTTP error) logs the error text and
  // cancels the "BanComprobation" timer; a body containing "yes" logs
  // "You're banned", signs the player out (which ends the checks) and loads
  // the login scene (scene 0); anything else does nothing. Without a
  // signed-in player nothing is sent and the timer is cancelled.
  engine::Task CheckBan();
  // Starts GetUserNameRequest on the store.
  void GetUserInfo(std::string userName);
  // The same check against the RequestUser script, logging "You banned" on a
  // "yes". The request always names the signed-in user; userName is not sent.
  engine::Task GetUserNameRequest(std::string userName);
  // Starts BanUser on the store.
  void BanLocalUser(std::string reason);
  // Asks the Ban script to ban the signed-in user for reason. A failed request
  // logs the error text; "success" logs "Banned" and raises FireUpdateData;
  // any other reply is logged. The login scene is loaded in every case.
  engine::Task BanUser(std::string reason);

  // ---- saves (ke_DataBase_Progress.cpp, ke_DataBase_Coins.cpp, ke_DataBase_PlayTime.cpp) ----
  // Each save acts on the record it was started for: a reply that arrives
  // after a sign-out or another sign-in changes that record, not the new one.

  // Starts IESaveData when a player is signed in (not a guest); else nothing.
  void SaveData();
  // Adds one match's amounts to LocalUser's totals and starts IESaveData.
  // None, and nothing changed, when nobody is signed in or the player is a
  // guest. The amounts are gains, not totals.
  std::optional<engine::TaskHandle> SaveData(std::int32_t score, std::int32_t kills, std::int32_t deaths);
  // The progress save: posts the totals ("typ" 1). While another progress
  // save waits for its reply it ends at once and marks the progress dirty:
  // the save in flight then posts once more, with the newest totals, after
  // its reply (as long as the same player is signed in). Counts once in
  // TasksRunning and holds isSavingData until the last of its replies is
  // handled (or the task stops); each "success" raises FireUpdateData.
  engine::Task IESaveData();
  // A value for SaveValue: only text can be stored; anything else is refused.
  using SaveValueArgument = std::variant<std::string, std::int64_t, double, bool>;
  // Stores a text value under key for LocalUser ("typ" 8) and calls callBack
  // (when given) once the reply was handled, whatever it said. A value that
  // is not text is refused before anything is sent (Invalid, callback not
  // called). Without a signed-in player nothing is sent, the refusal is
  // logged, callBack is still called and the result is NotFound.
  Status SaveValue(std::string key, SaveValueArgument value, std::function<void()> callBack = {});
  // Saves LocalUser's metadata JSON under "meta", then calls callBack.
  void SaveUserMetaData(std::function<void()> callBack = {});

  // Coins go through one line per user with one write in flight (see
  // datastore/CoinWrites.h): a change made while a write waits for its reply
  // is sent after it, computed from the total the server confirmed last plus
  // the changes still waiting. A change is sent as the expected total
  // followed by the change itself ("typ" 6 with "change"), which a server
  // that knows it applies to its own total, so that several clients on one
  // account never undo each other. The record keeps the last confirmed total:
  // the one a reply names ("save" followed by the total), else the total
  // sent. Coin writes are not counted in TasksRunning.

  // Earned coins: for a signed-in player and newCoins above 0, adds them.
  void SaveNewCoins(std::int32_t newCoins);
  // Spent coins: false when nobody is signed in, the player is a guest,
  // coins is negative (warning logged; that would add coins) or the total
  // after everything already sent and waiting would be negative (warning
  // logged). True means the change is on its way; the record keeps the old
  // total until the server confirmed it.
  bool SubtractCoins(std::int32_t coins);
  // Sets the total outright for a signed-in player; changes waiting before it
  // are dropped, later ones add to it.
  void SavenAllCoins(std::int32_t Coins);
  // Sets the total outright through the coin line, and returns at once. The
  // line's writer sends it while a player is signed in (refused otherwise).
  engine::Task SetGameCoins(std::int32_t coins);
  // Records a coin pack bought in the app store ("typ" 7), in its turn in the
  // coin line. On a reply that begins with "success" the number after it
  // becomes the record's total and callback gets true; any other outcome
  // (transport failure and HTTP error status included) leaves the coins and
  // gives false. A "success" whose remainder is not a number still gives
  // true (the server has credited the pack; saying false could make the
  // caller record it again) and leaves the coins until the next reply that
  // carries them. Without a signed-in player nothing is sent and callback
  // gets false, also when the player signs out while the purchase waits.
  void SetCoinPurchase(TROV::Veyn::CoinPurchaseData data, std::function<void(bool)> callback = {});
  // A change of the coins that another request already made on the server
  // (a clan paid for at its creation), with the total the server reported
  // after it: the record takes that total and the change event fires. While
  // a coin write is in flight its reply may or may not count the change, so
  // one more write follows it to settle the total.
  void CoinsChangedOnServer(std::int32_t change, std::int32_t serverTotal);
  // True while the signed-in user's coin line has a write in flight or waiting.
  bool IsSavingCoins() const;

  // The game clock now becomes StartPlayTime (a match begins).
  void RecordTime();
  // For a signed-in player and a started measurement, sends the whole
  // seconds since StartPlayTime and moves StartPlayTime on by them, so that
  // a second exit of the same match sends only the time since the first and
  // no second is counted twice. Nothing is sent for less than a
  // whole second.
  void StopAndSaveTime();
  // Adds plusSeconds to the play time on the server ("typ" 3). Counts once
  // in TasksRunning until its reply is handled; "successpt" adds them to the
  // record and raises FireUpdateData.
  engine::Task SetPlayTime(std::int32_t plusSeconds);
  // For a signed-in player whose clan part names a clan, starts SetScoreToClan.
  void SetClanScore(std::int32_t newScore);
  // Sends the match score for the player's clan (Clans "type" 99). Logged
  // only (a transport failure or HTTP error status as an error); nothing in
  // the store changes.
  engine::Task SetScoreToClan(std::int32_t newScore);

 protected:
  void Awake() override;

 private:
  // The request of CheckBan and GetUserNameRequest, with its log text on "yes".
  engine::Task RunBanCheck(URLType endpoint, protocol::Form form, std::string bannedLog);
  std::string LoginName() const;
  // Settings present; otherwise logs that `what` cannot be done.
  bool HasSettings(std::string_view what) const;
  // True when a player (not a guest) with a login name is signed in;
  // IsSignedInAs also asks that it is `user`.
  bool IsSignedIn() const { return IsSignedInAs(LocalUser); }
  bool IsSignedInAs(const std::shared_ptr<LoginUserInfo>& user) const;
  // IsSignedInAs(user), else a warning that `what` was not sent.
  bool MaySendFor(const std::shared_ptr<LoginUserInfo>& user, std::string_view what) const;

  // ---- the coin line (ke_DataBase_Coins.cpp) ----
  // The line of LocalUser, a new one when LocalUser changed.
  const std::shared_ptr<CoinWrites>& CoinLine();
  void QueueCoins(CoinChange change);
  // Sends what the line holds, one request at a time, until nothing waits.
  engine::Task WriteCoins(std::shared_ptr<CoinWrites> line);
  engine::Task SendCoins(std::shared_ptr<CoinWrites> line);
  engine::Task SendCoinPurchase(std::shared_ptr<CoinWrites> line, WaitingCoinPurchase purchase);
  // Drops what waits in the line (logged; purchases are told false).
  void DropCoinWrites(CoinWrites& line, std::string_view why);
  // Lets go of the line at a sign-in or sign-out.
  void ForgetCoinLine();

  bool logged = false;
  bool guest = false;
  std::string cacheAccessToken;
  std::unique_ptr<ke_VeynWebRequest> webRequest;
  // A progress save came while one was in flight; it goes after the reply.
  bool progressDirty = false;
  std::shared_ptr<CoinWrites> coinWrites;
};

}  // namespace rask
