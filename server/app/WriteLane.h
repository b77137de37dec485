#pragma once
// Threads that answer the DataBase script's requests (progress, play time,
// coins ...: short store writes) in batches. Every request queued on a lane
// while its previous batch was committing is answered inside one store
// transaction (Store::RunBatch), and the replies go out once that has
// committed, so one commit serves many requests and no reply acknowledges a
// write before it is saved. The server threads hand such requests over and
// go on serving other connections instead of waiting for a commit.
//
// One lane on SQLite (one writer); several on PostgreSQL, each with its own
// batch and connection, so that one lane's round trips to the database do
// not hold up the others. A request goes to the lane of its account's name:
// one player's saves stay in order, and two lanes' open batches never wait
// for each other's lock on the same account.
//
// Used only with a store that gathers writes; elsewhere each server thread
// keeps answering its own requests.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "server/app/ScriptRouter.h"
#include "server/http/HttpServer.h"

namespace rask::server {

class Store;

class WriteLane {
 public:
  // Starts `lanes` threads (at least one), each `niceness` steps below the
  // caller and, with `batch`, scheduled as batch work (both as the server
  // threads: the lanes take turns with the server threads that read their
  // requests and send their replies, and a lane above them held their
  // replies back). store and router must outlive the lane.
  WriteLane(Store& store, ScriptRouter& router, int lanes = 1, int niceness = 0, bool batch = false);
  // Stops (see Stop).
  ~WriteLane();
  WriteLane(const WriteLane&) = delete;
  WriteLane& operator=(const WriteLane&) = delete;

  // What the HTTP server hands over to the lanes.
  HttpOffload Offload();
  // Answers what is queued and ends the threads; requests submitted after
  // that are answered at once on the submitting thread. Idempotent.
  void Stop();

 private:
  struct Job {
    HttpRequest Request;
    HttpCompletion Done;
    std::chrono::steady_clock::time_point Received;  // the logged latency includes the wait in the queue
  };
  struct Lane {
    std::mutex lock;
    std::condition_variable wake;
    std::vector<Job> queue;
    bool stopping = false;
    std::thread thread;
  };
  // The lane that answers a request: the same for every request naming the
  // same account.
  std::size_t LaneOf(const HttpRequest& request) const;
  void Submit(HttpRequest request, HttpCompletion done);
  void Loop(Lane& lane);
  void AnswerBatch(std::vector<Job>& batch);

  Store& store;
  ScriptRouter& router;
  const std::size_t limit;  // the most requests in one batch (0: all that are queued)
  std::vector<std::unique_ptr<Lane>> lanes;
  std::mutex stopLock;
};

}  // namespace rask::server
