/*
 * Checks the text dumps of tiles and databases. The last argument of a tile's GetDataAsText
 * chooses between the values in hex and one checksum; a database's text puts a heading with the
 * tile's column and row before each tile.
 */
#include "engine_fixture.h"

namespace {

using ripfix::EngineTest;

class DataText : public EngineTest {};

TEST_F(DataText, TileTextsForTheSpecialCases) {
  ITile loose{};
  EXPECT_EQ(loose.GetDataAsText(10, 10, false), "No Tile Control!");
  ITileControl constant;
  constant.make_constant(255);
  // The tile keeps a plain pointer to its control, so the control has to outlive the calls below.
  loose.owner_control = &constant;
  loose.tile_value = 255;
  EXPECT_EQ(loose.GetDataAsText(10, 10, true), "Const tile, const value = ff\n");
  ITileControl plain;
  loose.owner_control = &plain;
  // With a control that is not constant, the text depends on pixels, and this tile has none.
  EXPECT_EQ(loose.GetDataAsText(10, 10, false), "No Data!");
}

TEST_F(DataText, ValuesInHexOrTheirChecksum) {
  IPictureDatabase* db = make_db(240, 240, 0);
  uint32_t row0[2] = {0, 1}, row1[2] = {0x10, 0x11};
  db->pb_put(0, 0, 2, row0);
  db->pb_put(1, 0, 2, row1);
  ITile* t = db->load_tile(0, 0, false, false);
  ASSERT_NE(t, nullptr);
  // Values are printed in hex, each followed by a space, with a line break after each row.
  EXPECT_EQ(t->GetDataAsText(2, 2, false), "0 1 \n10 11 \n");
  EXPECT_EQ(t->GetDataAsText(2, 2, true), "1c0\n");
  const std::string full_row = t->GetDataAsText(240, 1, false);
  EXPECT_EQ(std::count(full_row.begin(), full_row.end(), '\n'), 9);  // 8 lines of 30, then an empty one
  db->dispose_database();
}

TEST_F(DataText, DatabaseTextLoadsEveryTileForWriting) {
  IPictureDatabase* db = make_db(240, 240, 3);
  const std::string text = db->GetDataAsText(100, 100, true);
  EXPECT_EQ(text.rfind("Tile: 0,0\n", 0), 0u);
  EXPECT_FALSE(db->GetTileControl(0)->IsConstant());  // materialised, shown value by value
  // A negative extent gives an empty text.
  EXPECT_EQ(db->GetDataAsText(-1, 100, false), "");
  IPictureDatabase* two = make_db(480, 240, 3);
  const std::string both = two->GetDataAsText(240, 10, true);  // inclusive bound: tile 1 too
  // Column 240 is the first of tile 1, so the tile is listed, yet its checksum is 0 although its
  // values are 3.
  EXPECT_NE(both.find("Tile: 1,0\n0\n"), std::string::npos);
  two->dispose_database();
  db->dispose_database();
}

}  // namespace
