/*
 * Hashes an entry's place, then its bytes, into one nonzero number.
 */
#include "content/library_entry_stamp.h"

uint64_t library_entry_stamp(std::initializer_list<int64_t> place, const void* bytes, size_t size) {
  // FNV-1a over the place and the entry's bytes.
  uint64_t stamp = 14695981039346656037ull;
  const auto mix = [&stamp](unsigned char byte) {
    stamp ^= byte;
    stamp *= 1099511628211ull;
  };
  // Eight bytes a value, lowest first, whatever the machine's byte order.
  for (const int64_t value : place)
    for (int shift = 0; shift < 64; shift += 8) mix(static_cast<unsigned char>(static_cast<uint64_t>(value) >> shift));
  const auto* data = static_cast<const unsigned char*>(bytes);
  // With null data the place alone is hashed.
  for (size_t i = 0; data && i < size; ++i) mix(data[i]);
  return stamp == 0 ? 1 : stamp;
}
