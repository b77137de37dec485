#include "tools/rask/play/EmbeddedServer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

#include "server/app/GameServer.h"
#include "server/app/ServeOptions.h"

namespace rask::play {

Result<TempFolder> TempFolder::Create(const std::string& prefix) {
  std::error_code error;
  const auto base = std::filesystem::temp_directory_path(error);
  if (error) return MakeError(ErrorCode::Io, "no temporary folder: " + error.message());
  std::string pattern = (base / (prefix + "XXXXXX")).string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // mkdtemp makes the folder private to this user (mode 0700).
  if (::mkdtemp(buffer.data()) == nullptr) {
    return MakeError(ErrorCode::Io,
                     "cannot create a temporary folder in " + base.string() + ": " + std::strerror(errno));
  }
  return TempFolder(std::filesystem::path(buffer.data()));
}

TempFolder& TempFolder::operator=(TempFolder&& other) noexcept {
  if (this != &other) {
    Remove();
    path = std::move(other.path);
    other.path.clear();
  }
  return *this;
}

TempFolder::~TempFolder() { Remove(); }

void TempFolder::Remove() {
  if (path.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
  path.clear();
}

Result<std::unique_ptr<EmbeddedServer>> EmbeddedServer::Start(const std::filesystem::path& contentFolder,
                                                              const std::string& secretKey,
                                                              const std::filesystem::path& folder) {
  // The serve options take the secret from a file or the environment only.
  // A pipe serves as that file, so the secret never lands on disk and never
  // enters the environment that child processes inherit.
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    return MakeError(ErrorCode::Io,
                     std::string("cannot pass the secret to the embedded server: ") + std::strerror(errno));
  }
  const std::string line = secretKey + "\n";
  const auto written = ::write(fds[1], line.data(), line.size());
  ::close(fds[1]);
  if (written != static_cast<ssize_t>(line.size())) {
    ::close(fds[0]);
    return MakeError(ErrorCode::Io, "cannot pass the secret to the embedded server");
  }
  const std::vector<std::string> args = {
      "--listen",
      "127.0.0.1:0",
      "--db",
      "sqlite:" + (folder / "server.db").string(),
      "--content",
      contentFolder.string(),
      "--secret-file",
      "/proc/self/fd/" + std::to_string(fds[0]),
      "--metrics",
      "off",
      "--access-log",
      "off",
      "--outbox",
      (folder / "outbox").string(),
      // The demo's new accounts sign in at once; nobody reads their mail.
      "--email-verification",
      "never",
      // Every player connects from 127.0.0.1: a per-address limit sized for
      // one real caller would stop the demo's wrong-password players.
      "--login-failures-per-address",
      "100000000",
      // Enough for one clan at the default price, so the demo's end of a
      // match has a clan to score for.
      "--starting-coins",
      "2000",
      // A throw-away database: a cheaper hash keeps thousands of sign-ins quick.
      "--argon2-memory",
      "1024",
      "--argon2-iterations",
      "1",
  };
  auto options = server::ParseServeOptions(args);
  ::close(fds[0]);
  if (!options) return MakeError(options.Err().Code, "embedded server: " + options.ErrorText());
  auto started = server::GameServer::Start(std::move(options).Value());
  if (!started) return MakeError(started.Err().Code, "embedded server: " + started.ErrorText());
  std::unique_ptr<EmbeddedServer> embedded(new EmbeddedServer());
  embedded->server = std::move(started).Value();
  return embedded;
}

EmbeddedServer::~EmbeddedServer() { Stop(); }

std::string EmbeddedServer::HostPath() const { return server->BaseUrl(); }

void EmbeddedServer::Stop() {
  if (server) server->Stop();
}

}  // namespace rask::play
