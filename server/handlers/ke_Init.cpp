/*
 * Answers two small queries from stored settings: the current game version, formatted together
 * with the caller's address, and the user limit as bare text.
 */
#include "protocol/InitReply.h"
#include "server/handlers/HandlerSupport.h"
#include "server/handlers/Scripts.h"
#include "server/store/Store.h"

namespace rask::server {

ScriptReply ke_Init::Handle(const ScriptRequest& request) {
  auto version = CurrentGameVersion(services);
  if (!version) {
    return ReplyForStoreError(version.Err());
  }
  return reply::Ok(protocol::FormatInitReply(request.PeerAddress, version.Value()), "ok");
}

ScriptReply custom_UserLimit::Handle(const ScriptRequest&) {
  auto stored = services.store.GetSetting(kSettingUserLimit);
  if (!stored) {
    return ReplyForStoreError(stored.Err());
  }
  // A setting with no stored value is answered as "0"; a failed read has already returned its
  // error.
  const std::string value = stored.Value().value_or("0");
  return reply::Ok(value, value);
}

}  // namespace rask::server
