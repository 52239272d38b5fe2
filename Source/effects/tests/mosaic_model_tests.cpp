// The mosaic's records: styles found or added by their values, scaling with the canvas, and the
// 'MOSA' payload both ways (the styled layout written and read back, the older inline layout,
// malformed payloads stopping with the tiles read so far kept).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "effects/mosaic/mosaic_model.h"
#include "effects/mosaic/mosaic_render.h"
#include "effects/tile_outlines/tile_outline.h"
#include "files/native/native_records.h"
#include "mosaic_tiles.h"
#include "program_alerts.h"
#include "tbx_memory.h"
#include "tile_engine_run.h"

namespace {

// One whole pixel in 16.16 fixed point. Tile coordinates and style lengths use this unit, so kOne
// / 2 is half a pixel.
constexpr int32_t kOne = 0x10000;

// Each test starts with a 200 by 100 canvas that has no picture planes, so a coverage plane found
// in use later was made by the call being tested.
class MosaicModel : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tiles_.start("mosaic_model", 0, 50));
    c = new canvas;
    c->is_canvas = 1;
    c->width = 200;
    c->height = 100;
    // find_tile_style is given no canvas, so c is made the current one; the previous one is kept
    // for TearDown to put back.
    saved_ = current_canvas;
    current_canvas = c;
  }
  void TearDown() override {
    current_canvas = saved_;
    // The canvas goes while the tile engine still runs, because reading a mosaic may have given it
    // a coverage plane.
    delete c;
    tiles_.stop();
  }
  // Takes whole pixels. The style is stored as a bare number and is not checked against the
  // canvas's styles, and the tile belongs to the canvas's list afterwards.
  MosaicTile* lay(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour, int16_t style) {
    MosaicTile* t = testkit::rectangle_tile(LongRect{left * kOne, top * kOne, right * kOne, bottom * kOne}, colour);
    t->style_id = style;
    list_append(c->mosaic_tiles, t->link);
    return t;
  }
  std::vector<MosaicTile*> tiles() const {
    std::vector<MosaicTile*> out;
    // The list is circular and the canvas's member is its head, so the walk ends on coming back to
    // it. The pointers stay the list's and dangle once read_back has freed the tiles.
    for (ListNode* n = c->mosaic_tiles.next; n != &c->mosaic_tiles; n = n->next) out.push_back(mosaic_tile_from_link(n));
    return out;
  }
  // Empties the canvas as the native reader does and reads the payload into it.
  bool read_back(TbxHandle h) {
    // Styles are freed along with the tiles, so whatever a test finds afterwards came from the
    // payload. The handle stays the caller's to free.
    free_mosaic_lists(&c->mosaic_tiles, &c->mosaic_grout);
    return read_mosaic_resource(c, h, 0);
  }
  static TbxHandle handle_of(const std::vector<uint8_t>& bytes) {
    TbxHandle h = tbx_alloc_handle(static_cast<int32_t>(bytes.size()));
    std::memcpy(*h, bytes.data(), bytes.size());
    return h;
  }
  canvas* c = nullptr;
  canvas* saved_ = nullptr;
  riptest::TileEngineRun tiles_;
};

// Big-endian payload bytes.
struct Bytes {
  std::vector<uint8_t> b;
  // Grows the buffer first and then fills its new tail: s16(-2) appends FF FE. Returning the
  // object lets a payload be chained in its field order.
  Bytes& s16(int16_t v) {
    b.resize(b.size() + 2);
    put_be16(&b[b.size() - 2], static_cast<uint16_t>(v));
    return *this;
  }
  Bytes& s32(int32_t v) {
    b.resize(b.size() + 4);
    put_be32(&b[b.size() - 4], static_cast<uint32_t>(v));
    return *this;
  }
  Bytes& square(int32_t x, int32_t y) {  // four points, without the closing one
    // Each point goes out as h then v, clockwise from the top left: square(5, 0) writes (5,0),
    // (9,0), (9,4), (5,4), 32 bytes in all.
    for (auto [px, py] : {std::pair{x, y}, {x + 4, y}, {x + 4, y + 4}, {x, y + 4}}) s32(px * kOne).s32(py * kOne);
    return *this;
  }
};

TEST_F(MosaicModel, StylesAreSharedByValueAndNumberedFromOne) {
  TileStyleValues a{{8 * kOne, 12 * kOne, kOne / 2, kOne, 0, 0, 0, 0}};
  TileStyleValues b = a;
  // One differing value out of the eight is enough to make a separate style.
  b.v[6] = kOne / 4;
  EXPECT_EQ(find_or_add_tile_style(c, a), 1);
  EXPECT_EQ(find_or_add_tile_style(c, b), 2);
  EXPECT_EQ(find_or_add_tile_style(c, a), 1);
  ASSERT_NE(find_tile_style(2), nullptr);
  EXPECT_EQ(find_tile_style(2)->width_random, kOne / 4) << "the seventh value";
  EXPECT_EQ(find_tile_style(3), nullptr);
}

TEST_F(MosaicModel, WritingAndReadingBackKeepsTilesColoursPointsAndStyles) {
  find_or_add_tile_style(c, TileStyleValues{{8 * kOne, 12 * kOne, kOne / 2, kOne, 3, 4, 5, 6}});
  find_or_add_tile_style(c, TileStyleValues{{9 * kOne, 2 * kOne, 0, 0, 0, 0, 0, kOne}});
  lay(1, 2, 5, 6, 0x00112233, 1);
  lay(10, 10, 20, 15, 0x00ABCDEF, 2);
  TbxHandle h = write_mosaic_resource(*c);
  ASSERT_NE(h, nullptr);
  // The header is mark 2, style count 2 and tile count 4. A style is its number and eight values,
  // 2 + 32 = 34. A tile is colour 4, style 2 and two point counts of 2, then 8 bytes a point for
  // both outlines. That makes 8 + 68 + 148 = 224; the closing points are not stored.
  EXPECT_EQ(tbx_get_handle_size(h), 8 + 34 * 2 + 2 * (10 + 8 * (4 + 4)));
  EXPECT_EQ(static_cast<int16_t>(get_be16(reinterpret_cast<uint8_t*>(*h))), -2);
  ASSERT_TRUE(read_back(h));
  tbx_free_handle(h);
  const std::vector<MosaicTile*> t = tiles();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0]->colour, 0x00112233u);
  EXPECT_EQ(t[1]->style_id, 2);
  EXPECT_EQ(t[1]->outline->count, 4);
  EXPECT_EQ(t[1]->outline->points[2].h, 20 * kOne);
  EXPECT_EQ(t[1]->outline->points[4].v, 10 * kOne) << "the closing point repeats the first";
  EXPECT_EQ(t[1]->outline->bounds.bottom, 15 * kOne);
  EXPECT_EQ(t[0]->grout_outline->bounds.left, 1 * kOne);
  ASSERT_NE(find_tile_style(1), nullptr);
  EXPECT_EQ(find_tile_style(1)->grout_random, 6);
  EXPECT_EQ(find_tile_style(2)->length, 2 * kOne);
  EXPECT_TRUE(c->planes[4].in_use()) << "the coverage plane is made for a mosaic that was read";
  EXPECT_EQ(find_tile_at_point(c, LongPoint{12 * kOne, 12 * kOne}), t[1]);
  EXPECT_EQ(find_tile_at_point(c, LongPoint{30 * kOne, 30 * kOne}), nullptr);
}

TEST_F(MosaicModel, AnEmptyMosaicReadsItsStylesOnlyAndMakesNoCoveragePlane) {
  Bytes p;
  // One style and no tiles. The style carries number 7, so the lookup below also shows that the
  // reader keeps stored numbers instead of counting from one.
  p.s16(-2).s16(1).s32(0).s16(7);
  for (int i = 0; i < 8; ++i) p.s32(i);
  TbxHandle h = handle_of(p.b);
  ASSERT_TRUE(read_back(h));
  tbx_free_handle(h);
  EXPECT_TRUE(tiles().empty());
  ASSERT_NE(find_tile_style(7), nullptr);
  EXPECT_FALSE(c->planes[4].in_use());
}

TEST_F(MosaicModel, TheOlderLayoutSharesOneStyleAmongTilesOfTheSameValues) {
  Bytes p;
  // Mark -1 has no style section: the tile count follows at once, and each tile carries its eight
  // style values between its colour and its point counts.
  p.s16(-1).s32(3);
  for (int i = 0; i < 3; ++i) {
    p.s32(0x00010203 * i);
    // The same values for each tile, so matching by value must give one style. Value 4 is
    // random_cut, hence 4 * kOne below.
    for (int k = 0; k < 8; ++k) p.s32(k * kOne);
    p.s16(4).s16(4).square(i * 5, 0).square(i * 5, 0);
  }
  TbxHandle h = handle_of(p.b);
  ASSERT_TRUE(read_back(h));
  tbx_free_handle(h);
  const std::vector<MosaicTile*> t = tiles();
  ASSERT_EQ(t.size(), 3u);
  for (MosaicTile* tile : t) EXPECT_EQ(tile->style_id, 1);
  ASSERT_NE(find_tile_style(1), nullptr);
  EXPECT_EQ(find_tile_style(1)->random_cut, 4 * kOne);
  EXPECT_EQ(find_tile_style(2), nullptr);
}

TEST_F(MosaicModel, MalformedPayloadsStopWithMessage558KeepingWhatWasRead) {
  testkit::ProgramAlerts alerts({1, 1, 1});
  ASSERT_TRUE(alerts.open());
  struct Case {
    const char* what;
    Bytes payload;
    size_t kept;
    bool result;
  };
  Bytes unknown;
  // A mark the reader does not know is the one case here that makes it return false; damage after
  // a known mark still returns true.
  unknown.s16(-3).s32(0);
  Bytes one_point;
  one_point.s16(-2).s16(0).s32(2).s32(1).s16(1).s16(4).s16(4).square(0, 0).square(0, 0);
  // The bytes match the counts, so the outline count of 1 is all that sets this tile apart from
  // the whole one before it, which is kept.
  one_point.s32(2).s16(1).s16(1).s16(4).s32(0).s32(0).square(0, 0);
  Bytes cut_short;
  // The tile promises four grout points and the payload ends after its outline, so the half-read
  // tile must not reach the list.
  cut_short.s16(-2).s16(0).s32(1).s32(1).s16(1).s16(4).s16(4).square(0, 0);  // no grout points
  for (Case& k : std::vector<Case>{{"unknown mark", unknown, 0, false},
                                   {"outline of one point", one_point, 1, true},
                                   {"payload ends inside the points", cut_short, 0, true}}) {
    // Cleared for each case, so the check below demands exactly one message per payload.
    alerts.clear();
    TbxHandle h = handle_of(k.payload.b);
    EXPECT_EQ(read_back(h), k.result) << k.what;
    tbx_free_handle(h);
    EXPECT_EQ(tiles().size(), k.kept) << k.what;
    EXPECT_EQ(alerts.messages(), std::vector<int16_t>{558}) << k.what;
  }
}

TEST_F(MosaicModel, ScalingFollowsTheCanvasWidthAndHeightApart) {
  find_or_add_tile_style(c, TileStyleValues{{8 * kOne, 12 * kOne, kOne / 2, kOne, 3, 4, 5, 6}});
  MosaicTile* t = lay(10, 20, 30, 40, 1, 1);
  // The sizes run old height, old width, new height, new width. Width goes from 200 to 400, so h
  // doubles (30 becomes 60), while height stays 100 and v does not move.
  scale_mosaic(c, 100, 200, 100, 400);
  EXPECT_EQ(t->outline->points[1].h, 60 * kOne);
  EXPECT_EQ(t->outline->points[4].h, 20 * kOne) << "the closing point too";
  EXPECT_EQ(t->outline->points[2].v, 40 * kOne);
  EXPECT_EQ(t->grout_outline->bounds.right, 60 * kOne);
  EXPECT_EQ(t->outline->bounds.top, 20 * kOne);
  const TileStyle* s = find_tile_style(1);
  // Both the width and the length of a style take the horizontal factor of 2 here, although the
  // canvas height is unchanged.
  EXPECT_EQ(s->width, 16 * kOne);
  EXPECT_EQ(s->length, 24 * kOne);
  EXPECT_EQ(s->grout, 2 * kOne);
  EXPECT_EQ(s->pressure, kOne / 2) << "the fractions stay";
  EXPECT_EQ(s->grout_random, 6);
}

}  // namespace
