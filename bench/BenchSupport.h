#pragma once
// What the benchmarks share.
#include <cstdlib>
#include <fstream>
#include <string>

namespace qel::bench {

// kB of the process's resident set now (VmRSS) or at its peak (VmHWM).
inline long StatusKb(const char* key) {
  std::ifstream f("/proc/self/status");
  std::string line;
  const std::string k = std::string(key) + ":";
  while (std::getline(f, line))
    if (line.rfind(k, 0) == 0) return std::strtol(line.c_str() + k.size(), nullptr, 10);
  return -1;
}

} // namespace qel::bench
