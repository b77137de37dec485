// The database creator of the framework's admin tools. The schema is created
// and migrated when the server starts, so this script only reports where it
// stands; it never creates, drops or rewrites anything.
//
// Request: "hash" = MD5 of the secret alone. Reply:
//   "success|backend|schema version|latest version|accounts"

#include "protocol/Replies.h"
#include "protocol/RequestHash.h"
#include "server/handlers/HandlerSupport.h"
#include "server/handlers/Scripts.h"
#include "server/store/Store.h"

namespace rask::server {

ScriptReply ke_DatabaseCreator::Handle(const ScriptRequest& request) {
  if (!RequestHashMatches(request, protocol::subject::ClanScore(), services.settings.SecretKey)) {
    return reply::BadHash();
  }
  auto status = services.store.GetSchemaStatus();
  if (!status) return ReplyForStoreError(status.Err());
  const SchemaStatus& s = status.Value();
  return reply::Ok(std::string(protocol::token::Success) + "|" + s.Backend + "|" + std::to_string(s.Version) +
                       "|" + std::to_string(s.LatestVersion) + "|" + std::to_string(s.Accounts),
                   std::string(protocol::token::Success));
}

}  // namespace rask::server
