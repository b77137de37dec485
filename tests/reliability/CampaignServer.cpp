/*
 * Runs the server as a child process on a folder that this object keeps, and sends it form posts.
 * Start() hands over the secret and the receipt key, then polls until HTTP answers; Stop()
 * collects the process's output before letting it go, so the text of all runs adds up in one
 * string. Posts use the base URL of the latest Start(), which must therefore come first.
 */
#include "reliability/CampaignServer.h"

#include <chrono>
#include <thread>

#include "support/LoopbackServer.h"
#include "support/SecretPipe.h"

namespace rask::testing {

CampaignServer::CampaignServer() { folder.Write("receipt.key", std::string(CampaignReceiptKey) + "\n"); }

bool CampaignServer::Start(const std::vector<std::string>& extraOptions, const Where& where) {
  // The old process has to be gone before a new one opens the same store.
  if (process) Stop(SIGKILL);
  const SecretPipe secretFile(CampaignSecret);
  std::vector<std::string> options = TestServeOptions(folder.Path(), secretFile.File());
  options.insert(options.end(), {"--receipt-key-file", folder.File("receipt.key")});
  options.insert(options.end(), extraOptions.begin(), extraOptions.end());
  process = std::make_unique<ServerProcess>();
  if (!process->Start(options, {}, where)) {
    // A first line that is not the listening line is the reason it stopped.
    output += process->StartupLine() + "\n" + process->Output();
    process.reset();
    return false;
  }
  baseUrl = process->BaseUrl();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    // Any HTTP answer will do, an error status included; only a transport failure is tried again.
    if (!Http(baseUrl + "ke_Init.php").Transport) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

int CampaignServer::Stop(int signal) {
  if (!process) return -1;
  const int status = process->Stop(signal);
  output += process->Output();
  process.reset();
  return status;
}

Reply CampaignServer::Post(const std::string& script, const protocol::Form& form) const {
  return PostRaw(script, form.Encode());
}

Reply CampaignServer::PostRaw(const std::string& script, const std::string& body) const {
  return Http(baseUrl + script + ".php", &body);
}

}  // namespace rask::testing
