/*
 * Builds the paths tests use from two environment variables, with fallbacks that are relative to
 * the working folder.
 */
#include "support/TestPaths.h"

#include <cstdlib>

namespace rask::testing {

namespace {

std::filesystem::path FromEnvironment(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  // A variable that is set but empty counts as unset and gives the fallback.
  return value != nullptr && *value != '\0' ? value : fallback;
}

}  // namespace

std::filesystem::path SourceDir() { return FromEnvironment("RASK_SOURCE_DIR", "."); }
std::filesystem::path BinaryDir() { return FromEnvironment("RASK_BINARY_DIR", "build"); }
std::filesystem::path ContentDir() { return SourceDir() / "content"; }
std::filesystem::path RaskBinary() { return BinaryDir() / "tools" / "rask" / "rask"; }

}  // namespace rask::testing
