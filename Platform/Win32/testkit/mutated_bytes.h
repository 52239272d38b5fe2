// Damaged copies of a good file for the readers' tests: bytes set at random or to 0xFF, a bit
// flipped, or the file cut short, at places a seeded generator picks, so that every run damages
// the same files the same way and a failure names a mutation that can be run again.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace testkit {

// One to four damages to `bytes`. With `head` set, each damage falls within the first `head` bytes
// half the time: the header and the tables after it are where a reader most often goes wrong.
inline void mutate_bytes(std::vector<uint8_t>& bytes, std::mt19937& random, size_t head = 0) {
  const int rounds = 1 + int(random() % 4);
  for (int r = 0; r < rounds && !bytes.empty(); ++r) {
    const size_t span = head && random() % 2 ? std::min(bytes.size(), head) : bytes.size();
    const size_t at = random() % span;
    switch (random() % 4) {
      case 0: bytes[at] = static_cast<uint8_t>(random()); break;
      case 1: bytes[at] = 0xFF; break;
      case 2: bytes.resize(at); break;
      default: bytes[at] = static_cast<uint8_t>(bytes[at] ^ (1u << (random() % 8))); break;
    }
  }
}

}  // namespace testkit
