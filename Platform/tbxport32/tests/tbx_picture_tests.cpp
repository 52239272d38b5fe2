#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gdi.h"
#include "tbx_draw.h"
#include "tbx_region_data.h"
#include "tbx_memory.h"
#include "tbx_picture.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "win32_user.h"

namespace {

constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr uint32_t kRed = 0x00FF0000;
constexpr uint32_t kGreen = 0x0000FF00;
constexpr uint32_t kBlue = 0x000000FF;

// A 32-bit map over the caller's pixels, bounds as given, all white.
struct Map {
  Map(ShortRect bounds) : pixels(size_t(bounds.right - bounds.left) * (bounds.bottom - bounds.top), kWhite) {
    handle = tbx_new_pixmap();
    (*handle)->baseAddr = pixels.data();
    (*handle)->rowBytes = static_cast<uint16_t>(kTbxPixMapFlag | ((bounds.right - bounds.left) * 4));
    (*handle)->bounds = bounds;
  }
  ~Map() { tbx_free_pixmap(handle); }
  uint32_t at(int x, int y) const {
    const ShortRect& b = (*handle)->bounds;
    return pixels[size_t(y - b.top) * (b.right - b.left) + (x - b.left)];
  }
  TbxBitMap* bits() const { return reinterpret_cast<TbxBitMap*>(*handle); }
  std::vector<uint32_t> pixels;
  TbxPixMapHandle handle = nullptr;
};

class Pictures : public ::testing::Test {
 protected:
  void TearDown() override {
    tbx_set_picture_playback_mode(0);
    for (TbxHandle h : handles) tbx_free_handle(h);
  }
  TbxHandle keep(TbxHandle h) {
    if (h) handles.push_back(h);
    return h;
  }
  std::vector<TbxHandle> handles;
};

// The program's export: a port without pixels of its own, a recording over its frame, and the
// image copied into the port's pixel map band by band.
class Recording : public Pictures, public ::testing::WithParamInterface<bool> {};

TEST_P(Recording, CopiedBandsBecomeABitmapThatPlaysBackScaled) {
  bool map_taken_before_open = GetParam();
  Map source(ShortRect{0, 0, 10, 20});
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) source.pixels[y * 20 + x] = x < 10 ? kRed : kBlue;
  TbxCGrafPort port{};
  tbx_open_port(&port);
  tbx_set_port_size(20, 10);
  ShortRect frame{0, 0, 10, 20};
  tbx_clip_rect(&frame);
  TbxBitMap* before = reinterpret_cast<TbxBitMap*>(*port.portPixMap);
  TbxHandle pic = keep(tbx_open_picture(&frame));
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(tbx_open_picture(&frame), nullptr);  // one recording at a time
  TbxBitMap* dest = map_taken_before_open ? before : reinterpret_cast<TbxBitMap*>(*port.portPixMap);
  for (int16_t top = 0; top < 10; top += 4) {
    int16_t bottom = std::min<int16_t>(top + 4, 10);
    ShortRect band{top, 0, bottom, 20};
    tbx_copy_pixels(source.bits(), dest, &band, &band, kTbxDitherCopy, nullptr);
  }
  tbx_end_picture_recording();
  tbx_close_port(&port);

  ASSERT_EQ(tbx_get_handle_size(pic), 10 + 40 + 20 * 10 * 4);
  TbxPictureHeader header;
  std::memcpy(&header, *pic, sizeof header);
  EXPECT_EQ(header.picSize, 10 + 40 + 800);
  EXPECT_EQ(header.picFrame.right, 20);
  EXPECT_EQ(header.picFrame.bottom, 10);
  uint32_t info_size;
  std::memcpy(&info_size, *pic + 10, 4);
  EXPECT_EQ(info_size, 40u);

  Map target(ShortRect{0, 0, 20, 40});
  TbxCGrafPort play{};
  tbx_open_offscreen_port(&play, target.handle);
  ShortRect twice{0, 0, 20, 40};
  tbx_draw_picture_in_rect(pic, &twice);
  tbx_close_port(&play);
  EXPECT_EQ(target.at(1, 1), kRed);
  EXPECT_EQ(target.at(19, 19), kRed);
  EXPECT_EQ(target.at(20, 0), kBlue);
  EXPECT_EQ(target.at(39, 19), kBlue);
}

INSTANTIATE_TEST_SUITE_P(Destination, Recording, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "MapTakenBeforeOpen" : "MapTakenAfterOpen"; });

TEST_F(Pictures, RecordingRefusesWhatItCannotRecord) {
  ShortRect empty{5, 5, 5, 10};
  TbxCGrafPort port{};
  tbx_open_port(&port);
  EXPECT_EQ(tbx_open_picture(&empty), nullptr);
  EXPECT_EQ(tbx_open_picture(nullptr), nullptr);
  ShortRect frame{0, 0, 4, 4};
  TbxHandle pic = keep(tbx_open_picture(&frame));
  ASSERT_NE(pic, nullptr);
  tbx_close_port(&port);  // closing the port ends the recording: the picture is a bare header
  tbx_end_picture_recording();
  EXPECT_EQ(tbx_get_handle_size(pic), kTbxPictureHeaderBytes);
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
  Pict& bytes(std::initializer_list<int> v) {
    for (int c : v) b += char(c);
    return *this;
  }
  Pict& align() {
    if (b.size() & 1) b += '\0';
    return *this;
  }
};

// Version 2: clip to the left half, paint a red square, then a packed 8-bit image of two rows
// (green; green and blue alternating) at rows 10 and 11.
std::string fixture_data() {
  Pict p;
  p.w(0x0011).w(0x02FF).w(0x0C00).w(0xFFFE).w(0).l(0x00480000).l(0x00480000).r(0, 0, 20, 20).l(0);
  p.w(0x001E);
  p.w(0x0001).w(10).r(0, 0, 20, 10);
  p.w(0x001A).w(0xFFFF).w(0).w(0);
  p.w(0x0031).r(2, 2, 18, 18);
  p.w(0x0098).w(0x8000 | 8).r(0, 0, 2, 8).w(0).w(0).l(0).l(0x00480000).l(0x00480000);
  p.w(0).w(8).w(1).w(8).l(0).l(0).l(0);
  p.l(0).w(0).w(1).w(0).w(0).w(0xFFFF).w(0).w(1).w(0).w(0).w(0xFFFF);  // table: green, blue
  p.r(0, 0, 2, 8).r(10, 0, 12, 8).w(0);
  p.bytes({2, 0xF9, 0});                       // row 0: eight times index 0
  p.bytes({9, 7, 0, 1, 0, 1, 0, 1, 0, 1});     // row 1: literal
  p.align().w(0x00FF);
  return p.b;
}

std::string header(ShortRect frame) {
  TbxPictureHeader h{0, frame};
  return std::string(reinterpret_cast<const char*>(&h), sizeof h);
}

std::string g_stream;
size_t g_at = 0;
// Delivers the fixture like a file reader: the end opcode once the data runs out.
void stream_reader(void* destination, int16_t count) {
  auto* d = static_cast<char*>(destination);
  if (g_at + count > g_stream.size()) {
    std::memset(d, 0, count);
    if (count >= 2) d[1] = char(0xFF);
    g_at = g_stream.size();
    return;
  }
  std::memcpy(d, g_stream.data() + g_at, count);
  g_at += count;
}

struct PlaybackCase {
  const char* name;
  bool through_reader;
  size_t cut;  // bytes of the picture data delivered (0: all)
};

class PictPlayback : public Pictures, public ::testing::WithParamInterface<PlaybackCase> {};

// Played as the program's file reader does: a band window of rows 9..13 of a 20 x 20 picture.
TEST_P(PictPlayback, ClipPaintAndPackedBitsLandInTheBand) {
  const PlaybackCase& c = GetParam();
  std::string data = fixture_data();
  if (c.cut) data.resize(c.cut);
  g_stream = data;
  g_at = 0;
  std::string bytes = header(ShortRect{0, 0, 20, 20}) + (c.through_reader ? "" : data);
  TbxHandle pic = nullptr;
  tbx_ptr_to_handle(bytes.data(), &pic, static_cast<int32_t>(bytes.size()));
  keep(pic);

  Map band(ShortRect{9, 0, 13, 20});
  TbxCGrafPort port{};
  tbx_open_port(&port);
  tbx_free_pixmap(port.ownPixMap);
  port.ownPixMap = nullptr;
  tbx_set_port_pixmap(band.handle);
  tbx_set_port_size(20, 20);
  TbxStdProcs procs;
  tbx_fill_std_procs(&procs);
  if (c.through_reader) procs.get_pic_proc = stream_reader;
  tbx_set_std_procs(&port, &procs);
  tbx_set_picture_playback_mode(1);
  ShortRect all{0, 0, 20, 20};
  tbx_clip_rect(&all);
  RgbColor16 black{0, 0, 0};
  tbx_set_fore_color(&black);
  tbx_draw_picture_in_rect(pic, &all);

  EXPECT_EQ(port.rgbFgColor.red, 0);  // the picture's colours do not outlive it
  EXPECT_EQ(port.clipRgn->bands.size(), 1u);
  tbx_close_port(&port);
  bool complete = c.cut == 0;
  EXPECT_EQ(band.at(5, 9), kRed) << "paint inside the clip";
  EXPECT_EQ(band.at(15, 9), kWhite) << "clipped away";
  EXPECT_EQ(band.at(3, 12), kRed) << "paint below the image";
  EXPECT_EQ(band.at(0, 10), complete ? kGreen : kWhite);
  EXPECT_EQ(band.at(1, 11), complete ? kBlue : kWhite);
  EXPECT_EQ(band.at(3, 10), complete ? kGreen : kRed);
  EXPECT_EQ(band.at(9, 10), kRed) << "right of the image";
}

INSTANTIATE_TEST_SUITE_P(Sources, PictPlayback,
                         ::testing::Values(PlaybackCase{"FromTheHandle", false, 0},
                                           PlaybackCase{"ThroughTheReadProcedure", true, 0},
                                           PlaybackCase{"CutInsideTheImage", false, 150},
                                           PlaybackCase{"ReaderCutInsideTheImage", true, 150}),
                         [](const auto& info) { return std::string(info.param.name); });

// Bitmaps other programs put on the clipboard: row order, row padding and palettes.
struct DibCase {
  const char* name;
  std::string dib;
};

std::string le32s(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
std::string dib_info(int32_t w, int32_t h, uint16_t bpp, uint32_t colours) {
  return le32s(40) + le32s(uint32_t(w)) + le32s(uint32_t(h)) + std::string{1, 0} + std::string{char(bpp), 0} +
         le32s(0) + le32s(0) + le32s(2835) + le32s(2835) + le32s(colours) + le32s(0);
}

class DibPlayback : public Pictures, public ::testing::WithParamInterface<DibCase> {};

// A 3 x 2 image: top row red, green, blue; bottom row white, black, red.
TEST_P(DibPlayback, RowsAndColoursLandInPlace) {
  std::string bytes = header(ShortRect{0, 0, 2, 3}) + GetParam().dib;
  TbxHandle pic = nullptr;
  tbx_ptr_to_handle(bytes.data(), &pic, static_cast<int32_t>(bytes.size()));
  keep(pic);
  Map target(ShortRect{0, 0, 2, 3});
  TbxCGrafPort port{};
  tbx_open_offscreen_port(&port, target.handle);
  ShortRect r{0, 0, 2, 3};
  tbx_draw_picture_in_rect(pic, &r);
  tbx_close_port(&port);
  EXPECT_EQ(target.pixels, (std::vector<uint32_t>{kRed, kGreen, kBlue, kWhite, 0, kRed}));
}

std::string bgr(uint32_t rgb) { return {char(rgb), char(rgb >> 8), char(rgb >> 16)}; }

INSTANTIATE_TEST_SUITE_P(
    Bitmaps, DibPlayback,
    ::testing::Values(
        DibCase{"TwentyFourBitBottomUpPadded",
                dib_info(3, 2, 24, 0) + bgr(kWhite) + bgr(0) + bgr(kRed) + std::string(3, '\0') + bgr(kRed) +
                    bgr(kGreen) + bgr(kBlue) + std::string(3, '\0')},
        DibCase{"ThirtyTwoBitTopDown",
                dib_info(3, -2, 32, 0) + bgr(kRed) + '\x7F' + bgr(kGreen) + '\0' + bgr(kBlue) + '\0' + bgr(kWhite) +
                    '\0' + bgr(0) + '\0' + bgr(kRed) + '\0'},
        DibCase{"EightBitPalette",
                dib_info(3, 2, 8, 4) + bgr(kRed) + '\0' + bgr(kGreen) + '\0' + bgr(kBlue) + '\0' + bgr(kWhite) + '\0' +
                    std::string{3, 4, 0, 0} + std::string{0, 1, 2, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// One row of two direct pixels packed by component, 0x80113355 and 0x00224466; the extended
// header, when asked, names the picture's own rectangle at 300 dpi.
std::string two_direct_pixels(bool extended_header) {
  Pict p;
  p.w(0x0011).w(0x02FF);
  if (extended_header) p.w(0x0C00).w(0xFFFE).w(0).l(0x012C0000).l(0x012C0000).r(0, 0, 1, 2).l(0);
  p.w(0x009A).l(0xFF).w(0x8000 | 8).r(0, 0, 1, 2).w(0).w(4).l(0).l(0x00480000).l(0x00480000);
  p.w(16).w(32).w(4).w(8).l(0).l(0).l(0);
  p.r(0, 0, 1, 2).r(0, 0, 1, 2).w(0);
  p.bytes({9, 7, 0x80, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66});
  p.align().w(0x00FF);
  return p.b;
}

// The two pixels a picture draws into a 1 x 2 pixel map.
std::vector<uint32_t> drawn_into_two_pixels(const std::string& bytes, int16_t playback_mode) {
  TbxHandle pic = nullptr;
  tbx_ptr_to_handle(bytes.data(), &pic, static_cast<int32_t>(bytes.size()));
  Map target(ShortRect{0, 0, 1, 2});
  TbxCGrafPort port{};
  tbx_open_offscreen_port(&port, target.handle);
  tbx_set_picture_playback_mode(playback_mode);
  ShortRect r{0, 0, 1, 2};
  tbx_draw_picture_in_rect(pic, &r);
  tbx_close_port(&port);
  tbx_free_handle(pic);
  return target.pixels;
}

// Direct pixels packed by component, with alpha: kept in the top byte only while asked.
TEST_F(Pictures, DirectBitsKeepAlphaOnlyInPlaybackMode) {
  const std::string bytes = header(ShortRect{0, 0, 1, 2}) + two_direct_pixels(false);
  for (int16_t mode : {0, 1})
    EXPECT_EQ(drawn_into_two_pixels(bytes, mode),
              (std::vector<uint32_t>{mode ? 0x80113355u : 0x00113355u, 0x00224466u}))
        << mode;
}

// A picture of two pixels at 300 dpi has a frame of no points; its extended header's rectangle is
// what it is drawn from, and with no clip of its own it is clipped to the destination only.
TEST_F(Pictures, AnEmptyFrameDrawsThroughTheExtendedHeadersRectangle) {
  const std::string bytes = header(ShortRect{0, 0, 0, 0}) + two_direct_pixels(true);
  EXPECT_EQ(drawn_into_two_pixels(bytes, 0), (std::vector<uint32_t>{0x00113355u, 0x00224466u}));
}

TEST_F(Pictures, DamagedPicturesDrawNothingOutsideTheirData) {
  Map target(ShortRect{0, 0, 8, 8});
  TbxCGrafPort port{};
  tbx_open_offscreen_port(&port, target.handle);
  ShortRect r{0, 0, 8, 8};
  const std::string huge_image = Pict{}.w(0x0011).w(0x02FF).w(0x0098).w(0x8000 | 0x3FFF).r(0, 0, 30000, 30000).b;
  for (const std::string& data : {std::string(), std::string("\x12\x34", 2), huge_image}) {
    std::string bytes = header(r) + data;
    TbxHandle pic = nullptr;
    tbx_ptr_to_handle(bytes.data(), &pic, static_cast<int32_t>(bytes.size()));
    keep(pic);
    tbx_draw_picture_in_rect(pic, &r);
  }
  // An empty frame with no extended header to give the picture a rectangle of its own.
  ShortRect bad_frame{0, 0, 0, 8};
  std::string plain_header = fixture_data();
  plain_header[7] = char(0xFF);  // header version -1
  std::string bytes = header(bad_frame) + plain_header;
  TbxHandle pic = nullptr;
  tbx_ptr_to_handle(bytes.data(), &pic, static_cast<int32_t>(bytes.size()));
  keep(pic);
  tbx_draw_picture_in_rect(pic, &r);
  tbx_close_port(&port);
  for (uint32_t v : target.pixels) EXPECT_EQ(v, kWhite);
}

std::vector<std::pair<int16_t, int16_t>> g_comments;
void comment_sink(int16_t kind, int16_t size, TbxHandle) { g_comments.emplace_back(kind, size); }

TEST_F(Pictures, CommentsGoToThePortsCommentProcedure) {
  g_comments.clear();
  TbxCGrafPort port{};
  tbx_open_port(&port);
  tbx_add_picture_comment(kTbxPostScriptBegin, 0, nullptr);  // standard: dropped
  TbxStdProcs procs;
  tbx_fill_std_procs(&procs);
  tbx_set_std_procs(&port, &procs);
  tbx_add_picture_comment(kTbxPostScriptBegin, 0, nullptr);
  procs.comment_proc = comment_sink;
  TbxHandle text = keep(tbx_alloc_handle(5));
  tbx_add_picture_comment(kTbxPostScriptBegin, 0, nullptr);
  tbx_add_picture_comment(192, 5, text);
  tbx_add_picture_comment(192, 6, text);  // more than the handle holds: refused
  tbx_add_picture_comment(kTbxPostScriptEnd, 0, nullptr);
  tbx_set_port_mode(32);
  EXPECT_EQ(port.txMode, 32);
  tbx_close_port(&port);
  EXPECT_EQ(g_comments, (std::vector<std::pair<int16_t, int16_t>>{{190, 0}, {192, 5}, {191, 0}}));
}

}  // namespace

namespace {

// The port's device context draws into its pixel map at local coordinates, clipped like the
// port, and stays the port's until it closes.
TEST(PortDeviceContext, DrawsIntoThePixelMapInLocalCoordinates) {
  Map map(ShortRect{10, 20, 30, 60});  // local (20, 10) is the map's first pixel
  TbxCGrafPort port{};
  tbx_open_offscreen_port(&port, map.handle);
  ShortRect clip{10, 20, 30, 40};
  tbx_clip_rect(&clip);
  HDC dc = tbx_get_port_dc(&port);
  ASSERT_NE(dc, nullptr);
  SetPixel(dc, 25, 15, RGB(0, 0, 255));
  SetPixel(dc, 50, 15, RGB(0, 0, 255));  // outside the clip
  EXPECT_EQ(map.at(25, 15) & 0x00FFFFFF, kBlue);
  EXPECT_EQ(map.at(50, 15), kWhite);
  ReleaseDC(WindowFromDC(dc), dc);  // how the program lets go of it
  EXPECT_EQ(tbx_get_port_dc(&port), dc);
  tbx_close_port(&port);
  TbxCGrafPort bare{};
  tbx_open_port(&bare);  // no pixels of its own
  EXPECT_EQ(tbx_get_port_dc(&bare), nullptr);
  tbx_close_port(&bare);
}

}  // namespace
