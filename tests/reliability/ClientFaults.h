#pragma once
// The network faults every client request is put through, and how a test
// hands one to a waiting request of the fake HTTP client.

#include <string>
#include <vector>

#include "platform/net/FakeHttpClient.h"

namespace rask::testing {

enum class Fault {
  CannotConnect,
  Timeout,
  ConnectionReset,
  Http500,
  Http503,
  EmptyBody,
  TruncatedBody,
  Garbage,
  HugeBody,
  WrongOrder,        // two in flight, the newer one answered first
  AfterSceneChange,  // the good reply, once another scene was loaded
};

const std::vector<Fault>& AllFaults();
std::string FaultName(Fault fault);

// Completes request with the fault (WrongOrder and AfterSceneChange are the
// caller's to arrange; for them this gives the good reply). goodReply is the
// body a server would send on success; the truncated body is its first half.
void Deliver(net::FakeHttpClient& http, const net::HttpRequestPtr& request, Fault fault,
             const std::string& goodReply);

}  // namespace rask::testing
