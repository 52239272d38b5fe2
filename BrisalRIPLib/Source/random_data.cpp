/*
 * Draws pseudo-random numbers from one generator and lays them out as tables that callers walk
 * with cursors. The generator's state is shared by the whole process, so any other draw shifts
 * what the next table build receives. A build fills the value table first, then derives the quad
 * and pair lanes from it. Nothing here takes a lock, so threads that share the generator or the
 * cursors must arrange their own order.
 */
#include "random_data.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "clock.h"

namespace RIP {
namespace {

uint32_t g_state = 0;
bool g_seeded = false;
RRandomData* g_random_data = nullptr;

// The alignment must be a power of two for the mask to work: address 13 aligned to 8 becomes 16.
uint8_t* align_up(uint8_t* p, uintptr_t alignment) {
  uintptr_t v = reinterpret_cast<uintptr_t>(p);
  return reinterpret_cast<uint8_t*>((v + alignment - 1) & ~(alignment - 1));
}

void fill_lanes(uint8_t* record, int lanes, int16_t value) {
  for (int i = 0; i < lanes; ++i) std::memcpy(record + 2 * i, &value, 2);
}

}  // namespace

void set_generator_state(uint32_t state) {
  g_state = state;
  g_seeded = true;
}

uint16_t next_generator_value() {
  if (!g_seeded) {
    uint32_t ticks = static_cast<uint32_t>(plat::now_ms());
    // A state of 0 would lead to 2147483647, which then repeats for ever, so a clock reading of 0
    // is replaced.
    set_generator_state(ticks == 0 ? 0x1234567u : ticks);
  }
  int32_t state = static_cast<int32_t>(g_state);
  // Splitting the state keeps 16807 * state modulo 2147483647 within 32 bits, because 16807 *
  // 127773 + 2836 is the modulus. State 1 gives 16807.
  int32_t hi = state / 127773;
  int32_t lo = state % 127773;
  int32_t next = 16807 * lo - 2836 * hi;
  if (next <= 0) next += 2147483647;
  g_state = static_cast<uint32_t>(next);
  return static_cast<uint16_t>((g_state >> 15) & 0xFFFF);
}

// Overwrites the table pointers without freeing them, so it must start from an empty object, as
// Reseed arranges.
void RRandomData::build_random_tables() {
  value_table = static_cast<int32_t*>(std::malloc(kRandomValues * sizeof(int32_t)));
  if (!value_table) return;
  value_cursor = value_table;
  value_end = value_table + kRandomValues;
  for (int32_t i = 0; i < kRandomValues; ++i) {
    int32_t r;
    do {
      r = next_generator_value() & 0x7FFF;
    } while (r > 21845);
    value_table[i] = r + 5461;
  }
  // The shift brings 5461 down to 10 and 27306 down to 53.
  auto small = [this](int32_t i) { return static_cast<int16_t>(value_table[i] >> 9); };
  // The 191 records take 1528 bytes here and 3056 in the pair block; the rest is room for
  // alignment.
  quad_block = static_cast<uint8_t*>(std::malloc(1536));
  pair_block = static_cast<uint8_t*>(std::malloc(3072));
  if (quad_block) {
    quad_table = align_up(quad_block, 8);
    quad_cursor = quad_table;
    quad_end = quad_table + kRandomValues * kQuadRecordBytes;
    for (int32_t i = 0; i < kRandomValues; ++i)
      fill_lanes(quad_table + i * kQuadRecordBytes, 4, small(i));
  }
  if (pair_block) {
    pair_table = align_up(pair_block, 16);
    pair_cursor = pair_table;
    pair_end = pair_table + kRandomValues * kPairRecordBytes;
    auto put = [this](int32_t record, int16_t first, int16_t second) {
      fill_lanes(pair_table + record * kPairRecordBytes, 4, first);
      fill_lanes(pair_table + record * kPairRecordBytes + 8, 4, second);
    };
    // The records run twice round the odd-length cycle: (0,1) to (188,189), then (190,0), then
    // (1,2) to (189,190). Each value is thus first once and second once.
    for (int32_t k = 0; k < 95; ++k) put(k, small(2 * k), small(2 * k + 1));
    put(95, small(190), small(0));
    for (int32_t k = 0; k < 95; ++k) put(96 + k, small(2 * k + 1), small(2 * k + 2));
  }
  if (!quad_block && !pair_block) {
    std::free(value_table);
    value_table = value_cursor = value_end = nullptr;
  }
}

void RRandomData::free_tables() {
  // The blocks are freed, not the aligned tables, which may start a few bytes inside them.
  std::free(value_table);
  std::free(quad_block);
  std::free(pair_block);
  value_table = value_cursor = value_end = nullptr;
  quad_table = quad_cursor = quad_end = quad_block = nullptr;
  pair_table = pair_cursor = pair_end = pair_block = nullptr;
}

RRandomData::~RRandomData() { free_tables(); }

// The same nonzero seed rebuilds the same tables. Addresses fetched earlier point into freed
// memory afterwards.
void RRandomData::Reseed(uint32_t seed) {
  free_tables();
  set_generator_state(seed);
  build_random_tables();
}

// Stores at most the end address, but returns the argument as it was given.
void* RRandomData::SetQuadCursor(void* address) {
  uint8_t* p = static_cast<uint8_t*>(address);
  quad_cursor = p < quad_end ? p : quad_end;
  return address;
}

void* RRandomData::SetPairCursor(void* address) {
  uint8_t* p = static_cast<uint8_t*>(address);
  pair_cursor = p < pair_end ? p : pair_end;
  return address;
}

void* RRandomData::GetQuadTable(int32_t which) {
  switch (which) {
    case 0: return quad_table;
    case 1: return quad_end;
    case 2: return quad_cursor;
    default: return nullptr;
  }
}

void* RRandomData::GetPairTable(int32_t which) {
  switch (which) {
    case 0: return pair_table;
    case 1: return pair_end;
    case 2: return pair_cursor;
    default: return nullptr;
  }
}

int32_t RRandomData::NextRandom() {
  int32_t v = *value_cursor++;
  // Wrapping after the read keeps the cursor on a readable value; the 192nd call repeats the
  // first.
  if (value_cursor >= value_end) value_cursor = value_table;
  return v;
}

RRandomData& get_random_data() {
  if (!g_random_data) {
    g_random_data = new RRandomData();
    g_random_data->build_random_tables();
  }
  return *g_random_data;
}

}  // namespace RIP
