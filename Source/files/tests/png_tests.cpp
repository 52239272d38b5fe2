// PNG documents: files of every colour type made with libpng read into the canvas or a layer as
// the format's rules say, documents written and read back (alpha, resolution, profile), the
// size probe, and cut or damaged files that open with what they hold or end in the open's alert.
#include <gtest/gtest.h>

#include <png.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "color/CMDocument.h"
#include "color/ICMProfile.h"
#include "color/cm_settings.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/layer.h"
#include "document/tree/canvas_creation.h"
#include "files/doc_file_types.h"
#include "files/formats/raster/raster_file_frame.h"
#include "files/formats/foreign_formats.h"
#include "files/formats/png/png_files.h"
#include "files/open_flow.h"
#include "files/save_flow.h"
#include "files_fixture.h"
#include "QZStringUTF8.h"
#include "desktop.h"
#include "tbx_dialog_answers.h"
#include "tbx_stdfile.h"

namespace {

using Bytes = std::vector<uint8_t>;

// What a file made by hand holds: its header, packed rows as the format stores them, and the
// optional chunks the reader looks at.
struct PngSpec {
  uint32_t width = 1, height = 1;
  int depth = 8, colour_type = PNG_COLOR_TYPE_RGB;
  bool interlaced = false;
  std::vector<Bytes> rows;
  std::vector<png_color> palette;
  Bytes trans_alpha;
  int trans_grey = -1;
  uint32_t per_metre = 0;
  Bytes profile;
};

void append_bytes(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

Bytes encode(const PngSpec& s) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, append_bytes, nullptr);
  png_set_IHDR(png, info, s.width, s.height, s.depth, s.colour_type,
               s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!s.palette.empty()) png_set_PLTE(png, info, s.palette.data(), int(s.palette.size()));
  png_color_16 grey{};
  if (s.trans_grey >= 0) grey.gray = png_uint_16(s.trans_grey);
  if (!s.trans_alpha.empty() || s.trans_grey >= 0)
    png_set_tRNS(png, info, s.trans_alpha.empty() ? nullptr : s.trans_alpha.data(), int(s.trans_alpha.size()),
                 s.trans_grey >= 0 ? &grey : nullptr);
  if (s.per_metre) png_set_pHYs(png, info, s.per_metre, s.per_metre, PNG_RESOLUTION_METER);
  if (!s.profile.empty())
    png_set_iCCP(png, info, "test", PNG_COMPRESSION_TYPE_BASE, s.profile.data(), png_uint_32(s.profile.size()));
  png_write_info(png, info);
  std::vector<png_bytep> rows;
  for (const Bytes& r : s.rows) rows.push_back(const_cast<png_bytep>(r.data()));
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// The profile a new document carries, which libpng accepts as a valid RGB profile.
Bytes document_profile(canvas* c) {
  Bytes p(c->colour_document->GetProfileData(nullptr, 0));
  if (!p.empty()) c->colour_document->GetProfileData(p.data(), uint32_t(p.size()));
  return p;
}

// The chunks of a file in order (type, data).
std::vector<std::pair<std::string, Bytes>> chunks_of(const Bytes& file) {
  std::vector<std::pair<std::string, Bytes>> out;
  for (size_t at = 8; at + 12 <= file.size();) {
    const uint32_t n = uint32_t(file[at]) << 24 | uint32_t(file[at + 1]) << 16 | uint32_t(file[at + 2]) << 8 | file[at + 3];
    if (at + 12 + n > file.size()) break;
    out.emplace_back(std::string(file.begin() + long(at) + 4, file.begin() + long(at) + 8),
                     Bytes(file.begin() + long(at) + 8, file.begin() + long(at) + 8 + n));
    at += 12 + n;
  }
  return out;
}

class PngFiles : public filestest::DocumentFilesTest {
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
  Bytes file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  canvas* read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return keep(png_read_document(in, TQZStringUTF8(path), false, false, 0, 0));
  }
  canvas* read_spec(const PngSpec& s) { return read(put_file("input.png", encode(s))); }
  static layer* only_layer(canvas* c) {
    cruiser* child = c->first_child();
    return child ? dynamic_cast<layer*>(child) : nullptr;
  }
  std::vector<canvas*> made;
};

TEST_F(PngFiles, GreyAndPaletteImagesReadIntoTheCanvasOrALayerByTheirTransparency) {
  // One bit grey: black and white, opaque, in the canvas.
  PngSpec bw;
  bw.width = 10, bw.height = 1, bw.depth = 1, bw.colour_type = PNG_COLOR_TYPE_GRAY;
  bw.rows = {{0b10100000, 0b01000000}};
  canvas* c = read_spec(bw);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(only_layer(c), nullptr);
  EXPECT_EQ(pixels_of(c), (std::vector<uint32_t>{0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFF000000,
                                                 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFFFFFFFF}));
  EXPECT_FALSE(c->flags & kTransparentFileCanvasFlag);

  // Two bit grey with a transparent grey of 1: into a layer; 1 is clear, 3 white, 2 grey.
  PngSpec keyed;
  keyed.width = 4, keyed.depth = 2, keyed.colour_type = PNG_COLOR_TYPE_GRAY, keyed.trans_grey = 1;
  keyed.rows = {{0b01111000}};  // 1, 3, 2, 0
  c = read_spec(keyed);
  ASSERT_NE(c, nullptr);
  layer* l = only_layer(c);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(pixels_of(l), (std::vector<uint32_t>{0xFF000000, 0x00FFFFFF, 0x00AAAAAA, 0x00000000}));

  // A palette with transparency is laid over white into the canvas, with no layer.
  PngSpec pal;
  pal.width = 3, pal.depth = 4, pal.colour_type = PNG_COLOR_TYPE_PALETTE;
  pal.palette = {{255, 0, 0}, {0, 0, 255}, {10, 20, 30}};
  pal.trans_alpha = {128, 0};
  pal.rows = {{0x01, 0x20}};  // 0, 1, 2
  c = read_spec(pal);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(only_layer(c), nullptr);
  EXPECT_EQ(pixels_of(c), (std::vector<uint32_t>{0xFFFF7F7F, 0xFFFFFFFF, 0xFF0A141E}));

  // Grey with alpha: a layer whose mask byte is 255 minus alpha; 16-bit samples keep their high byte.
  PngSpec ga;
  ga.width = 2, ga.depth = 16, ga.colour_type = PNG_COLOR_TYPE_GRAY_ALPHA;
  ga.rows = {{0x40, 0x11, 0xFF, 0x22, 0xC0, 0x33, 0x10, 0x44}};
  c = read_spec(ga);
  ASSERT_NE(c, nullptr);
  ASSERT_NE(only_layer(c), nullptr);
  EXPECT_TRUE(c->flags & kTransparentFileCanvasFlag);
  EXPECT_EQ(pixels_of(only_layer(c)), (std::vector<uint32_t>{0x00404040, 0xEFC0C0C0}));
}

TEST_F(PngFiles, ColourImagesKeepHighBytesAlphaAndInterlacedRows) {
  // 16-bit RGB: the high bytes, opaque, in the canvas; pHYs 2835 per metre is 72.009 dpi.
  PngSpec deep;
  deep.width = 2, deep.depth = 16, deep.per_metre = 2835;
  deep.rows = {{0x12, 0x99, 0x34, 0x99, 0x56, 0x99, 0xAB, 0, 0xCD, 0, 0xEF, 0}};
  canvas* c = read_spec(deep);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(only_layer(c), nullptr);
  EXPECT_EQ(pixels_of(c), (std::vector<uint32_t>{0xFF123456, 0xFFABCDEF}));
  EXPECT_NEAR(c->resolution, 72.009f, 0.001f);

  // RGBA, interlaced, 9 x 9 so that every pass has rows: a layer with 255 - alpha on top.
  PngSpec rgba;
  rgba.width = 9, rgba.height = 9, rgba.colour_type = PNG_COLOR_TYPE_RGB_ALPHA, rgba.interlaced = true;
  std::vector<uint32_t> want;
  for (uint32_t y = 0; y < 9; ++y) {
    Bytes row;
    for (uint32_t x = 0; x < 9; ++x) {
      const uint8_t r = uint8_t(x * 20), g = uint8_t(y * 25), b = uint8_t(x + y), a = uint8_t(x * 30 + y);
      row.insert(row.end(), {r, g, b, a});
      want.push_back(uint32_t(255 - a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b);
    }
    rgba.rows.push_back(row);
  }
  c = read_spec(rgba);
  ASSERT_NE(c, nullptr);
  ASSERT_NE(only_layer(c), nullptr);
  EXPECT_TRUE(c->flags & kTransparentFileCanvasFlag);
  EXPECT_EQ(pixels_of(only_layer(c)), want);
  EXPECT_FLOAT_EQ(c->resolution, 72.0f);

  int16_t h = 0, w = 0;
  std::ifstream in(folder + "/input.png", std::ios::binary);
  png_probe_size(in, &h, &w);
  EXPECT_EQ(h, 9);
  EXPECT_EQ(w, 9);
}

TEST_F(PngFiles, DocumentsWriteRgbaWithResolutionAndProfileAndReadBack) {
  const std::string path = folder + "/doc.png";
  canvas* c = keep(make_canvas(5, 7, path, 3));
  c->resolution = 300.0f;
  ASSERT_EQ(png_write_document(c, true, 0), 0);
  const Bytes file = file_bytes(path);
  std::vector<std::string> order;
  Bytes ihdr, phys, iccp;
  for (const auto& [type, data] : chunks_of(file)) {
    if (order.empty() || order.back() != type) order.push_back(type);
    if (type == "IHDR") ihdr = data;
    if (type == "pHYs") phys = data;
    if (type == "iCCP") iccp = data;
  }
  // libpng puts the profile before the resolution.
  EXPECT_EQ(order, (std::vector<std::string>{"IHDR", "iCCP", "pHYs", "IDAT", "IEND"}));
  ASSERT_EQ(ihdr.size(), 13u);
  EXPECT_EQ(ihdr[8], 8);   // depth
  EXPECT_EQ(ihdr[9], 6);   // RGB with alpha
  EXPECT_EQ(ihdr[12], 0);  // not interlaced
  // 300 / 0.0254 = 11811.02, truncated, metres.
  EXPECT_EQ(phys, (Bytes{0, 0, 0x2E, 0x23, 0, 0, 0x2E, 0x23, 1}));
  EXPECT_EQ(std::string(iccp.begin(), iccp.begin() + 12), std::string("ICC profile\0", 12));

  // The canvas was not read from a transparent file, so alpha is not honoured: the rows are
  // opaque. Every file with an alpha channel reads into a layer, here an opaque one.
  canvas* back = read(path);
  ASSERT_NE(back, nullptr);
  ASSERT_NE(only_layer(back), nullptr);
  std::vector<uint32_t> want = pixels_of(c);
  for (uint32_t& v : want) v &= 0x00FFFFFF;
  EXPECT_EQ(pixels_of(only_layer(back)), want);
  EXPECT_NEAR(back->resolution, 300.0f, 0.01f);
  EXPECT_EQ(document_profile(back), document_profile(c));

  // A document without a profile writes no iCCP chunk.
  c->colour_document->EmbedProfile() = 0;
  ASSERT_EQ(png_write_document(c, false, 0), 0);
  for (const auto& [type, data] : chunks_of(file_bytes(path))) EXPECT_NE(type, "iCCP");
}

// A save that libpng gives up on says so and leaves the earlier file as it was: here the embedded
// profile names a rendering intent outside what libpng accepts.
TEST_F(PngFiles, AWriteThatLibpngRefusesIsToldAndKeepsTheEarlierFile) {
  const std::string path = folder + "/refused.png";
  canvas* c = keep(make_canvas(4, 3, path, 2));
  ASSERT_EQ(png_write_document(c, false, 0), 0);
  const Bytes earlier = file_bytes(path);
  ASSERT_FALSE(earlier.empty());
  Bytes odd = document_profile(c);
  ASSERT_GT(odd.size(), 68u);
  std::fill_n(odd.begin() + 64, 4, 0xFF);
  c->colour_document->AssignProfileData(odd.data(), uint32_t(odd.size()));
  ASSERT_EQ(document_profile(c), odd);
  alerts->clear();
  alerts->answer({1});
  EXPECT_EQ(png_write_document(c, false, 0), 1);
  EXPECT_EQ(alerts->messages(), (std::vector<int16_t>{kWriteFailedMessage}));
  EXPECT_EQ(file_bytes(path), earlier);
}

// The save dialog's embed-profile box names the profile the file would carry: the document's own,
// or, for a document without one, the default RGB profile it is shown in, unticked.
TEST_F(PngFiles, TheEmbedProfileBoxNamesTheDocumentsProfileOrTheDefaultOne) {
  canvas* c = keep(make_canvas(4, 4, folder + "/named.png"));
  ASSERT_NE(c, nullptr);
  ICMProfile* fallback = default_rgb_profile();
  ASSERT_NE(fallback, nullptr);
  ASSERT_FALSE(fallback->description.empty());
  CMDocument* cm = c->colour_document;
  cm->EmbedProfile() = 1;
  prepare_embed_profile_choice(c);
  EXPECT_EQ(save_options().embed_profile_label, L"Embed colour profile: " + cm->GetProfile()->description);
  EXPECT_EQ(save_options().embed_profile_option, 1);

  cm->SetNoProfile(true);
  prepare_embed_profile_choice(c);
  EXPECT_EQ(save_options().embed_profile_label, L"Embed colour profile: " + fallback->description);
  EXPECT_EQ(save_options().embed_profile_option, 0);
}

// Ticking the embed-profile box of a document without a profile of its own saves the profile
// the box names, the one the document is shown in; left unticked, the file carries none.
TEST_F(PngFiles, TickingTheEmbedProfileBoxOfADocumentWithoutAProfileEmbedsTheOneItNames) {
  plat::test::Desktop desktop;
  const int16_t png_index = export_type_index(kDocFilePng);
  ASSERT_GE(png_index, 0);
  for (const bool ticked : {false, true}) {
    SCOPED_TRACE(ticked);
    const std::string path = folder + (ticked ? "/ticked.png" : "/unticked.png");
    canvas* c = keep(make_canvas(4, 4, folder + "/untitled.rif"));
    ASSERT_NE(c, nullptr);
    c->colour_document->SetNoProfile(true);
    tbxtest_push_file_answer(kTbxFileDialogTypeControl, std::to_string(png_index).c_str());
    if (ticked) tbxtest_push_answer(1045);
    tbxtest_push_file_answer(1, path.c_str());
    ASSERT_TRUE(save_as_interactive(c));
    EXPECT_EQ(tbxtest_pending_answers(), 0u);
    bool has_profile = false;
    for (const auto& chunk : chunks_of(file_bytes(path))) has_profile |= chunk.first == "iCCP";
    EXPECT_EQ(has_profile, ticked);
    if (ticked) {
      canvas* back = read(path);
      ASSERT_NE(back, nullptr);
      ASSERT_NE(back->colour_document->embedded_profile(), nullptr);
      EXPECT_EQ(back->colour_document->embedded_profile()->description, default_rgb_profile()->description);
    }
    tbxtest_clear_answers();
  }
}

TEST_F(PngFiles, ATransparentFileSavedWithAlphaKeepsItsTransparency) {
  PngSpec rgba;
  rgba.width = 3, rgba.colour_type = PNG_COLOR_TYPE_RGB_ALPHA;
  rgba.rows = {{10, 20, 30, 255, 40, 50, 60, 0, 70, 80, 90, 128}};
  canvas* c = read_spec(rgba);
  ASSERT_NE(c, nullptr);
  const std::string path = folder + "/again.png";
  c->file_name = "again.png";
  c->folder = folder + "/";
  ASSERT_EQ(png_write_document(c, true, 0), 0);
  canvas* back = read(path);
  ASSERT_NE(back, nullptr);
  ASSERT_NE(only_layer(back), nullptr);
  const std::vector<uint32_t> px = pixels_of(only_layer(back));
  ASSERT_EQ(px.size(), 3u);
  EXPECT_EQ(px[0], 0x000A141Eu);
  EXPECT_EQ(px[1] >> 24, 0xFFu);  // clear stays clear
  // Partly covered stays partly covered (the composite lays the layer over the paper).
  EXPECT_GT(px[2] >> 24, 0u);
  EXPECT_LT(px[2] >> 24, 0xFFu);
}

TEST_F(PngFiles, CutAndDamagedFilesOpenWithWhatTheyHoldOrEndInTheAlert) {
  // Noise that does not compress, so that the image data spans many chunks.
  PngSpec big;
  big.width = 200, big.height = 200, big.colour_type = PNG_COLOR_TYPE_RGB;
  uint32_t noise = 12345;
  for (uint32_t y = 0; y < 200; ++y) {
    Bytes row;
    for (uint32_t x = 0; x < 200; ++x) {
      noise = noise * 1103515245u + 12345u;
      row.insert(row.end(), {uint8_t(x * 4), uint8_t(y * 4), uint8_t(noise >> 16)});
    }
    big.rows.push_back(row);
  }
  const Bytes whole = encode(big);
  // Cut in the middle of the image data: the first row is there, the last is white paper, and
  // the user is told that a part of the file could not be read.
  const Bytes cut(whole.begin(), whole.begin() + long(whole.size() / 2));
  alerts->clear();
  alerts->answer({1});
  canvas* c = read(put_file("cut.png", cut));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(alerts->messages(), (std::vector<int16_t>{17}));
  ASSERT_EQ(c->width, 200);
  const std::vector<uint32_t> px = pixels_of(c);
  EXPECT_EQ(px[1] & 0xFFFFFF00u, 0xFF040000u);
  EXPECT_EQ(px.back(), 0xFFFFFFFFu);

  // Not a PNG, a header cut short, a header with a bad checksum: nothing opens, the open flow
  // shows why, and the current document is untouched.
  canvas* current = keep(make_canvas(4, 4, folder + "/current.png", 9));
  current_canvas = current;
  const std::vector<uint32_t> before = pixels_of(current);
  Bytes bad_crc = whole;
  bad_crc[29] ^= 0xFF;
  for (const Bytes& damaged : {Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0}, Bytes(whole.begin(), whole.begin() + 20), bad_crc}) {
    alerts->clear();
    alerts->answer({1});
    const std::string path = put_file("damaged.png", damaged);
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(keep(read_foreign_document(kDocFilePng, in, path, false, 0, 0, false, true)), nullptr);
    EXPECT_EQ(alerts->messages(), (std::vector<int16_t>{19}));
    int16_t h = -1, w = -1;
    std::istringstream probe(std::string(damaged.begin(), damaged.end()));
    png_probe_size(probe, &h, &w);
    EXPECT_EQ(h, -1);
    EXPECT_EQ(w, -1);
  }
  EXPECT_EQ(pixels_of(current), before);
}

// A picture wider or higher than a document can be is refused with the largest side a document
// can have, not as a file that cannot be read.
TEST_F(PngFiles, APictureLargerThanADocumentIsRefusedWithItsSize) {
  for (const auto& [width, height] : std::vector<std::pair<uint32_t, uint32_t>>{{kMaxCanvasSide + 1u, 2}, {2, 70000}}) {
    SCOPED_TRACE(width);
    PngSpec large;
    large.width = width, large.height = height, large.colour_type = PNG_COLOR_TYPE_GRAY;
    large.rows.assign(height, Bytes(width, 0x80));
    alerts->clear();
    alerts->answer({1});
    const std::string path = put_file("large.png", encode(large));
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(keep(read_foreign_document(kDocFilePng, in, path, false, 0, 0, false, true)), nullptr);
    EXPECT_EQ(alerts->messages(), (std::vector<int16_t>{kImageTooLargeAlert}));
    ASSERT_EQ(alerts->message_texts().size(), 1u);
    EXPECT_NE(alerts->message_texts()[0].find("at most " + std::to_string(kMaxCanvasSide) + " pixels"), std::string::npos);
  }
}

TEST_F(PngFiles, TheSaveDispatchWritesAFileTheOpenFlowReads) {
  const std::string path = folder + "/flow.png";
  canvas* c = keep(make_canvas(6, 5, path, 4));
  ASSERT_EQ(write_foreign_document(kDocFilePng, c, 0, false, false, "flow.png"), 0);
  canvas* back = nullptr;
  int16_t code = 0;
  ASSERT_TRUE(open_path_by_type(path, OpenRequest{}, &back, &code));
  keep(back);
  EXPECT_EQ(code, kDocFilePng);
  ASSERT_NE(only_layer(back), nullptr);
  std::vector<uint32_t> want = pixels_of(c);
  for (uint32_t& v : want) v &= 0x00FFFFFF;
  EXPECT_EQ(pixels_of(only_layer(back)), want);
  // The canvas under it is hidden: the picture's layer is the one a stroke goes to.
  EXPECT_TRUE(back->flags & kTransparentFileCanvasFlag);
  EXPECT_EQ(back->current_layer, only_layer(back));
  EXPECT_TRUE(alerts->messages().empty());
}

}  // namespace
