// The rask command. Until the demo lands, "play" reports what this build holds.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "play") == 0) {
    std::printf("rask: the demo is not built yet; this build holds the platform layer.\n");
    return 0;
  }
  std::fprintf(stderr, "usage: rask play|serve|admin [options]\n");
  return 2;
}
