/*
 * Turns the sign-in reply line into a UserRecord and back. Reading splits the line into owned
 * strings, checks the part count once, then converts the parts by fixed index; a bad number,
 * status or purchases list ends the read, while bad invitations or metadata fall back to defaults
 * and leave a warning. Writing refuses names that would break the separators and joins the parts
 * in the same order, so the index numbers in the parser and the array in the formatter must change
 * together.
 */
#include "protocol/UserRecord.h"

#include "protocol/Numbers.h"
#include "protocol/PurchasesList.h"
#include "protocol/Replies.h"
#include "protocol/Split.h"

namespace rask::protocol {

namespace {

Error PartError(std::size_t part, std::string_view what) {
  return MakeError(ErrorCode::Invalid, "user record part " + std::to_string(part) + " " + std::string(what));
}

std::string PartWarning(std::size_t part, std::string_view what) {
  return "user record part " + std::to_string(part) + " " + std::string(what);
}

bool PartSafe(std::string_view text) { return text.find('|') == std::string_view::npos; }

}  // namespace

// Copies each part into its own string, so the result may outlive the text, unlike the views from
// SplitAt.
std::vector<std::string> SplitRecordParts(std::string_view text) {
  std::vector<std::string> parts;
  for (std::string_view part : SplitAt(text, '|')) {
    parts.emplace_back(part);
  }
  return parts;
}

Result<UserRecord> ParseUserRecord(const std::vector<std::string>& parts) {
  // This one check makes the fixed indexes up to 15 below valid; a longer record passes and its
  // extra parts are never read.
  if (parts.size() < UserRecordParts) {
    return MakeError(ErrorCode::Invalid, "user record has " + std::to_string(parts.size()) +
                                             " parts, expected " + std::to_string(UserRecordParts));
  }
  // The record's part 0, the "success" token, is the caller's test: it
  // decides whether the reply is a record at all.
  UserRecord record;
  record.LoginName = parts[1];
  record.NickName = parts[2];

  // Fields 3..8 and 10 are plain 32-bit numbers.
  struct NumberPart {
    std::size_t Index;
    std::int32_t* Into;
  };
  // Status goes through a plain integer first, so that its range is tested before it becomes an
  // AccountStatus.
  std::int32_t status = 0;
  // Pairs each part index with the field it fills; a new numeric part needs only a new row here.
  // ClanID at 12 is read the same way, and its -1 for no clan is an ordinary value.
  const NumberPart numbers[] = {{3, &record.Kills},    {4, &record.Deaths}, {5, &record.Score},
                                {6, &record.PlayTime}, {7, &status},        {8, &record.ID},
                                {10, &record.Coins},   {12, &record.ClanID}};
  for (const NumberPart& number : numbers) {
    const auto value = ParseInt32(parts[number.Index]);
    if (!value) {
      return PartError(number.Index, "is not a 32-bit decimal number");
    }
    *number.Into = *value;
  }
  if (status < 0 || status > 3) {
    return PartError(7, "is not a status 0..3");
  }
  record.Status = static_cast<AccountStatus>(status);

  // Without this test an empty part would give one friend with an empty name, since SplitAt keeps
  // empty parts. Empty names between slashes do stay: "a//b" gives three friends.
  if (!parts[9].empty()) {
    for (std::string_view name : SplitAt(parts[9], '/')) {
      record.Friends.emplace_back(name);
    }
  }
  record.SavedIP = parts[11];

  for (std::string_view entry : SplitAt(parts[13], ',')) {
    // Skipping empty entries lets an empty part mean no invitations, and "4,,7" gives 4 and 7.
    if (entry.empty()) {
      continue;
    }
    const auto clan = ParseInt32(entry);
    if (!clan) {
      // Half a list would answer invitations the player may never have had.
      record.ClanInvitations.clear();
      // With "5,x,9" the 5 already read is dropped, the 9 is never reached, and the one warning
      // covers the whole part.
      record.Warnings.push_back(
          PartWarning(13, "holds an invitation that is not a number: read as no invitations"));
      break;
    }
    record.ClanInvitations.push_back(*clan);
  }

  // Unlike parts 13 and 15, a malformed purchases list fails the whole record, with the decoder's
  // own text in the error.
  auto purchases = DecompilePurchases(parts[14]);
  if (!purchases) {
    return PartError(14, purchases.ErrorText());
  }
  record.PurchasesLine = parts[14];
  record.Purchases = std::move(purchases).Value();

  // An empty part keeps the default metadata without a warning; only text that fails to parse adds
  // one.
  if (!parts[15].empty()) {
    auto meta = ParseMetaData(parts[15]);
    if (meta) {
      record.MetaData = std::move(meta).Value();
    } else {
      record.Warnings.push_back(PartWarning(
          15, "is malformed metadata (" + meta.ErrorText() + "): read as the new-record metadata"));
    }
  }
  // Set outside the branch above, so malformed text is kept as well and FormatUserRecord can send
  // it back.
  record.MetaDataJson = parts[15];
  return record;
}

Result<UserRecord> ParseUserRecord(std::string_view text) { return ParseUserRecord(SplitRecordParts(text)); }

Result<std::string> FormatUserRecord(const UserRecord& record) {
  // A "|" in one of these would shift every later part, so the record is refused instead of the
  // text being changed.
  if (!PartSafe(record.LoginName) || !PartSafe(record.NickName) || !PartSafe(record.SavedIP)) {
    return MakeError(ErrorCode::Invalid, "user record text holds \"|\"");
  }
  std::string friends;
  for (std::size_t i = 0; i < record.Friends.size(); ++i) {
    const std::string& name = record.Friends[i];
    // A "/" inside a name would come back as two friends: "a/b" would be read as "a" and "b".
    if (!PartSafe(name) || name.find('/') != std::string::npos) {
      return MakeError(ErrorCode::Invalid, "friend name holds \"/\" or \"|\"");
    }
    if (i > 0) {
      friends.push_back('/');
    }
    friends.append(name);
  }
  std::string invitations;
  for (std::size_t i = 0; i < record.ClanInvitations.size(); ++i) {
    if (i > 0) {
      invitations.push_back(',');
    }
    invitations.append(FormatInt32(record.ClanInvitations[i]));
  }
  // In valid JSON a "|" can stand only inside a string, where the escape means the same character,
  // so the metadata can be rewritten where the names above are refused.
  std::string meta;
  for (char c : record.MetaDataJson) {
    if (c == '|') {
      meta.append("\\u007c");
    } else {
      meta.push_back(c);
    }
  }

  // The position in this array is the part number that ParseUserRecord reads, so the order is the
  // format itself.
  const std::string parts[UserRecordParts] = {std::string(token::Success),
                                              record.LoginName,
                                              record.NickName,
                                              FormatInt32(record.Kills),
                                              FormatInt32(record.Deaths),
                                              FormatInt32(record.Score),
                                              FormatInt32(record.PlayTime),
                                              FormatInt32(static_cast<std::int32_t>(record.Status)),
                                              FormatInt32(record.ID),
                                              friends,
                                              FormatInt32(record.Coins),
                                              record.SavedIP,
                                              FormatInt32(record.ClanID),
                                              invitations,
                                              CompilePurchases(record.Purchases),
                                              meta};
  std::string line;
  for (std::size_t i = 0; i < UserRecordParts; ++i) {
    if (i > 0) {
      line.push_back('|');
    }
    line.append(parts[i]);
  }
  return line;
}

}  // namespace rask::protocol
