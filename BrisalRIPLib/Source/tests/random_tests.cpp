/*
 * Checks the random table behind IRIP::GetRandomData: the period of its values, how they depend on
 * the seed, the lane tables built from them and the clamping of the cursors into those tables. The
 * object is one for the whole process, so the fixture reseeds it with 12345 before each test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "random_data.h"
#include "rip.h"

namespace {

int16_t lane(void* table, int32_t record, int32_t record_bytes, int32_t lane_index) {
  int16_t v;
  // Copying the two bytes out avoids reading the table through a cast int16_t pointer. Record 95
  // of 16 bytes, lane 4, lies at 1520 + 8 = 1528.
  std::memcpy(&v, static_cast<uint8_t*>(table) + record * record_bytes + 2 * lane_index, 2);
  return v;
}

class RandomData : public ::testing::Test {
 protected:
  void SetUp() override { data().Reseed(12345); }
  RIP::RRandomData& data() { return static_cast<RIP::RRandomData&>(IRIP::GetRandomData()); }
};

TEST_F(RandomData, IsOneObjectWhoseValuesCycleEvery191) {
  EXPECT_EQ(&IRIP::GetRandomData(), &IRIP::GetRandomData());
  std::vector<int32_t> first;
  for (int i = 0; i < 191; ++i) first.push_back(data().NextRandom());
  // Call 192 must give the value of call 1 again.
  EXPECT_EQ(data().NextRandom(), first[0]);
  for (int32_t v : first) {
    EXPECT_GE(v, 5461);
    EXPECT_LE(v, 27306);
  }
}

TEST_F(RandomData, ReseedingWithTheSameSeedRebuildsTheSameTables) {
  std::vector<int32_t> a(data().value_table, data().value_table + 191);
  data().Reseed(12345);
  std::vector<int32_t> b(data().value_table, data().value_table + 191);
  EXPECT_EQ(a, b);
  data().Reseed(54321);
  std::vector<int32_t> c(data().value_table, data().value_table + 191);
  EXPECT_NE(a, c);
}

TEST_F(RandomData, LaneTablesHoldTheReducedValuesInTheirRecordOrder) {
  void* quad = data().GetQuadTable(0);
  void* pair = data().GetPairTable(0);
  ASSERT_NE(quad, nullptr);
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(quad) % 8, 0u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(pair) % 16, 0u);
  // Index 0 gives a table's start and index 1 its end: 191 records of 8 bytes are 1528, of 16
  // bytes 3056.
  EXPECT_EQ(static_cast<uint8_t*>(data().GetQuadTable(1)) - static_cast<uint8_t*>(quad), 1528);
  EXPECT_EQ(static_cast<uint8_t*>(data().GetPairTable(1)) - static_cast<uint8_t*>(pair), 3056);
  EXPECT_EQ(data().GetQuadTable(3), nullptr);
  auto s = [&](int i) { return static_cast<int16_t>(data().value_table[i] >> 9); };
  for (int i = 0; i < 191; ++i) {
    for (int l = 0; l < 4; ++l) EXPECT_EQ(lane(quad, i, 8, l), s(i));
    // The bounds follow from the shift: 5461 >> 9 is 10 and 27306 >> 9 is 53.
    EXPECT_GE(s(i), 10);
    EXPECT_LE(s(i), 53);
  }
  // Pair record i holds value 2i in lanes 0 to 3 and value 2i + 1 in lanes 4 to 7, both modulo
  // 191. As 191 is odd, record 95 joins the last value, 190, to value 0, and the records after it
  // start on odd values.
  EXPECT_EQ(lane(pair, 0, 16, 0), s(0));
  EXPECT_EQ(lane(pair, 0, 16, 4), s(1));
  EXPECT_EQ(lane(pair, 94, 16, 7), s(189));
  EXPECT_EQ(lane(pair, 95, 16, 0), s(190));
  EXPECT_EQ(lane(pair, 95, 16, 4), s(0));
  EXPECT_EQ(lane(pair, 96, 16, 3), s(1));
  EXPECT_EQ(lane(pair, 96, 16, 4), s(2));
  EXPECT_EQ(lane(pair, 190, 16, 4), s(190));
}

TEST_F(RandomData, CursorsAreClampedToTheTableEnds) {
  uint8_t* end = static_cast<uint8_t*>(data().GetQuadTable(1));
  data().SetQuadCursor(end + 64);
  // Index 2 reads the cursor back.
  EXPECT_EQ(data().GetQuadTable(2), end);
  uint8_t* inside = static_cast<uint8_t*>(data().GetPairTable(0)) + 32;
  EXPECT_EQ(data().SetPairCursor(inside), inside);
  EXPECT_EQ(data().GetPairTable(2), inside);
}

}  // namespace
