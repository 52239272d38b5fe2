// The lengths a layered-file writer places before their data and patches at the end.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "files/formats/deferred_lengths.h"

namespace {

uint32_t be32(const std::string& bytes, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
         static_cast<unsigned char>(bytes[at + 3]);
}

TEST(DeferredLengths, PlacedLengthsArePatchedWithTheirWholeValueAndTheStreamEndsWhereItWas) {
  std::stringstream out;
  DeferredLengthTable table(&out, 2, {1, 0}, {3, 0});
  table.add_first_length(0, true);  // slot at 0
  out << "data";
  table.add_first_length(4, false);
  table.add_second_length(100, false);  // never placed: never written
  out << "xy";
  table.add_layer_length(1, 2, 7, false);
  table.add_layer_length(1, 2, 5, true);  // placed after 7: the partial sum stands there for now
  EXPECT_EQ(be32(out.str(), 10), 12u);
  table.add_layer_length(1, 2, 30, false);
  ASSERT_TRUE(table.place_row_table(0, 0));  // 6 bytes at 14
  table.add_row_length(0, 0, 0, 0x0102);
  table.add_row_length(0, 0, 2, 0x0304);
  table.add_row_length(0, 0, 9, 0x0506);  // outside the table's rows: counted, not kept
  out << "end";
  const std::streampos end = out.tellp();
  ASSERT_TRUE(table.patch_lengths());
  EXPECT_EQ(out.tellp(), end);
  const std::string bytes = out.str();
  ASSERT_EQ(bytes.size(), 4u + 4 + 2 + 4 + 6 + 4 + 3);
  EXPECT_EQ(be32(bytes, 0), 4u);
  EXPECT_EQ(bytes.substr(4, 4), "data");
  EXPECT_EQ(be32(bytes, 10), 42u);
  EXPECT_EQ(bytes.substr(14, 6), std::string("\x01\x02\x00\x00\x03\x04", 6));
  // The first row length placed the channel's slot right after the table.
  EXPECT_EQ(table.layer_slot(0, 0).position, 20);
  EXPECT_EQ(be32(bytes, 20), 0x0102u + 0x0304u + 0x0506u);
  EXPECT_EQ(bytes.substr(24), "end");
}

TEST(DeferredLengths, LayersOutsideTheTableAndAFailedStreamChangeNothing) {
  std::stringstream out;
  DeferredLengthTable table(&out, 2);
  EXPECT_FALSE(table.add_layer_length(2, 0, 1, true));  // the layer count itself is refused
  EXPECT_FALSE(table.add_layer_length(-1, 0, 1, true));
  table.add_row_length(2, 0, 0, 9);
  EXPECT_TRUE(out.str().empty());
  out.setstate(std::ios::badbit);
  table.add_first_length(3, true);
  EXPECT_EQ(table.first_slot().position, -1);
  EXPECT_TRUE(table.patch_lengths());
  EXPECT_TRUE(out.bad());  // kept for the writer to report
  DeferredLengthTable without(nullptr, 1);
  without.add_first_length(3, true);
  EXPECT_EQ(without.first_slot().value, 0u);
}

}  // namespace
