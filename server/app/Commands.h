#pragma once
// The `serve` and `admin` commands of the rask tool, as library functions so
// that tools/rask stays a dispatcher. argv[0] is the command's own name
// ("serve", "admin"); its options follow. They return the process exit code:
// 0 success, 1 failure at run time, 2 bad usage.

namespace rask::server {

int RunServe(int argc, char** argv);
int RunAdmin(int argc, char** argv);

}  // namespace rask::server
