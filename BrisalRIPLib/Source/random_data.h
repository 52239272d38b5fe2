// The engine's tables of pseudo-random values: a cycle of 191 values in 5461 ... 27306, and the
// same values reduced to small integers across four (quad) and eight (pair) 16-bit lanes.
#pragma once

#include <cstdint>

class IRandomData {
 public:
  virtual void* SetQuadCursor(void* address) = 0;
  virtual void* SetPairCursor(void* address) = 0;
  virtual void* GetQuadTable(int32_t which) = 0;
  virtual void* GetPairTable(int32_t which) = 0;
  virtual int32_t NextRandom() = 0;
  virtual ~IRandomData() = default;
};

class IRandomInitializer {
 public:
  int32_t* value_table = nullptr;
  int32_t* value_cursor = nullptr;
  int32_t* value_end = nullptr;
  uint8_t* quad_table = nullptr;
  uint8_t* quad_cursor = nullptr;
  uint8_t* quad_end = nullptr;
  uint8_t* quad_block = nullptr;
  uint8_t* pair_table = nullptr;
  uint8_t* pair_cursor = nullptr;
  uint8_t* pair_end = nullptr;
  uint8_t* pair_block = nullptr;
};

namespace RIP {

constexpr int32_t kRandomValues = 191;
constexpr int32_t kQuadRecordBytes = 8;
constexpr int32_t kPairRecordBytes = 16;

class RRandomData : public IRandomData, public IRandomInitializer {
 public:
  RRandomData() = default;
  RRandomData(const RRandomData&) = delete;
  RRandomData& operator=(const RRandomData&) = delete;

  void* SetQuadCursor(void* address) override;
  void* SetPairCursor(void* address) override;
  void* GetQuadTable(int32_t which) override;
  void* GetPairTable(int32_t which) override;
  int32_t NextRandom() override;
  ~RRandomData() override;
  virtual void Reseed(uint32_t seed);

  void build_random_tables();

 private:
  void free_tables();
};

RRandomData& get_random_data();

// The engine's Park-Miller generator: bits 15 to 30 of the next state.
uint16_t next_generator_value();
void set_generator_state(uint32_t state);

}  // namespace RIP
