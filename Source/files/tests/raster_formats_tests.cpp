// BMP, PCX, TGA and PICT files: documents written and read back pixel for pixel, the variants
// the readers take from files made by hand (palettes, run-length data, row order, alpha), the
// bytes the writers lay down, and damaged files that must end in the reader's alert without
// reading past what they hold.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "document/tree/MaskChannel.h"
#include "selection/ChannelEntry.h"
#include "selection/channels/channel_lookup.h"
#include "document/tree/cruiser_kind.h"
#include "files/doc_file_types.h"
#include "files/file_commands.h"
#include "files/formats/bmp/bmp_files.h"
#include "files/formats/foreign_formats.h"
#include "files/open_flow.h"
#include "files/save_flow.h"
#include "files/formats/pcx/pcx_files.h"
#include "files/formats/pict/pict_reader.h"
#include "files/formats/pict/pict_records.h"
#include "files/formats/pict/pict_writer.h"
#include "files/formats/raster/raster_file_frame.h"
#include "files/formats/tga/tga_files.h"
#include "files_fixture.h"
#include "mutated_bytes.h"
#include "tbx_dialog_answers.h"
#include "user_answers.h"
#include "win32_user.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Reader = std::function<canvas*(std::istream&, const std::string&, bool, bool)>;
using Writer = std::function<int16_t(canvas*)>;

void le16(Bytes& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void le32(Bytes& b, uint32_t v) {
  le16(b, v & 0xFFFF);
  le16(b, v >> 16);
}
uint32_t be16_at(const Bytes& b, size_t at) { return uint32_t(b[at]) << 8 | b[at + 1]; }
uint32_t be32_at(const Bytes& b, size_t at) { return be16_at(b, at) << 16 | be16_at(b, at + 2); }

// A TGA header of the type, size, depth and descriptor, with an optional colour map.
Bytes tga_header(uint8_t type, int16_t w, int16_t h, uint8_t depth, uint8_t descriptor = 0, uint16_t map_length = 0,
                 uint8_t entry_bits = 0, uint16_t first = 0) {
  Bytes b = {0, uint8_t(map_length ? 1 : 0), type};
  le16(b, first);
  le16(b, map_length);
  b.push_back(entry_bits);
  le16(b, 0);
  le16(b, 0);
  le16(b, uint16_t(w));
  le16(b, uint16_t(h));
  b.push_back(depth);
  b.push_back(descriptor);
  return b;
}

// A BMP of the depth with the palette and rows (bottom row first, padded by the caller).
Bytes bmp_file(int32_t w, int32_t h, uint16_t bits, const Bytes& palette, const Bytes& rows, uint32_t header_size = 40,
               uint32_t compression = 0, uint32_t per_metre = 2835) {
  Bytes b = {'B', 'M'};
  const uint32_t offset = 14 + header_size + uint32_t(palette.size());
  le32(b, offset + uint32_t(rows.size()));
  le32(b, 0);
  le32(b, offset);
  le32(b, header_size);
  le32(b, uint32_t(w));
  le32(b, uint32_t(h));
  le16(b, 1);
  le16(b, bits);
  le32(b, compression);
  le32(b, uint32_t(rows.size()));
  le32(b, per_metre);
  le32(b, per_metre);
  le32(b, 0);
  le32(b, 0);
  b.resize(14 + header_size, 0);
  b.insert(b.end(), palette.begin(), palette.end());
  b.insert(b.end(), rows.begin(), rows.end());
  return b;
}

Bytes pcx_header(uint8_t version, uint8_t bits, uint8_t planes, int16_t w, int16_t h, uint16_t bytes_per_line,
                 int16_t resolution = 72) {
  Bytes b(128, 0);
  b[0] = 10;
  b[1] = version;
  b[2] = 1;
  b[3] = bits;
  b[8] = uint8_t(w - 1), b[9] = uint8_t((w - 1) >> 8);
  b[10] = uint8_t(h - 1), b[11] = uint8_t((h - 1) >> 8);
  b[12] = uint8_t(resolution), b[13] = uint8_t(resolution >> 8);
  b[65] = planes;
  b[66] = uint8_t(bytes_per_line), b[67] = uint8_t(bytes_per_line >> 8);
  return b;
}

class RasterFormats : public filestest::DocumentFilesTest {
 protected:
  void TearDown() override {
    for (canvas* c : made) release_cruiser(c);
    DocumentFilesTest::TearDown();
  }
  canvas* keep(canvas* c) {
    if (c) made.push_back(c);
    return c;
  }
  std::string put_file(const std::string& name, const Bytes& bytes) {
    const std::string path = folder + "/" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }
  static Bytes file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  canvas* read(const Reader& reader, const std::string& path, bool placing = false) {
    std::ifstream in(path, std::ios::binary);
    return keep(reader(in, path, false, placing));
  }
  canvas* read_bytes(const Reader& reader, const Bytes& bytes, bool placing = false) {
    return read(reader, put_file("input", bytes), placing);
  }
  static std::vector<uint32_t> rgb_of(picture* p, uint32_t keep_mask = 0x00FFFFFF) {
    std::vector<uint32_t> v = pixels_of(p);
    for (uint32_t& x : v) x &= keep_mask;
    return v;
  }
  static uint32_t pixel(picture* p, int16_t x, int16_t y) {
    uint32_t v = 0;
    p->plane_database(plane_colour)->pb_get(y, x, 1, &v);
    return v;
  }
  std::vector<canvas*> made;
};

const Reader kBmpReader = read_bmp_file;
const Reader kPcxReader = read_pcx_file;
const Reader kTgaReader = read_tga_file;
const Reader kPictReader = read_pict_file;

// ---- Round trips ----

struct RoundTrip {
  const char* name;
  const char* extension;
  Writer write;
  Reader read;
  void (*probe)(std::istream&, int16_t*, int16_t*);
  bool keeps_resolution = true;
  bool down_to_one_pixel = true;  // what the writer saves down to one pixel, the reader opens
};

class RasterRoundTrip : public RasterFormats, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(RasterRoundTrip, WrittenFilesReadBackPixelForPixelAndProbeTheirSize) {
  const RoundTrip& t = GetParam();
  // Odd and even widths, a width whose PICT rows take one-byte counts and one that takes two, and
  // the smallest sides a document can have.
  std::vector<std::pair<int16_t, int16_t>> sizes{{5, 5}, {13, 9}, {62, 7}, {63, 11}};
  if (t.down_to_one_pixel) sizes.insert(sizes.end(), {{1, 1}, {1, 6}, {6, 1}, {4, 4}, {2, 3}});
  for (const auto& [w, h] : sizes) {
    const std::string path = folder + "/image" + std::to_string(w) + t.extension;
    canvas* c = keep(make_canvas(h, w, path, uint32_t(w)));
    c->resolution = 150.0f;
    ASSERT_EQ(t.write(c), 0) << w << "x" << h;
    canvas* back = read(t.read, path);
    ASSERT_NE(back, nullptr) << w << "x" << h;
    EXPECT_EQ(back->width, w);
    EXPECT_EQ(back->height, h);
    EXPECT_EQ(rgb_of(back), rgb_of(c)) << w;
    if (t.keeps_resolution) {
      EXPECT_NEAR(back->resolution, 150.0f, 0.05f);
    }
    std::ifstream in(path, std::ios::binary);
    int16_t ph = 0, pw = 0;
    t.probe(in, &ph, &pw);
    // A PICT's probe reports its source rectangle, which is the pixel size too.
    EXPECT_EQ(ph, h);
    EXPECT_EQ(pw, w);
  }
  EXPECT_TRUE(alerts->messages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Formats, RasterRoundTrip,
    ::testing::Values(RoundTrip{"Bmp", ".bmp", [](canvas* c) { return write_bmp_file(c, true); }, kBmpReader,
                                bmp_probe_size},
                      RoundTrip{"Pcx", ".pcx", [](canvas* c) { return write_pcx_file(c, true); }, kPcxReader,
                                pcx_probe_size},
                      RoundTrip{"Tga", ".tga", [](canvas* c) { return write_tga_file(c, false, true, "image"); },
                                kTgaReader, tga_probe_size, false},
                      RoundTrip{"Pict", ".pct", [](canvas* c) { return write_pict_file(c, false); }, kPictReader,
                                probe_pict_file}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RasterFormats, TheFileTypeDispatchReachesEachWriterAndReader) {
  for (const auto& [code, extension] : std::vector<std::pair<int16_t, std::string>>{
           {kDocFileBmp, ".bmp"}, {kDocFilePcx, ".pcx"}, {kDocFileTga, ".tga"}, {kDocFilePict, ".pct"}}) {
    canvas* c = keep(make_canvas(6, 7, folder + "/dispatch" + extension, uint32_t(code)));
    ASSERT_EQ(write_foreign_document(code, c, 0, false, false, "dispatch" + extension), 0) << extension;
    std::ifstream in(folder + "/dispatch" + extension, std::ios::binary);
    canvas* back = keep(read_foreign_document(code, in, folder + "/dispatch" + extension, false, 0, 0, false, true));
    ASSERT_NE(back, nullptr) << extension;
    EXPECT_EQ(rgb_of(back), rgb_of(c)) << extension;
  }
  EXPECT_TRUE(alerts->messages().empty());
}

TEST_F(RasterFormats, TheSaveAndOpenFlowsWriteAndReadEachTypeUnderItsName) {
  for (const auto& [code, extension] : std::vector<std::pair<int16_t, std::string>>{
           {kDocFileBmp, ".bmp"}, {kDocFilePcx, ".pcx"}, {kDocFileTga, ".tga"}, {kDocFilePict, ".pct"}}) {
    const std::string path = folder + "/saved" + extension;
    canvas* c = keep(make_canvas(9, 11, path, uint32_t(code) * 3));
    c->file_info->SetType(code);
    c->has_file = 1;
    ASSERT_EQ(save_document(c, 0, false, false, false), 0) << extension;
    EXPECT_EQ(c->file_name, "saved" + extension);
    canvas* back = nullptr;
    int16_t read_code = 0;
    ASSERT_TRUE(open_path_by_type(path, OpenRequest{}, &back, &read_code)) << extension;
    keep(back);
    EXPECT_EQ(read_code, code);
    EXPECT_EQ(rgb_of(back), rgb_of(c)) << extension;
  }
  EXPECT_TRUE(alerts->messages().empty());
}

// A transparent PNG opens with its canvas hidden under the picture's layer; saved as a flat type
// and reverted, the document is the flat file again, its canvas shown, not an empty checkerboard.
TEST_F(RasterFormats, RevertingAFlatFileShowsItsCanvasWhateverHidItBefore) {
  const std::string path = folder + "/flat.bmp";
  canvas* c = keep(make_canvas(9, 11, path, 5));
  c->file_info->SetType(kDocFileBmp);
  c->has_file = 1;
  ASSERT_EQ(save_document(c, 0, false, false, false), 0);
  const std::vector<uint32_t> saved = rgb_of(c);
  c->append_child(add_layer(c, ShortRect{1, 1, 6, 6}, 7, "Picture"));
  c->flags |= kItemHidden;
  current_canvas = c;
  revert_document(true);
  EXPECT_EQ(c->flags & kItemHidden, 0u);
  EXPECT_TRUE(list_head_empty(c->children));
  EXPECT_EQ(rgb_of(c), saved);
  EXPECT_TRUE(alerts->messages().empty());
}

TEST_F(RasterFormats, ThirtyTwoBitTgaAlphaBecomesAChannelAndIsWrittenBackAsItWas) {
  Bytes file = tga_header(2, 5, 5, 32);
  Bytes pixels;
  for (int i = 0; i < 25; ++i)
    for (uint8_t v : {uint8_t(i * 9), uint8_t(i * 5), uint8_t(i), uint8_t(i * 10)}) pixels.push_back(v);
  file.insert(file.end(), pixels.begin(), pixels.end());
  canvas* c = read_bytes(kTgaReader, file);
  ASSERT_NE(c, nullptr);
  // File row 0 is the bottom row; pixel 7 of the file is (2, 3).
  EXPECT_EQ(pixel(c, 2, 3), uint32_t(255 - 70) << 24 | 7u << 16 | 35u << 8 | 63u);
  EXPECT_TRUE(c->selection_active);
  EXPECT_TRUE(canvas_has_single_channel(c));
  c->file_name = "alpha.tga";
  ASSERT_EQ(write_tga_file(c, true, false, ""), 0);
  const Bytes written = file_bytes(folder + "/alpha.tga");
  ASSERT_EQ(written.size(), file.size());
  EXPECT_EQ(written[16], 32);
  EXPECT_EQ(Bytes(written.begin() + 18, written.end()), pixels);
}

TEST_F(RasterFormats, TgaAlphaWithoutAChannelIsTheSelectionAndReadsBackAsTheSameSelection) {
  // Mask bytes 0 (selected) on the left three columns, 255 on the rest, 128 at one pixel.
  canvas* c = keep(make_canvas(5, 6, folder + "/selected.tga"));
  std::vector<uint32_t> row(6);
  for (int16_t y = 0; y < 5; ++y) {
    c->plane_database(plane_colour)->pb_get(y, 0, 6, row.data());
    for (int16_t x = 0; x < 6; ++x) row[x] = (row[x] & 0x00FFFFFF) | (x < 3 ? 0u : 255u) << 24;
    if (y == 2) row[3] = (row[3] & 0x00FFFFFF) | 128u << 24;
    c->plane_database(plane_colour)->pb_put(y, 0, 6, row.data());
  }
  const std::vector<uint32_t> before = pixels_of(c);
  c->selection_active = 1;
  c->selection_state.mask_selection = 1;
  ASSERT_EQ(write_tga_file(c, true, false, ""), 0);
  const Bytes written = file_bytes(folder + "/selected.tga");
  ASSERT_EQ(written.size(), 18u + 5 * 6 * 4);
  EXPECT_EQ(written[18 + 3], 255) << "a selected pixel is opaque";
  EXPECT_EQ(written[18 + 5 * 4 + 3], 0) << "an unselected pixel is clear";
  canvas* back = read(kTgaReader, folder + "/selected.tga");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(pixels_of(back), before) << "the same selection, not its inverse";
  ASSERT_TRUE(canvas_has_single_channel(back));
  uint8_t channel[6];
  reinterpret_cast<MaskChannel*>(back->mask_channels.next)->mask_plane.database()->pb_get_mask_packed(2, 0, 6, channel, false);
  EXPECT_EQ(Bytes(channel, channel + 6), (Bytes{255, 255, 255, 127, 0, 0}));

  // With no selection in force the picture goes out opaque, whatever its mask bytes hold.
  canvas* plain = keep(make_canvas(5, 6, folder + "/plain.tga"));
  ASSERT_EQ(write_tga_file(plain, true, false, ""), 0);
  const Bytes opaque = file_bytes(folder + "/plain.tga");
  ASSERT_EQ(opaque.size(), 18u + 5 * 6 * 4);
  for (size_t i = 18 + 3; i < opaque.size(); i += 4) ASSERT_EQ(opaque[i], 255) << "byte " << i;
}

TEST_F(RasterFormats, TgaWriterNamesTheImageAndWritesUncompressedBottomUp) {
  canvas* c = keep(make_canvas(5, 6, folder + "/named.tga"));
  ASSERT_EQ(write_tga_file(c, false, false, std::string(300, 'n')), 0);
  Bytes b = file_bytes(folder + "/named.tga");
  EXPECT_EQ(b[0], 255);
  EXPECT_EQ(b[2], 2);
  EXPECT_EQ(b[16], 24);
  EXPECT_EQ(b[17], 0);
  ASSERT_EQ(b.size(), 18u + 255u + 5u * 6u * 3u);
  const uint32_t bottom_left = pixel(c, 0, 4);
  EXPECT_EQ(b[18 + 255], uint8_t(bottom_left));
  EXPECT_EQ(b[18 + 255 + 2], uint8_t(bottom_left >> 16));
}

// ---- TGA variants ----

TEST_F(RasterFormats, TgaReaderTakesRunsMapsGreysAndRowOrders) {
  // Run-length true colour read from the top: a run that crosses the end of a row loses its
  // overhang, and the next row starts with the next packet.
  Bytes rle = tga_header(10, 5, 5, 24, 0x20);
  for (int row = 0; row < 5; ++row) {
    for (uint8_t v : {uint8_t(0x80 | 6), uint8_t(row), uint8_t(10), uint8_t(20)}) rle.push_back(v);
  }
  canvas* c = read_bytes(kTgaReader, rle);
  ASSERT_NE(c, nullptr);
  for (int16_t y = 0; y < 5; ++y) EXPECT_EQ(pixel(c, 4, y), 0xFF000000u | 20u << 16 | 10u << 8 | uint32_t(y));
  EXPECT_FALSE(canvas_has_single_channel(c));

  // Colour-mapped, 2048 entries of which 1024 are kept, first index 2, 16-bit entries; mirrored.
  Bytes mapped = tga_header(1, 5, 5, 8, 0x10, 2048, 16, 2);
  for (int i = 0; i < 2048; ++i) le16(mapped, i == 3 ? 0x7C00 : i == 4 ? 0x001F : 0);
  for (int i = 0; i < 25; ++i) mapped.push_back(i == 0 ? 5 : 6);
  c = read_bytes(kTgaReader, mapped);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(pixel(c, 4, 4), 0xFFF80000u) << "file pixel 0: bottom row, mirrored";
  EXPECT_EQ(pixel(c, 0, 4), 0xFF0000F8u);

  // Grey run-length, opened for placing: mask byte 0.
  Bytes grey = tga_header(11, 5, 5, 8);
  for (int row = 0; row < 5; ++row) {
    grey.push_back(4);
    for (int k = 0; k < 5; ++k) grey.push_back(uint8_t(40 * k));
  }
  c = read_bytes(kTgaReader, grey, true);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(pixel(c, 3, 0), 0x00787878u);

  // 16-bit true colour keeps mask 255 even when placing; a map of 8-bit entries is passed over.
  Bytes sixteen = tga_header(2, 5, 5, 16, 0, 3, 8);
  sixteen.insert(sixteen.end(), {1, 2, 3});
  for (int i = 0; i < 25; ++i) le16(sixteen, 0x03E0);
  c = read_bytes(kTgaReader, sixteen, true);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(pixel(c, 0, 0), 0xFF00F800u);
  EXPECT_TRUE(alerts->messages().empty());
}

// ---- PCX variants and encoding ----

TEST_F(RasterFormats, PcxEncodingEscapesHighBytesAndRunsAcrossPlanes) {
  const Bytes in = {1, 1, 1, 200, 65, 63, 7, 7};
  Bytes out(32);
  const size_t n = pcx_encode(in.data(), in.size(), out.data());
  out.resize(n);
  EXPECT_EQ(out, (Bytes{0xC3, 1, 0xC1, 200, 0xC1, 65, 63, 0xC2, 7}));
  Bytes long_run(70, 9);
  out.assign(8, 0);
  out.resize(pcx_encode(long_run.data(), long_run.size(), out.data()));
  EXPECT_EQ(out, (Bytes{0xFF, 9, 0xC7, 9}));

  // An odd width: bytes per line one more, each plane ending in 0, and a canvas of one grey
  // colour runs from the red plane into the green one.
  canvas* c = keep(create_canvas(5, 5, folder + "/grey.pcx", 0x00505050, false));
  ASSERT_EQ(write_pcx_file(c, false), 0);
  Bytes b = file_bytes(folder + "/grey.pcx");
  EXPECT_EQ(b[66], 6);
  EXPECT_EQ(b[12], 72);
  EXPECT_EQ(Bytes(b.begin() + 128, b.begin() + 128 + 8), (Bytes{0xC5, 0x50, 0, 0xC5, 0x50, 0, 0xC5, 0x50}));
  canvas* even = keep(create_canvas(5, 6, folder + "/even.pcx", 0x00505050, false));
  ASSERT_EQ(write_pcx_file(even, false), 0);
  b = file_bytes(folder + "/even.pcx");
  EXPECT_EQ(Bytes(b.begin() + 128, b.begin() + 130), (Bytes{0xD2, 0x50})) << "one run over the three planes";
}

TEST_F(RasterFormats, PcxReaderBuildsEachKindOfPalette) {
  // Version 5, 8 bits, the 256-colour block at the end; rows use a 0xC0 (nothing) and 0xC1.
  Bytes v5 = pcx_header(5, 8, 1, 5, 5, 6, 300);
  for (int row = 0; row < 5; ++row)
    for (uint8_t v : {uint8_t(0xC0), uint8_t(99), uint8_t(0xC1), uint8_t(200), uint8_t(0xC5), uint8_t(1)}) v5.push_back(v);
  Bytes with_block = v5;
  with_block.push_back(12);
  for (int i = 0; i < 256; ++i)
    for (uint8_t v : {uint8_t(i), uint8_t(255 - i), uint8_t(7)}) with_block.push_back(v);
  canvas* c = read_bytes(kPcxReader, with_block);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(pixel(c, 0, 2), 0xFFC83707u);
  EXPECT_EQ(pixel(c, 1, 2), 0xFF01FE07u);
  EXPECT_FLOAT_EQ(c->resolution, 300.0f);
  // Without the marker the header's 16 entries serve.
  with_block[with_block.size() - 769] = 11;
  with_block[16 + 3] = 0x11, with_block[16 + 4] = 0x22, with_block[16 + 5] = 0x33;
  c = read_bytes(kPcxReader, with_block, true);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(pixel(c, 1, 0), 0x00112233u) << "placing clears the palette's mask";

  // Version 3, 1 bit in 3 planes: the eight fixed colours.
  Bytes fixed = pcx_header(3, 1, 3, 8, 5, 2);
  for (int row = 0; row < 5; ++row)
    for (uint8_t v : {uint8_t(0x0F), uint8_t(0), uint8_t(0x33), uint8_t(0), uint8_t(0x55), uint8_t(0)}) fixed.push_back(v);
  c = read_bytes(kPcxReader, fixed);
  ASSERT_NE(c, nullptr);
  const uint32_t expected[8] = {0xFF000000, 0xFF0000FF, 0xFF00FF00, 0xFF00FFFF,
                                0xFFFF0000, 0xFFFF00FF, 0xFFFFFF00, 0xFFFFFFFF};
  // Pixel k takes bit 7 - k of each plane as index bits 0, 1 and 2.
  EXPECT_EQ(pixel(c, 4, 1), expected[1]);
  EXPECT_EQ(pixel(c, 5, 1), expected[5]);
  EXPECT_EQ(pixel(c, 7, 1), expected[7]);
  EXPECT_EQ(pixel(c, 0, 1), expected[0]);

  // Version 3, 4 bits in one plane has no conversion; 2 bits gives the dark levels of a ramp.
  Bytes ramp = pcx_header(3, 2, 1, 8, 5, 2);
  for (int row = 0; row < 5; ++row)
    for (uint8_t v : {uint8_t(0x1B), uint8_t(0xC1), uint8_t(0xE4)}) ramp.push_back(v);
  c = read_bytes(kPcxReader, ramp);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(pixel(c, 3, 0), 0xFF030303u);
  EXPECT_EQ(pixel(c, 4, 0), 0xFF030303u);
  EXPECT_TRUE(alerts->messages().empty());
}

// ---- BMP variants ----

TEST_F(RasterFormats, BmpReaderTakesPalettesLongHeadersAndPlacing) {
  Bytes palette(1024, 0);
  for (int i = 0; i < 256; ++i) palette[4 * i] = uint8_t(i), palette[4 * i + 2] = uint8_t(255 - i);
  Bytes rows;
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 5; ++x) rows.push_back(uint8_t(y * 10 + x));
    rows.resize(rows.size() + 3, 0);
  }
  canvas* c = read_bytes(kBmpReader, bmp_file(5, 5, 8, palette, rows, 124));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(pixel(c, 2, 4), 0xFFFD0002u) << "the first stored row is the bottom one";
  EXPECT_NEAR(c->resolution, 72.009f, 0.001f);

  // 4 bits, odd width: one nibble per row left over; 16 entries only, then the rows.
  Bytes small(palette.begin(), palette.begin() + 64);
  Bytes nibbles;
  for (int y = 0; y < 5; ++y) nibbles.insert(nibbles.end(), {0x12, 0x34, 0x5F, 0});
  c = read_bytes(kBmpReader, bmp_file(5, 5, 4, small, nibbles), true);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(pixel(c, 4, 0), 0x00FA0005u);
  EXPECT_EQ(pixel(c, 0, 0), 0x00FE0001u);
  EXPECT_TRUE(alerts->messages().empty());

  // The writer: a 3-pixel row takes 12 bytes with 3 pads; 72 pixels per inch is 2835 per metre.
  canvas* w = keep(make_canvas(2, 3, folder + "/three.bmp"));
  ASSERT_EQ(write_bmp_file(w, false), 0);
  Bytes b = file_bytes(folder + "/three.bmp");
  ASSERT_EQ(b.size(), 54u + 24u);
  EXPECT_EQ(b[38] | b[39] << 8, 2835);
  EXPECT_EQ(Bytes(b.begin() + 54 + 9, b.begin() + 54 + 12), (Bytes{0, 0, 0}));
}

// ---- PICT layout ----

TEST_F(RasterFormats, PictWriterLaysOutHeaderBandsAndCounts) {
  canvas* c = keep(make_canvas(300, 600, folder + "/big.pct"));
  c->resolution = 300.0f;
  ASSERT_EQ(write_pict_file(c, false), 0);
  Bytes b = file_bytes(folder + "/big.pct");
  EXPECT_EQ(be16_at(b, 514 + 4), 72u);
  EXPECT_EQ(be16_at(b, 514 + 6), 144u);
  EXPECT_EQ(be32_at(b, 532), 0x012C0000u);
  EXPECT_EQ(be16_at(b, 548 - 2), 600u) << "source rectangle right";
  EXPECT_EQ(be16_at(b, 564), 0x009Au);
  EXPECT_EQ(be16_at(b, 564 + 8 + 4), 109u) << "0x40000 / 2400 rows in the first band";
  EXPECT_EQ(be16_at(b, b.size() - 2), 0x00FFu);
  EXPECT_EQ(be16_at(b, 512), (b.size() - 512) & 0xFFFF);
  // Two further bands, each a direct-pixels record at an even position.
  int records = 0;
  for (size_t at = 564; at + 70 < b.size(); at += 2)
    if (be16_at(b, at) == 0x009A && be32_at(b, at + 2) == 0xFF && be16_at(b, at + 68) == 64) ++records;
  EXPECT_EQ(records, 3);

  // One pixel wide: unpacked rows of four bytes; 62 wide: one-byte counts.
  canvas* narrow = keep(make_canvas(3, 1, folder + "/narrow.pct"));
  ASSERT_EQ(write_pict_file(narrow, false), 0);
  EXPECT_EQ(file_bytes(folder + "/narrow.pct").size(), 564u + 70u + 3u * 4u + 2u);
  EXPECT_EQ(pict_band_rows(4095, 1000), 16);

  canvas* wide = keep(create_canvas(5, 4096, folder + "/wide.pct", 0, false));
  alerts->answer({1});
  EXPECT_EQ(write_pict_file(wide, false), 1);
  EXPECT_EQ(alerts->messages(), (std::vector<int16_t>{kPictTooWideAlert}));
}

// A frame side is a 16-bit count of points: a picture that would need more at its resolution is
// refused with the least resolution that fits, and a file there already is left as it was; at
// that resolution it is written with the whole frame.
TEST_F(RasterFormats, APictWhoseFrameWouldPassTheLargestSideIsRefusedAndLeavesTheFileThere) {
  const std::string path = folder + "/tall.pct";
  { std::ofstream(path, std::ios::binary) << "kept"; }
  canvas* tall = keep(make_canvas(2000, 3, path));  // 2000 rows at 4 dpi: 36,000 points
  tall->resolution = 4.0f;
  EXPECT_EQ(pict_least_resolution(2000), 5);
  alerts->answer({1});
  EXPECT_EQ(write_pict_file(tall, false), 1);
  ASSERT_EQ(alerts->message_texts().size(), 1u);
  EXPECT_NE(alerts->message_texts()[0].find("32,767 points"), std::string::npos) << alerts->message_texts()[0];
  EXPECT_NE(alerts->message_texts()[0].find("at least 5 pixels per inch"), std::string::npos) << alerts->message_texts()[0];
  EXPECT_EQ(file_bytes(path), (Bytes{'k', 'e', 'p', 't'}));
  // The same side as the width, and the least resolution itself: 28,800 points fit.
  canvas* wide = keep(make_canvas(3, 2000, folder + "/wide_low.pct"));
  wide->resolution = 4.0f;
  alerts->answer({1});
  EXPECT_EQ(write_pict_file(wide, false), 1);
  EXPECT_EQ(alerts->message_texts().size(), 2u);
  tall->resolution = 5.0f;
  ASSERT_EQ(write_pict_file(tall, false), 0);
  const Bytes b = file_bytes(path);
  EXPECT_EQ(be16_at(b, 514 + 4), 28800u);
  EXPECT_EQ(be16_at(b, 514 + 6), 43u);
  // The largest canvas side fits at 72 dpi; 1000 pixels need 3 (24,000 points; 2 gives 36,000).
  EXPECT_EQ(pict_least_resolution(32767), 72);
  EXPECT_EQ(pict_least_resolution(1000), 3);
}

// A picture a pixel wide or high at 150 dpi is less than half a point on that side.
TEST_F(RasterFormats, PictsOfOnePixelKeepAFrameAndOpenWholeEvenWithAnEmptyOne) {
  for (const auto& [w, h] : std::vector<std::pair<int16_t, int16_t>>{{1, 6}, {6, 1}, {1, 1}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const std::string path = folder + "/thin" + std::to_string(w) + "x" + std::to_string(h) + ".pct";
    canvas* c = keep(make_canvas(h, w, path, 77));
    c->resolution = 150.0f;
    ASSERT_EQ(write_pict_file(c, false), 0);
    Bytes b = file_bytes(path);
    EXPECT_EQ(be16_at(b, 514 + 4), h == 1 ? 1u : 3u) << "frame bottom";
    EXPECT_EQ(be16_at(b, 514 + 6), w == 1 ? 1u : 3u) << "frame right";
    // As such files were written before: the thin side's frame empty, the source rectangle whole.
    if (w == 1) b[514 + 7] = 0;
    if (h == 1) b[514 + 5] = 0;
    canvas* back = read_bytes(kPictReader, b);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->width, w);
    EXPECT_EQ(back->height, h);
    EXPECT_EQ(rgb_of(back), rgb_of(c));
  }
  // Without the extended header the frame is the size: one pixel wide opens, white where nothing
  // is drawn.
  Bytes frame_only(512 + 10, 0);
  frame_only[512 + 7] = 20;  // frame bottom
  frame_only[512 + 9] = 1;   // frame right
  frame_only.insert(frame_only.end(), {0x00, 0x11, 0x02, 0xFF, 0x00, 0xFF});
  canvas* thin = read_bytes(kPictReader, frame_only);
  ASSERT_NE(thin, nullptr);
  EXPECT_EQ(thin->width, 1);
  EXPECT_EQ(thin->height, 20);
  EXPECT_EQ(rgb_of(thin), std::vector<uint32_t>(20, kPictPaper));
  EXPECT_TRUE(alerts->messages().empty());
}

TEST_F(RasterFormats, PictRecordsConvertToFileOrderAndBack) {
  PictFileHead head{};
  head.header.h_res = 0x00480000;
  head.pixmap.row_bytes = 0x8010;
  PictFileHead copy = head;
  swap_pict_file_head(&copy);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&copy);
  EXPECT_EQ(bytes[offsetof(PictFileHead, header) + 20], 0x00);
  EXPECT_EQ(bytes[offsetof(PictFileHead, header) + 21], 0x48);
  EXPECT_EQ(bytes[52 + 6], 0x80);
  EXPECT_EQ(bytes[52], 0x00);
  EXPECT_EQ(bytes[53], 0x9A);
  swap_pict_file_head(&copy);
  EXPECT_EQ(std::memcmp(&copy, &head, sizeof head), 0);
}

TEST_F(RasterFormats, PictAlphaComesFromTheFirstChannelAndReadsBackAsAChannel) {
  canvas* plain = keep(make_canvas(20, 30, folder + "/plain.pct"));
  ASSERT_EQ(write_pict_file(plain, false), 0);
  canvas* back = read(kPictReader, folder + "/plain.pct");
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(list_head_empty(back->mask_channels)) << "no channel: the picture carries no alpha";

  canvas* c = keep(make_canvas(20, 30, folder + "/alpha.pct"));
  ChannelEntry* first = add_canvas_channel(c, nullptr);
  ChannelEntry* second = add_canvas_channel(c, nullptr);
  ASSERT_TRUE(first && second);
  std::vector<uint8_t> values(30);
  for (int16_t y = 0; y < 20; ++y) {
    for (int16_t x = 0; x < 30; ++x) values[x] = uint8_t(x * 8 + y);
    first->mask->mask_plane.database()->pb_put_mask_packed(y, 0, 30, values.data());
    std::fill(values.begin(), values.end(), uint8_t(77));
    second->mask->mask_plane.database()->pb_put_mask_packed(y, 0, 30, values.data());
  }
  ASSERT_EQ(write_pict_file(c, false), 0);
  back = read(kPictReader, folder + "/alpha.pct");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(rgb_of(back, 0xFFFFFFFF), rgb_of(c)) << "top bytes cleared";
  ASSERT_TRUE(canvas_has_single_channel(back));
  uint8_t read_back[30];
  reinterpret_cast<MaskChannel*>(back->mask_channels.next)->mask_plane.database()->pb_get_mask_packed(5, 0, 30, read_back, false);
  EXPECT_EQ(read_back[3], 29);
  EXPECT_EQ(read_back[29], 237);
  EXPECT_TRUE(alerts->messages().empty());
}

TEST_F(RasterFormats, ACutPictOpensWithTheBandsItHoldsAndWhiteElsewhere) {
  // 16 rows a band at this width: the file is cut inside the second band's pixels.
  canvas* c = keep(make_canvas(40, 4000, folder + "/cut.pct"));
  ASSERT_EQ(write_pict_file(c, false), 0);
  Bytes b = file_bytes(folder + "/cut.pct");
  size_t second = 0;
  for (size_t at = 634; at + 70 < b.size() && !second; at += 2)
    if (be16_at(b, at) == 0x009A && be32_at(b, at + 2) == 0xFF && be16_at(b, at + 68) == 64) second = at;
  ASSERT_NE(second, 0u);
  b.resize(second + 70 + 5000);
  canvas* part = read_bytes(kPictReader, b);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(pixel(part, 100, 15), pixel(c, 100, 15) & 0x00FFFFFF);
  EXPECT_EQ(pixel(part, 100, 16), kPictPaper);
  EXPECT_EQ(pixel(part, 3999, 39), kPictPaper);
  EXPECT_TRUE(alerts->messages().empty());
}

// ---- Damaged files ----

struct Damaged {
  const char* name;
  Reader read;
  std::function<Bytes()> file;
  int16_t alert;
};

class DamagedFiles : public RasterFormats, public ::testing::WithParamInterface<Damaged> {};

TEST_P(DamagedFiles, AreRefusedWithTheReadersAlert) {
  const Damaged& d = GetParam();
  alerts->answer({1, 1});
  EXPECT_EQ(read_bytes(d.read, d.file()), nullptr);
  EXPECT_EQ(alerts->messages(), (std::vector<int16_t>{d.alert}));
  EXPECT_TRUE(made.empty());
}

Bytes tga_rows(Bytes header, size_t bytes) {
  header.resize(header.size() + bytes, 0x11);
  return header;
}
Bytes bmp24(int32_t w, int32_t h, size_t rows_bytes) { return bmp_file(w, h, 24, {}, Bytes(rows_bytes, 0x22)); }

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFiles,
    ::testing::Values(
        Damaged{"TgaShortHeader", kTgaReader, [] { return Bytes(10, 0); }, kTgaBadFileAlert},
        Damaged{"TgaNoRows", kTgaReader, [] { return tga_rows(tga_header(2, 5, 0, 24), 60); }, kTgaBadFileAlert},
        Damaged{"TgaNegativeWidth", kTgaReader, [] { return tga_rows(tga_header(2, -5, 5, 24), 75); }, kTgaBadFileAlert},
        Damaged{"TgaTypeTwelve", kTgaReader, [] { return tga_rows(tga_header(12, 5, 5, 24), 75); }, kTgaBadFileAlert},
        Damaged{"TgaMapTooLong", kTgaReader, [] { return tga_header(1, 5, 5, 8, 0, 2049, 24); }, kTgaBadFileAlert},
        Damaged{"TgaMappedWithoutMap", kTgaReader, [] { return tga_rows(tga_header(1, 5, 5, 8), 25); }, kTgaBadFileAlert},
        Damaged{"TgaOddDepth", kTgaReader, [] { return tga_rows(tga_header(3, 5, 5, 16), 50); }, kTgaBadFileAlert},
        Damaged{"TgaRowsCut", kTgaReader, [] { return tga_rows(tga_header(2, 5, 5, 24), 74); }, kTgaBadFileAlert},
        Damaged{"TgaMapCut", kTgaReader, [] { return tga_rows(tga_header(1, 5, 5, 8, 0, 256, 24), 100); },
                kTgaBadFileAlert},
        Damaged{"TgaRunsEndEarly", kTgaReader,
                [] {
                  Bytes b = tga_header(10, 5, 5, 24);
                  for (int k = 0; k < 3; ++k) b.insert(b.end(), {0x84, 1, 2, 3});
                  b.push_back(0x7F);  // 128 literal pixels promised, none given
                  return b;
                },
                kTgaBadFileAlert},
        Damaged{"BmpNotBm", kBmpReader, [] { Bytes b = bmp24(5, 5, 80); b[0] = 'X'; return b; }, kBmpBadFileAlert},
        Damaged{"BmpTopDown", kBmpReader, [] { return bmp24(5, -5, 80); }, kBmpBadFileAlert},
        Damaged{"BmpNoColumns", kBmpReader, [] { return bmp24(0, 5, 80); }, kBmpBadFileAlert},
        Damaged{"BmpWidthBeyondSixteenBits", kBmpReader, [] { return bmp24(0x10005, 5, 80); }, kBmpBadFileAlert},
        Damaged{"BmpWiderThanADocument", kBmpReader, [] { return bmp24(kMaxCanvasSide + 1, 5, 5 * 49152); },
                kImageTooLargeAlert},
        Damaged{"TgaHigherThanADocument", kTgaReader,
                [] { return tga_rows(tga_header(2, 2, kMaxCanvasSide + 1, 24), 6 * (kMaxCanvasSide + 1)); },
                kImageTooLargeAlert},
        Damaged{"BmpRowsCut", kBmpReader, [] { return bmp24(5, 5, 79); }, kBmpBadFileAlert},
        Damaged{"BmpHeaderCut", kBmpReader, [] { Bytes b = bmp24(5, 5, 80); b.resize(40); return b; }, kBmpBadFileAlert},
        Damaged{"BmpDataOffsetBeyondEnd", kBmpReader,
                [] { Bytes b = bmp24(5, 5, 80); b[12] = 0x7F; return b; }, kBmpBadFileAlert},
        Damaged{"BmpCompressed", kBmpReader, [] { return bmp_file(5, 5, 8, Bytes(1024), Bytes(40), 40, 1); },
                kBmpUnsupportedAlert},
        Damaged{"BmpThirtyTwoBits", kBmpReader, [] { return bmp_file(5, 5, 32, {}, Bytes(100)); }, kBmpUnsupportedAlert},
        Damaged{"PcxNotTen", kPcxReader, [] { Bytes b = pcx_header(5, 8, 3, 5, 5, 6); b[0] = 9; return b; },
                kPcxBadFileAlert},
        Damaged{"PcxBottomAboveTop", kPcxReader, [] { return pcx_header(5, 8, 3, 5, 0, 6); }, kPcxBadFileAlert},
        Damaged{"PcxNinePlanes", kPcxReader, [] { return pcx_header(5, 1, 9, 5, 5, 2); }, kPcxBadFileAlert},
        Damaged{"PcxFourBitsOnePlane", kPcxReader, [] { return tga_rows(pcx_header(5, 4, 1, 5, 5, 4), 40); },
                kPcxBadFileAlert},
        Damaged{"PcxLinesTooShortForTheWidth", kPcxReader, [] { return tga_rows(pcx_header(5, 8, 1, 9, 5, 4), 40); },
                kPcxBadFileAlert},
        Damaged{"PcxRowsCut", kPcxReader,
                [] {
                  Bytes b = pcx_header(5, 8, 3, 5, 5, 6);
                  for (int k = 0; k < 4; ++k) b.insert(b.end(), {0xD2, 1});
                  return b;
                },
                kPcxBadFileAlert},
        Damaged{"PictNoColumns", kPictReader,
                [] {
                  Bytes b(512 + 10, 0);
                  b[512 + 7] = 20;  // frame bottom; the right stays 0
                  b.insert(b.end(), {0x00, 0x11, 0x02, 0xFF, 0x00, 0xFF});
                  return b;
                },
                kOutOfMemoryAlert},
        Damaged{"PictShorterThanItsHeader", kPictReader, [] { return Bytes(300, 0); },
                kOutOfMemoryAlert}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Every foreign reader against mutations of files its own writer made: a byte set at random or
// to 0xFF, a bit flipped, the file cut. Each read gives a document or shows its alert; none may
// crash or read past what the file holds.
TEST_F(RasterFormats, EveryForeignReaderOpensOrRefusesMutatedFilesOfItsWriter) {
  for (const auto& [code, extension] : std::vector<std::pair<int16_t, std::string>>{{kDocFileBmp, ".bmp"},
                                                                                    {kDocFilePcx, ".pcx"},
                                                                                    {kDocFileTga, ".tga"},
                                                                                    {kDocFilePict, ".pct"},
                                                                                    {kDocFilePng, ".png"},
                                                                                    {kDocFileJpeg, ".jpg"}}) {
    SCOPED_TRACE(extension);
    const std::string path = folder + "/seed" + extension;
    canvas* c = keep(make_canvas(9, 13, path, uint32_t(code) * 7919));
    ASSERT_EQ(write_foreign_document(code, c, 0, false, false, "seed" + extension), 0);
    const Bytes seed = file_bytes(path);
    ASSERT_FALSE(seed.empty());
    std::mt19937 random(20261231u + uint32_t(code));
    int opened = 0;
    for (int i = 0; i < 150; ++i) {
      Bytes file = seed;
      testkit::mutate_bytes(file, random);
      SCOPED_TRACE("mutation " + std::to_string(i));
      tbxtest_clear_answers();
      alerts->clear();
      plat::message_box_answers().clear();
      for (int k = 0; k < 8; ++k) {
        alerts->answer({1});
        plat::message_box_answers().push(IDOK);
      }
      const std::string damaged = put_file("damaged" + extension, file);
      std::ifstream in(damaged, std::ios::binary);
      canvas* back = keep(read_foreign_document(code, in, damaged, false, 0, 0, false, true));
      if (back) {
        ++opened;
        EXPECT_GT(back->width, 0);
        EXPECT_GT(back->height, 0);
      } else {
        // The JPEG reader tells its codec's message in a message box, the others in an alert.
        EXPECT_FALSE(alerts->shown().empty() && plat::message_box_answers().shown().empty());
      }
    }
    EXPECT_GT(opened, 0);
  }
  tbxtest_clear_answers();
  plat::message_box_answers().clear();
}

}  // namespace
