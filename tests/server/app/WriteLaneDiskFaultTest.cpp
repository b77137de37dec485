// The write lane when the disk fails under its commit: full, failing writes,
// a failing fsync. Every save the failed batch held is refused and none is
// kept, a write outside the lane fails as cleanly, and once the disk works
// again the same lane saves, durably. Over loopback against the whole
// server, on SQLite, with the disk's faults made by a VFS under the store.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "FaultyDiskVfs.h"
#include "InProcessServer.h"
#include "LoopbackPost.h"
#include "protocol/Requests.h"
#include "server/app/GameServer.h"
#include "server/store/Store.h"

namespace rask::server {
namespace {

namespace fs = std::filesystem;
using testing::FaultyDiskVfs;
using testing::Post;
using Reply = testing::PostReply;
constexpr const char* Secret = "disk-secret";

struct DiskFault {
  const char* Name;
  FaultyDiskVfs::Fault Fault;
  bool FullSync;  // only a synchronous commit syncs its log, so only then can an fsync fail it
};
void PrintTo(const DiskFault& fault, std::ostream* out) { *out << fault.Name; }

// Nothing reaches the disk before a commit (the log's frames are written
// then), so a disk full before the batch fails its commit's first write.
// Each fault holds the first call it fails until the test releases it: the
// saves sent meanwhile queue behind it and meet the fault in one batch.
const DiskFault kFaults[] = {
    {"FullBeforeTheBatch", {.Code = SQLITE_FULL, .HoldFirst = true}, false},
    // Each commit gets one write in (a frame's header), then its page fails: a torn frame is left.
    {"FullPartwayThroughTheCommit", {.Code = SQLITE_FULL, .PassBeforeEach = 1, .HoldFirst = true}, false},
    {"WriteError", {.Code = SQLITE_IOERR_WRITE, .HoldFirst = true}, false},
    // The frames, commit mark included, are in the log; only their sync fails.
    {"FsyncError", {.Writes = false, .Syncs = true, .HoldFirst = true}, true},
};

class WriteLaneDiskFaultTest : public ::testing::TestWithParam<DiskFault> {
 protected:
  void SetUp() override {
    vfs = &FaultyDiskVfs::Install();  // before the store opens its files
    folder = testing::MakeServerFolder("rask-disk-", Secret);
    const std::string url = "sqlite:" + DbPath() + (GetParam().FullSync ? "?sync=full" : "");
    auto started = GameServer::Start(testing::InProcessConfig(folder, url, 2));
    ASSERT_TRUE(started.IsOk()) << (started ? "" : started.ErrorText());
    server = std::move(started).Value();
    ASSERT_TRUE(testing::CreateAccounts(*server, names));
  }
  void TearDown() override {
    vfs->Clear();
    testing::StopAndRemove(server, folder);
  }
  std::string DbPath() const { return (folder / "rask.db").string(); }
  Reply SaveKills(const std::string& name, int kills) {
    return testing::SaveKills(*server, name, kills, Secret);
  }
  Reply Register(const std::string& name) {
    const std::string password = "pw-" + name;
    protocol::RegistrationData data;
    data.UserName = name;
    data.NickName = name;
    data.Password = password;
    data.EmailVerification = 1;  // none asked for: the account is made at once
    return Post(server->BaseUrl() + "ke_RegisterWithEmail.php",
                protocol::RegistrationForm(data, Secret).Encode());
  }
  int KillsOf(const std::string& name) { return testing::KillsOf(*server, name); }
  // The accounts as a fresh connection finds them on disk, the server gone.
  std::map<std::string, int> KillsOnDisk() {
    std::map<std::string, int> kills;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(DbPath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(
                  db, "SELECT a.name, p.kills FROM accounts a JOIN progress p ON p.account_id = a.id", -1,
                  &stmt, nullptr),
              SQLITE_OK);
    while (stmt != nullptr && sqlite3_step(stmt) == SQLITE_ROW) {
      kills[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] = sqlite3_column_int(stmt, 1);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return kills;
  }

  const std::vector<std::string> names = {"ann", "ben", "cid", "dan"};
  FaultyDiskVfs* vfs = nullptr;
  fs::path folder;
  std::unique_ptr<GameServer> server;
};

TEST_P(WriteLaneDiskFaultTest, EveryHeldSaveFailsNoneIsKeptAndTheLaneRecovers) {
  vfs->Arm(GetParam().Fault);
  std::vector<Reply> replies(names.size());
  std::vector<std::thread> clients;
  clients.emplace_back([&] { replies[0] = SaveKills(names[0], 7); });
  ASSERT_TRUE(vfs->WaitUntilHeld()) << "the first save's commit never reached the disk";
  for (std::size_t i = 1; i < names.size(); ++i) {
    clients.emplace_back([&, i] { replies[i] = SaveKills(names[i], 7); });
  }
  // Time for the others to reach the lane's queue; the outcome is the same if one is late.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  vfs->Release();
  for (auto& client : clients) client.join();
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(replies[i].Status, 500) << names[i] << ": " << replies[i].Body;
    EXPECT_EQ(replies[i].Body.find("success"), std::string::npos) << names[i] << ": " << replies[i].Body;
  }
  EXPECT_GE(vfs->Failures(), 1);

  // A write of its own, outside the lane, fails as cleanly.
  const Reply registered = Register("eve");
  EXPECT_EQ(registered.Status, 500) << registered.Body;
  EXPECT_EQ(registered.Body.find("success"), std::string::npos) << registered.Body;
  auto eve = server->GetStore().FindAccountByName("eve");
  ASSERT_TRUE(eve.IsOk()) << eve.ErrorText();
  EXPECT_FALSE(eve.Value().has_value()) << "a refused registration made the account";
  for (const auto& name : names) EXPECT_EQ(KillsOf(name), 0) << name << ": a refused save was kept";

  // The disk works again: the same lane and the same store write at once.
  vfs->Clear();
  const Reply saved = SaveKills("ann", 9);
  EXPECT_EQ(saved.Status, 200) << saved.Body;
  EXPECT_EQ(saved.Body, "success");
  const Reply again = Register("eve");
  EXPECT_EQ(again.Status, 200) << again.Body;
  EXPECT_EQ(again.Body, "success");

  // What was acknowledged is on disk once the server has gone; nothing refused is.
  ASSERT_TRUE(server->Stop());
  server.reset();
  const std::map<std::string, int> expected = {{"ann", 9}, {"ben", 0}, {"cid", 0}, {"dan", 0}, {"eve", 0}};
  EXPECT_EQ(KillsOnDisk(), expected);
}

INSTANTIATE_TEST_SUITE_P(Faults, WriteLaneDiskFaultTest, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<DiskFault>& fault) { return fault.param.Name; });

}  // namespace
}  // namespace rask::server
