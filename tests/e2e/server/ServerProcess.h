#pragma once
// The server's end-to-end tests use the test support library's `rask serve`
// process and loopback calls under the names of their own namespace.

#include "support/ServerProcess.h"

namespace rask::server::e2e {

using ::rask::testing::ContentDir;
using ::rask::testing::Http;
using ::rask::testing::RaskBinary;
using ::rask::testing::Reply;
using ::rask::testing::RunRask;
using ::rask::testing::ServerProcess;
using ::rask::testing::Where;

}  // namespace rask::server::e2e
