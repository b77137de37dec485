#include "support/LoopbackServer.h"

#include <chrono>
#include <thread>

#include "support/SecretPipe.h"

namespace rask::testing {

std::vector<std::string> TestServeOptions(const std::filesystem::path& folder,
                                          const std::string& secretFile) {
  return {"--listen", "127.0.0.1:0", "--db", "sqlite:" + (folder / "rask.db").string(), "--content",
          ContentDir().string(), "--secret-file", secretFile, "--metrics", "off", "--access-log", "off",
          "--outbox", (folder / "outbox").string(), "--email-verification", "never", "--argon2-memory", "256",
          "--argon2-iterations", "1",
          // Every test client comes from 127.0.0.1.
          "--registrations-per-address", "1000000"};
}

std::string LoopbackServer::DatabaseUrl() const { return "sqlite:" + (folder.Path() / "rask.db").string(); }

bool LoopbackServer::Start(const std::string& secret, const std::vector<std::string>& extraOptions) {
  if (folder.Path().empty()) return false;
  // The child has read the secret by the time it prints its start-up line.
  const SecretPipe secretFile(secret);
  std::vector<std::string> options = TestServeOptions(folder.Path(), secretFile.File());
  options.insert(options.end(), extraOptions.begin(), extraOptions.end());
  if (!process.Start(options, {})) return false;
  // The start-up line comes once the socket listens; one answered request
  // shows the scripts are served too.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    if (!Http(BaseUrl() + "ke_Init.php").Transport) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

}  // namespace rask::testing
