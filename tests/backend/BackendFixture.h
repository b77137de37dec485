#pragma once
// The stepped engine with the shipped account settings and a host path
// written without its closing slash, which the settings add on first use.

#include "support/SteppedEngineTest.h"

namespace rask::testing {

inline constexpr const char* TestHost = "http://127.0.0.1:8080/php";

class BackendTest : public SteppedEngineTest {
 protected:
  BackendTest() : SteppedEngineTest({.HostPath = TestHost}) {}
};

}  // namespace rask::testing
