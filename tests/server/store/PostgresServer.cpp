/*
 * Runs a private PostgreSQL server as a child process and hands out databases on it. The first
 * call of Shared() starts it: initdb fills the data folder if it is new, postgres is spawned, and
 * connections are tried until one succeeds. The pid carries the state, being positive while a
 * child is held and -1 otherwise, and a failed start leaves its reason in why. Callers check
 * Running() before they ask for a database. Stop and Start can alternate on the same data, which
 * is how Restart works.
 */
#include "server/store/PostgresServer.h"

#include <fcntl.h>
#include <grp.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace rask::server::testing {
namespace {

std::string BinaryFolder() {
  const char* custom = std::getenv("RASK_PG_BIN");
  return custom != nullptr ? custom : "/usr/lib/postgresql/15/bin";
}

std::string Tail(const std::filesystem::path& log) {
  std::ifstream in(log);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return text.size() > 800 ? text.substr(text.size() - 800) : text;
}

// Starts argv as the given user (when uid >= 0) with its output in log; the child's pid.
pid_t Spawn(const std::vector<std::string>& args, const std::filesystem::path& log, const passwd* user) {
  // Both the parent and a failed fork leave here, so callers must check for a negative pid.
  // Everything below runs in the child.
  const pid_t child = fork();
  if (child != 0) return child;
  if (user != nullptr) {
    // The order matters: after setuid the process no longer has the right to change its groups.
    if (setgroups(0, nullptr) != 0 || setgid(user->pw_gid) != 0 || setuid(user->pw_uid) != 0) _exit(126);
  }
  // Opened after the change of user, so a new log file belongs to the user the server runs as.
  const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (out >= 0) {
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    close(out);
  }
  std::vector<char*> argv;
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  // Reached only if execv fails. _exit skips the exit handlers and static destructors copied from
  // the parent, which would otherwise run in the child too.
  _exit(127);
}

}  // namespace

PostgresServer& PostgresServer::Shared() {
  static PostgresServer server;
  return server;
}

PostgresServer::PostgresServer() { Start(); }

PostgresServer::~PostgresServer() { Stop(); }

std::string PostgresServer::UrlFor(const std::string& database) const {
  // The URI names no host before the path; the host parameter is a folder, which makes libpq use
  // the Unix socket there. The port is only part of the socket's file name, so other servers on
  // 5432 do not collide.
  return "postgresql:///" + database + "?host=" + folder.Path().string() + "&port=5432&user=postgres";
}

void PostgresServer::Start() {
  const std::string bin = BinaryFolder();
  if (access((bin + "/initdb").c_str(), X_OK) != 0 || access((bin + "/postgres").c_str(), X_OK) != 0) {
    why = "PostgreSQL server binaries not found in " + bin + " (install postgresql-15 or set RASK_PG_BIN)";
    return;
  }
  if (folder.Path().empty()) {
    why = "cannot create a temporary folder";
    return;
  }
  const passwd* user = nullptr;
  if (geteuid() == 0) {
    user = getpwnam("postgres");
    if (user == nullptr) {
      why = "running as root and there is no \"postgres\" user to run the server as";
      return;
    }
    // The server's user must be able to create the data folder, the log and the socket in here.
    if (chown(folder.Path().c_str(), user->pw_uid, user->pw_gid) != 0) {
      why = "cannot hand the temporary folder to the postgres user";
      return;
    }
  }
  const auto data = folder.Path() / "data";
  const auto log = folder.Path() / "server.log";
  int status = 0;
  // A restart finds the data of the first start.
  if (!std::filesystem::exists(data / "PG_VERSION")) {
    const pid_t init = Spawn({bin + "/initdb", "-D", data.string(), "-U", "postgres", "-A", "trust", "-E",
                              "UTF8", "--locale=C", "--no-sync"},
                             log, user);
    if (init < 0 || waitpid(init, &status, 0) != init || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      why = "initdb failed: " + Tail(log);
      return;
    }
  }
  // Durability of the test server itself is not under test: skip its fsyncs.
  pid = Spawn({bin + "/postgres", "-D", data.string(), "-k", folder.Path().string(), "-p", "5432", "-c",
               "listen_addresses=", "-c", "fsync=off", "-c", "synchronous_commit=off", "-c",
               "full_page_writes=off", "-c", "max_connections=300"},
              log, user);
  if (pid < 0) {
    why = "cannot start postgres";
    return;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    // Notices a server that died during startup at once instead of waiting out the deadline, and
    // reaps it, so the pid must be forgotten.
    if (waitpid(pid, &status, WNOHANG) == pid) {
      pid = -1;
      why = "postgres stopped at start: " + Tail(log);
      return;
    }
    PGconn* conn = PQconnectdb(UrlFor("postgres").c_str());
    const bool up = PQstatus(conn) == CONNECTION_OK;
    PQfinish(conn);
    if (up) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  why = "postgres did not accept connections within 30 s: " + Tail(log);
  Stop();
}

bool PostgresServer::Restart() {
  Stop();
  Start();
  return Running();
}

void PostgresServer::Stop() {
  // Makes a second Stop harmless, and keeps kill from being called with -1, which would signal
  // every process this one may signal.
  if (pid <= 0) return;
  kill(pid, SIGINT);  // fast shutdown
  int status = 0;
  // 200 polls of 50 ms give the server about 10 s to shut down before it is killed.
  for (int i = 0; i < 200; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      pid = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  pid = -1;
}

std::string PostgresServer::CreateDatabase() {
  // Tests may ask from several threads; the lock keeps the counter, and with it each name (t0, t1
  // and so on), unique.
  std::lock_guard<std::mutex> guard(lock);
  const std::string name = "t" + std::to_string(databases++);
  PGconn* conn = PQconnectdb(UrlFor("postgres").c_str());
  PGresult* res = PQexec(conn, ("CREATE DATABASE " + name).c_str());
  const bool made = PQresultStatus(res) == PGRES_COMMAND_OK;
  if (!made) why = std::string("CREATE DATABASE failed: ") + PQerrorMessage(conn);
  PQclear(res);
  PQfinish(conn);
  return made ? name : "";
}

bool PostgresServer::TerminateSessions(const std::string& database) {
  // Connects to the "postgres" database, so this session is not among those to be ended when a
  // test database is named.
  PGconn* conn = PQconnectdb(UrlFor("postgres").c_str());
  const char* params[] = {database.c_str()};
  PGresult* res = PQexecParams(conn,
                               "SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                               " WHERE datname = $1 AND pid <> pg_backend_pid()",
                               1, nullptr, params, nullptr, nullptr, 0);
  const bool done = PQresultStatus(res) == PGRES_TUPLES_OK;
  PQclear(res);
  PQfinish(conn);
  return done;
}

}  // namespace rask::server::testing
