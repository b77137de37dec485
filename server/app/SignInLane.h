#pragma once
// Hands the requests that hash a password (sign-in, registration, password
// reset and change) to the bounded hashing queue. A request the queue cannot
// start within its bound is answered at once with 503 and Retry-After; the
// client takes it as a failed request and the player may try again. A request
// whose client has gone by the time a worker is free is not hashed.

#include <string>

#include "server/app/ScriptRouter.h"
#include "server/auth/HashingQueue.h"
#include "server/http/HttpServer.h"

namespace rask::server {

class SignInLane {
 public:
  // router must outlive the lane.
  SignInLane(ScriptRouter& router, HashingQueue::Options options);
  ~SignInLane();
  SignInLane(const SignInLane&) = delete;
  SignInLane& operator=(const SignInLane&) = delete;

  // Takes the hashing scripts' requests.
  HttpOffload Offload();
  // Answers what is queued and ends the workers; later requests get 503. Idempotent.
  void Stop();
  const HashingQueue& Queue() const { return queue; }

 private:
  void Submit(HttpRequest request, HttpCompletion done);
  ScriptRouter& router;
  HashingQueue queue;
};

}  // namespace rask::server
