// Store faults under `rask serve` on SQLite: a database locked by another
// process, a full disk (the server's file-size limit), a read-only folder.
// Every write either is acknowledged and in the file, or gets an error
// reply; none is reported as done and lost; and service comes back by
// itself when the store does.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <thread>

#include "protocol/Replies.h"
#include "protocol/Requests.h"
#include "protocol/UserRecord.h"
#include "reliability/CampaignServer.h"
#include "reliability/SqliteFile.h"
#include "support/TempFolder.h"
#include "support/TestPaths.h"

namespace rask::testing {
namespace {

constexpr const char* Player = "storefault";

std::int32_t RegisterPlayer(const CampaignServer& server) {
  protocol::RegistrationData data;
  data.UserName = Player;
  data.NickName = Player;
  data.Password = "pw-storefault";
  data.EmailVerification = 1;
  EXPECT_EQ(server.Post("ke_RegisterWithEmail", protocol::RegistrationForm(data, CampaignSecret)).Body,
            "success");
  auto record =
      protocol::ParseUserRecord(server.Post("ke_Login", protocol::LoginForm(Player, "pw-storefault")).Body);
  return record ? record.Value().ID : 0;
}

Reply SaveValue(const CampaignServer& server, std::int32_t id, const std::string& key,
                const std::string& value) {
  return server.Post("ke_DataBase", protocol::SaveValueForm(id, id, key, value, CampaignSecret));
}

bool Stored(const SqliteFile& file, std::int32_t id, const std::string& key) {
  return file
      .Value("SELECT 1 FROM account_values WHERE account_id = $1 AND vkey = $2", {std::to_string(id), key})
      .has_value();
}

// An error reply: the server answered, and not with the request's token.
bool IsErrorReply(const Reply& reply, std::string_view token) {
  return !reply.Transport && reply.Status >= 400 && !protocol::HasToken(reply.Body, token);
}

std::filesystem::path WriteScript(const CampaignServer& server, const std::string& name,
                                  const std::string& text) {
  const auto path = server.Folder() / name;
  std::ofstream(path) << "#!/bin/sh\n" << text;
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path;
}

// Another process holds the write lock: writes wait, then fail with an error
// reply and leave nothing; reads go on; once the lock goes, writes work again.
TEST(StoreFaults, ADatabaseLockedByAnotherProcess) {
  CampaignServer server;
  ASSERT_TRUE(server.Start()) << server.Output();
  const auto id = RegisterPlayer(server);
  ASSERT_GT(id, 0);

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(server.DbFile().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  auto progress = std::async(std::launch::async, [&] {
    return server.Post("ke_DataBase", protocol::ProgressSaveForm(Player, 5, 5, 50, CampaignSecret));
  });
  const Reply read = server.Post("ke_BanList", protocol::BanCheckForm(Player));
  const Reply saved = progress.get();
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  EXPECT_EQ(read.Body, "no");
  EXPECT_TRUE(IsErrorReply(saved, "success")) << saved.Status << " " << saved.Body;
  const SqliteFile file(server.DbFile());
  EXPECT_EQ(file.Value("SELECT kills FROM progress WHERE account_id = $1", {std::to_string(id)}), "0");

  EXPECT_EQ(server.Post("ke_DataBase", protocol::ProgressSaveForm(Player, 5, 5, 50, CampaignSecret)).Body,
            "success");
  EXPECT_TRUE(protocol::HasToken(SaveValue(server, id, "after", "v").Body, "save"));
  EXPECT_EQ(file.Value("SELECT kills FROM progress WHERE account_id = $1", {std::to_string(id)}), "5");
  EXPECT_TRUE(Stored(file, id, "after"));
}

// The disk fills up under a stream of writes (the server's file-size limit
// stands in for the disk): each write is acknowledged and kept, or refused
// with an error; when space comes back the same server takes writes again.
TEST(StoreFaults, ADiskThatFillsUpAndFreesAgain) {
  CampaignServer server;
  ASSERT_TRUE(server.Start()) << server.Output();
  const auto id = RegisterPlayer(server);
  ASSERT_GT(id, 0);
  server.Stop(SIGTERM);
  std::uintmax_t used = 0;
  for (const auto& entry : std::filesystem::directory_iterator(server.Folder())) {
    if (entry.is_regular_file()) used = std::max(used, entry.file_size());
  }
  // Room for a few dozen values beyond the largest file (in 512-byte blocks).
  const std::uintmax_t blocks = used / 512 + 1200;
  const auto wrapper = WriteScript(server, "limited.sh",
                                   "echo $$ > \"" + (server.Folder() / "server.pid").string() +
                                       "\"\ntrap '' XFSZ\nulimit -S -f " + std::to_string(blocks) +
                                       "\nexec \"" + RaskBinary().string() + "\" \"$@\"\n");
  ASSERT_TRUE(server.Start({}, {.Folder = {}, .Binary = wrapper})) << server.Output();

  const std::string value(12 * 1024, 'v');
  std::vector<std::string> acknowledged;
  int errors = 0;
  int falseSuccess = 0;
  for (int i = 0; i < 120 && errors < 5; ++i) {
    const std::string key = "full" + std::to_string(i);
    const Reply reply = SaveValue(server, id, key, value + std::to_string(i));
    if (!reply.Transport && reply.Status == 200 && protocol::HasToken(reply.Body, "save")) {
      acknowledged.push_back(key);
    } else if (IsErrorReply(reply, "save")) {
      ++errors;
    } else {
      ++falseSuccess;
      ADD_FAILURE() << key << ": " << reply.Status << " " << reply.Body;
    }
  }
  EXPECT_GT(errors, 0) << "the disk never filled up";
  EXPECT_FALSE(acknowledged.empty());
  EXPECT_EQ(falseSuccess, 0);

  // Space again: the limit goes, and the next writes go through.
  const std::string pid = ReadText(server.Folder() / "server.pid");
  ASSERT_FALSE(pid.empty());
  ASSERT_EQ(std::system(("prlimit --pid " + pid.substr(0, pid.find('\n')) + " --fsize=unlimited:").c_str()),
            0);
  bool resumed = false;
  for (int i = 0; i < 20 && !resumed; ++i) {
    resumed = protocol::HasToken(SaveValue(server, id, "resumed", "v").Body, "save");
    if (!resumed) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(resumed) << server.Output();
  server.Stop(SIGKILL);
  const SqliteFile file(server.DbFile());
  EXPECT_EQ(file.IntegrityCheck(), "ok");
  for (const auto& key : acknowledged) EXPECT_TRUE(Stored(file, id, key)) << key << " was acknowledged";
  EXPECT_TRUE(Stored(file, id, "resumed"));
}

// A store folder that is read-only: the server refuses to start, naming the
// store it cannot open, and leaves the file as it was; with the folder writable again it
// starts on the same file.
TEST(StoreFaults, AReadOnlyStoreFolder) {
  if (::geteuid() != 0 || std::system("unshare -m true 2>/dev/null && command -v mount >/dev/null") != 0) {
    GTEST_SKIP() << "needs a mount namespace of its own (root and unshare)";
  }
  CampaignServer server;
  ASSERT_TRUE(server.Start()) << server.Output();
  const auto id = RegisterPlayer(server);
  ASSERT_GT(id, 0);
  ASSERT_TRUE(protocol::HasToken(SaveValue(server, id, "before", "v").Body, "save"));
  server.Stop(SIGTERM);
  const std::string before = SqliteFile(server.DbFile()).Dump();

  // The folder is read-only in the server's own mount namespace only.
  const std::string folder = server.Folder().string();
  const auto inner =
      WriteScript(server, "inner.sh",
                  "mount --bind \"" + folder + "\" \"" + folder + "\" && mount -o remount,ro,bind \"" +
                      folder + "\" || exit 97\nexec \"" + RaskBinary().string() + "\" \"$@\"\n");
  const auto wrapper =
      WriteScript(server, "readonly.sh", "exec unshare -m \"" + inner.string() + "\" \"$@\"\n");
  // The outbox lies elsewhere, so that it is the store the server stops at.
  const TempFolder outbox("rask-outbox");
  EXPECT_FALSE(server.Start({"--outbox", outbox.Path().string()}, {.Folder = {}, .Binary = wrapper}));
  const std::string said = server.Output();
  EXPECT_NE(said.find("rask serve: store sqlite:"), std::string::npos) << said;
  EXPECT_NE(said.find("unable to open database file"), std::string::npos) << said;
  EXPECT_EQ(SqliteFile(server.DbFile()).Dump(), before);

  ASSERT_TRUE(server.Start()) << server.Output();
  EXPECT_TRUE(protocol::HasToken(SaveValue(server, id, "after", "v").Body, "save"));
}

}  // namespace
}  // namespace rask::testing
