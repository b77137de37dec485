#pragma once
// One thread that answers the DataBase script's requests (progress, play
// time, coins ...: short store writes) in batches. Every request queued
// while the previous batch was committing is answered inside one store
// transaction (Store::RunBatch), and the replies go out once that has
// committed, so one commit serves many requests and no reply acknowledges a
// write before it is saved. The server threads hand such requests over and
// go on serving other connections instead of waiting for a commit.
//
// Used only with a store that gathers writes (SQLite); elsewhere each server
// thread keeps answering its own requests.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "server/app/ScriptRouter.h"
#include "server/http/HttpServer.h"

namespace rask::server {

class Store;

class WriteLane {
 public:
  // Starts the lane's thread. store and router must outlive the lane.
  WriteLane(Store& store, ScriptRouter& router);
  // Stops (see Stop).
  ~WriteLane();
  WriteLane(const WriteLane&) = delete;
  WriteLane& operator=(const WriteLane&) = delete;

  // What the HTTP server hands over to the lane.
  HttpOffload Offload();
  // Answers what is queued and ends the thread; requests submitted after
  // that are answered at once on the submitting thread. Idempotent.
  void Stop();

 private:
  struct Job {
    HttpRequest Request;
    HttpCompletion Done;
    std::chrono::steady_clock::time_point Received;  // the logged latency includes the wait in the queue
  };
  void Submit(HttpRequest request, HttpCompletion done);
  void Loop();
  void AnswerBatch(std::vector<Job>& batch);

  Store& store;
  ScriptRouter& router;
  std::mutex lock;
  std::condition_variable wake;
  std::vector<Job> queue;
  bool stopping = false;
  std::thread thread;
};

}  // namespace rask::server
