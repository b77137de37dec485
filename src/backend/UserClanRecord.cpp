/*
 * Runs the full user-record parser over the parts and keeps two of its fields, the clan number and
 * the invitations.
 */
#include "backend/UserClanRecord.h"

#include "protocol/UserRecord.h"

namespace rask {

Result<UserClanRecord> UserClanRecord::FromRecordParts(const std::vector<std::string>& parts) {
  RASK_TRY_ASSIGN(auto record, protocol::ParseUserRecord(parts));
  return UserClanRecord{record.ClanID, std::move(record.ClanInvitations)};
}

}  // namespace rask
