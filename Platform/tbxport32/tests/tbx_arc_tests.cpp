// Arcs and wedges drawn directly and from pictures, and the pictures' "same" opcodes, on a small
// 32-bit pixel map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tbx_draw.h"
#include "tbx_memory.h"
#include "tbx_paint.h"
#include "tbx_picture.h"
#include "tbx_port.h"

namespace {

constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr uint32_t kBlack = 0x00000000;
constexpr uint32_t kRed = 0x00FF0000;

// A 40 x 40 port over its own white 32-bit pixels.
class Arcs : public ::testing::Test {
 protected:
  void SetUp() override {
    pixels.assign(40 * 40, kWhite);
    map = tbx_new_pixmap();
    (*map)->baseAddr = pixels.data();
    (*map)->rowBytes = static_cast<uint16_t>(kTbxPixMapFlag | (40 * 4));
    (*map)->bounds = ShortRect{0, 0, 40, 40};
    tbx_open_port(&port);
    tbx_free_pixmap(port.ownPixMap);
    port.ownPixMap = nullptr;
    tbx_set_port_pixmap(map);
    tbx_set_port_size(40, 40);
    ShortRect all{0, 0, 40, 40};
    tbx_clip_rect(&all);
    RgbColor16 black{0, 0, 0};
    tbx_set_fore_color(&black);
  }
  void TearDown() override {
    tbx_close_port(&port);
    tbx_free_pixmap(map);
    for (TbxHandle h : handles) tbx_free_handle(h);
  }
  uint32_t at(int x, int y) const { return pixels[size_t(y) * 40 + x]; }
  int count(uint32_t colour) const {
    int n = 0;
    for (uint32_t p : pixels) n += p == colour;
    return n;
  }
  std::vector<uint32_t> pixels;
  TbxPixMapHandle map = nullptr;
  TbxCGrafPort port{};
  std::vector<TbxHandle> handles;
};

struct WedgeCase {
  const char* name;
  int16_t start;
  int16_t arc;
  // Probe points inside each quadrant: top-right, bottom-right, bottom-left, top-left.
  bool painted[4];
};

class ArcWedges : public Arcs, public ::testing::WithParamInterface<WedgeCase> {};

TEST_P(ArcWedges, PaintArcCoversTheQuadrantsOfItsAngles) {
  const WedgeCase& c = GetParam();
  ShortRect r{0, 0, 40, 40};
  tbx_paint_arc(&r, c.start, c.arc);
  const int probes[4][2] = {{28, 8}, {28, 31}, {11, 31}, {11, 8}};
  for (int q = 0; q < 4; ++q)
    EXPECT_EQ(at(probes[q][0], probes[q][1]), c.painted[q] ? kBlack : kWhite) << "quadrant " << q;
  EXPECT_EQ(at(0, 0), kWhite);  // outside the oval
}

INSTANTIATE_TEST_SUITE_P(
    Angles, ArcWedges,
    ::testing::Values(WedgeCase{"Clockwise", 0, 90, {true, false, false, false}},
                      WedgeCase{"Anticlockwise", 0, -90, {false, false, false, true}},
                      WedgeCase{"WrapsPastUp", 270, 180, {true, false, false, true}},
                      WedgeCase{"NegativeStart", -90, 90, {false, false, false, true}},
                      WedgeCase{"WholeOval", 45, 360, {true, true, true, true}},
                      WedgeCase{"Empty", 10, 0, {false, false, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Arcs, AnglesFollowTheRectanglesAspect) {
  // A wide oval: 45 degrees points at the top-right corner, not along the diagonal of a square.
  ShortRect r{0, 0, 20, 40};
  tbx_paint_arc(&r, 0, 45);
  EXPECT_EQ(at(30, 3), kBlack);   // nearer the top than the corner direction
  EXPECT_EQ(at(36, 8), kWhite);   // below the corner direction
  EXPECT_EQ(at(18, 5), kWhite);   // left of up
}

TEST_F(Arcs, FrameEraseInvertAndFillTreatTheWedgeAsTheirShapes) {
  ShortRect r{0, 0, 40, 40};
  tbx_frame_arc(&r, 45, 90);  // the right side of the outline only
  EXPECT_EQ(at(39, 20), kBlack);
  EXPECT_EQ(at(30, 20), kWhite);
  EXPECT_EQ(at(0, 20), kWhite);
  EXPECT_EQ(at(20, 0), kWhite);
  tbx_invert_arc(&r, 90, 180);  // the lower half
  EXPECT_EQ(at(20, 35), kBlack);
  EXPECT_EQ(at(20, 5), kWhite);
  tbx_erase_arc(&r, 90, 90);  // the lower-right quarter back to white
  EXPECT_EQ(at(28, 31), kWhite);
  EXPECT_EQ(at(11, 31), kBlack);
  TbxPattern black{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
  tbx_fill_arc(&r, 0, 90, &black);
  EXPECT_EQ(at(28, 8), kBlack);
  tbx_fill_arc(&r, 0, 90, nullptr);  // nothing to fill with: nothing happens
}

// Big-endian picture bytes.
struct Pict {
  std::string b;
  Pict& w(uint16_t v) {
    b += char(v >> 8);
    b += char(v & 0xFF);
    return *this;
  }
  Pict& l(uint32_t v) { return w(uint16_t(v >> 16)).w(uint16_t(v)); }
  Pict& r(int16_t t, int16_t lft, int16_t btm, int16_t rt) { return w(t).w(lft).w(btm).w(rt); }
  Pict& red() { return w(0x001A).w(0xFFFF).w(0).w(0); }
};

TEST_F(Arcs, PicturesDrawArcsAndRepeatTheirLastShapesWithTheSameOpcodes) {
  Pict p;
  p.w(0x0011).w(0x02FF).w(0x0C00).w(0xFFFE).w(0).l(0x00480000).l(0x00480000).r(0, 0, 40, 40).l(0);
  p.w(0x0061).r(0, 0, 40, 40).w(0).w(90);  // paint the top-right wedge
  p.w(0x006D).w(1).w(2);                   // reserved: two angles, nothing drawn
  p.red().w(0x0069).w(180).w(90);          // the bottom-left wedge of the same oval, red
  p.w(0x001A).w(0).w(0).w(0);
  // A triangle in the top-left corner, then the same triangle in red.
  p.w(0x0071).w(10 + 3 * 4).r(0, 0, 8, 8).w(0).w(0).w(0).w(8).w(8).w(0);
  p.red().w(0x0079);
  p.w(0x001A).w(0).w(0).w(0);
  // A rectangular region bottom right inverted, then painted red as the same region.
  p.w(0x0083).w(10).r(34, 34, 40, 40);
  p.red().w(0x0089);
  p.w(0x00FF);
  TbxPictureHeader h{0, ShortRect{0, 0, 40, 40}};
  std::string bytes = std::string(reinterpret_cast<const char*>(&h), sizeof h) + p.b;
  TbxHandle pic = nullptr;
  tbx_ptr_to_handle(bytes.data(), &pic, static_cast<int32_t>(bytes.size()));
  handles.push_back(pic);
  ShortRect all{0, 0, 40, 40};
  tbx_draw_picture_in_rect(pic, &all);
  EXPECT_EQ(at(28, 8), kBlack);
  EXPECT_EQ(at(11, 31), kRed);
  EXPECT_EQ(at(28, 31), kWhite);
  EXPECT_EQ(at(1, 1), kRed);    // the repeated triangle
  EXPECT_EQ(at(36, 36), kRed);  // the repeated region
  EXPECT_EQ(at(33, 36), kWhite);
}

TEST_F(Arcs, SameShapesBeforeAnyShapeDrawNothing) {
  Pict p;
  p.w(0x0011).w(0x02FF).w(0x0C00).w(0xFFFE).w(0).l(0x00480000).l(0x00480000).r(0, 0, 40, 40).l(0);
  p.w(0x0079).w(0x0089).w(0x0031).r(0, 0, 2, 2).w(0x00FF);
  TbxPictureHeader h{0, ShortRect{0, 0, 40, 40}};
  std::string bytes = std::string(reinterpret_cast<const char*>(&h), sizeof h) + p.b;
  TbxHandle pic = nullptr;
  tbx_ptr_to_handle(bytes.data(), &pic, static_cast<int32_t>(bytes.size()));
  handles.push_back(pic);
  ShortRect all{0, 0, 40, 40};
  tbx_draw_picture_in_rect(pic, &all);
  EXPECT_EQ(count(kBlack), 4);  // only the rectangle after them
}

}  // namespace
