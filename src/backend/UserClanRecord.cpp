#include "backend/UserClanRecord.h"

#include "protocol/UserRecord.h"

namespace rask {

Result<UserClanRecord> UserClanRecord::FromRecordParts(const std::vector<std::string>& parts) {
  auto record = protocol::ParseUserRecord(parts);
  if (!record) {
    return record.Err();
  }
  return UserClanRecord{record.Value().ClanID, record.Value().ClanInvitations};
}

}  // namespace rask
