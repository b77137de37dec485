#pragma once
// `rask serve` for the reliability campaigns: one folder (SQLite file, mail
// outbox, receipt key) that outlives the server, so the same store is served
// again after a kill. Each Start() is a new process on that folder.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "protocol/Form.h"
#include "support/ServerProcess.h"
#include "support/TempFolder.h"

namespace rask::testing {

inline constexpr const char* CampaignSecret = "reliability-secret-not-for-production";
inline constexpr const char* CampaignReceiptKey = "reliability-receipt-key";

class CampaignServer {
 public:
  CampaignServer();
  // A new server process on the folder; extraOptions follow the test
  // options (a later option wins). False when it did not come up; Output()
  // says why.
  bool Start(const std::vector<std::string>& extraOptions = {}, const Where& where = {});
  // Signals the process and waits for it; returns the waitpid status.
  int Stop(int signal);
  bool Running() const { return process != nullptr; }

  const std::string& BaseUrl() const { return baseUrl; }
  const std::filesystem::path& Folder() const { return folder.Path(); }
  std::filesystem::path DbFile() const { return folder.Path() / "rask.db"; }
  std::string Output() const { return output + (process ? process->Output() : std::string()); }

  Reply Post(const std::string& script, const protocol::Form& form) const;
  Reply PostRaw(const std::string& script, const std::string& body) const;

 private:
  TempFolder folder{"rask-reliability"};
  std::unique_ptr<ServerProcess> process;
  std::string baseUrl;
  std::string output;
};

}  // namespace rask::testing
