// The layered PSD documents: the row packer and the blend keys, a document written and read back
// with its layers, group, mask, blend methods, opacity, channels and guides, files that other
// programs lay out differently, and damaged or lying files, which must give the reader's message
// and never a read or write outside the file or the program's buffers.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "color/CMDocument.h"
#include "color/ICMProfile.h"
#include "colour_profiles.h"
#include "composite_methods.h"
#include "document/layers/current_layer.h"
#include "document/layers/composited_rows.h"
#include "document/tree/GuideSet.h"
#include "document/tree/LayerMask.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/document_globals.h"
#include "document/tree/shape.h"
#include "files/doc_file_types.h"
#include "files/file_commands.h"
#include "files/formats/foreign_formats.h"
#include "document/tree/canvas_creation.h"
#include "files/formats/raster/raster_file_frame.h"
#include "files/formats/psd/psd_reader.h"
#include "files/formats/psd/psd_records.h"
#include "files/formats/psd/psd_writer.h"
#include "files/tests/files_fixture.h"
#include "prefs/recent_files.h"
#include "QZCharset.h"
#include "selection/frisket.h"
#include "shapes/ShapeControlPoint.h"
#include "selection/layer_masks.h"
#include "app/values/circular_lists.h"
#include "document/tree/cruiser_kind.h"
#include "selection/mask_channels.h"
#include "tbx_dialog.h"
#include "tbx_dialog_answers.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "tbx_prim_pack.h"
#include "user_answers.h"
#include "win32_user.h"
#include "view/Guide.h"
#include "view/guides.h"

namespace {

using filestest::DocumentFilesTest;

// Packs one row in a buffer of the worst-case size, plus one byte so that even an empty row has
// storage behind data(). The count starts at -1, so an encoder that fails without setting it makes
// the resize throw instead of passing off an empty result as packed data.
std::vector<uint8_t> packed(const std::vector<uint8_t>& in) {
  std::vector<uint8_t> out(static_cast<size_t>(packbits_bound(static_cast<int32_t>(in.size()))) + 1);
  int32_t n = -1;
  EXPECT_TRUE(packbits_encode(in.data(), out.data(), static_cast<int32_t>(in.size()), &n));
  out.resize(static_cast<size_t>(n));
  return out;
}

std::vector<uint8_t> bytes_of(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// A packet starts with a signed count byte. From 0 up it means count + 1 literal bytes follow;
// below 0 it means the next byte repeats 1 - count times. So 300 equal bytes go out as 128 + 128 +
// 44: 0x81 is -127, giving 128 copies, and 0xD5 is -43, giving 44.
TEST(PsdRecords, RowsPackIntoTheFormatsPackets) {
  const std::vector<uint8_t> run300(300, 'b');
  std::vector<uint8_t> distinct(200);
  for (int i = 0; i < 200; ++i) distinct[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  struct Case {
    std::vector<uint8_t> in;
    std::vector<uint8_t> out;
  };
  // The cases sit on the edges of the packing. Two equal bytes left over after a full run go out
  // as literals (0x01, b, b), while three make a run (0xFE is -2, three copies). A pair after a
  // literal starts a new literal packet, which is why "abbc" splits into a and bbc.
  const Case cases[] = {
      {run300, {0x81, 'b', 0x81, 'b', 0xD5, 'b'}},
      {std::vector<uint8_t>(129, 'b'), {0x81, 'b', 0x00, 'b'}},
      {std::vector<uint8_t>(130, 'b'), {0x81, 'b', 0x01, 'b', 'b'}},
      {bytes_of("aab"), {0x02, 'a', 'a', 'b'}},
      {bytes_of("aaab"), {0xFE, 'a', 0x00, 'b'}},
      {bytes_of("abbc"), {0x00, 'a', 0x02, 'b', 'b', 'c'}},
  };
  for (const Case& c : cases) EXPECT_EQ(packed(c.in), c.out) << c.in.size();
  const std::vector<uint8_t> d = packed(distinct);
  // 200 different bytes need two literal packets, 128 bytes and then 72, so two count bytes are
  // added. The first count is 127 (0x7F) and the second, at index 1 + 128 = 129, is 71 (0x47).
  ASSERT_EQ(d.size(), 2u + 200u);
  EXPECT_EQ(d[0], 0x7F);
  EXPECT_EQ(d[129], 0x47);
  uint8_t out[8];
  int32_t n = 0;
  // A null source and a null place for the packed length must each be refused with false rather
  // than dereferenced.
  EXPECT_FALSE(packbits_encode(nullptr, out, 3, &n));
  EXPECT_FALSE(packbits_encode(out, out, 3, nullptr));
}

// Packs random rows and unpacks them again. The fixed seed makes each run try the same rows, so a
// failing round can be repeated.
TEST(PsdRecords, PackedRowsUnpackToTheRowWithinTheWorstCase) {
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    // Lengths from 1 to 700 lie on both sides of the 128-byte packet limit. An alphabet of one to
    // four values mixes long runs, short pairs and literals within a row; with values from the
    // full byte range runs would hardly occur.
    std::vector<uint8_t> row(1 + random() % 700);
    const int alphabet = 1 + static_cast<int>(random() % 4);
    for (uint8_t& b : row) b = static_cast<uint8_t>(random() % alphabet);
    const std::vector<uint8_t> p = packed(row);
    EXPECT_LE(static_cast<int32_t>(p.size()), packbits_bound(static_cast<int32_t>(row.size())));
    std::vector<uint8_t> back(row.size());
    // The unpacker takes the addresses of both pointers, so it gets copies to work on and the
    // vectors' own storage is left alone for the comparison.
    const uint8_t* src = p.data();
    uint8_t* dst = back.data();
    ASSERT_TRUE(tbx_unpack_bits(&src, static_cast<int32_t>(p.size()), &dst, static_cast<int16_t>(row.size())));
    EXPECT_EQ(back, row);
  }
}

// Mapping a method to a key and back need not return the same number. Method 1 goes out as "dark"
// and comes back as 17, or with the flag set goes out as "mul " and comes back as 11. Key 0 means
// the method has none, and -1 means the key names no method.
TEST(PsdRecords, BlendKeysAndRecordOrder) {
  EXPECT_EQ(psd_blend_key_for_method(1, false), fourcc("dark"));
  EXPECT_EQ(psd_method_for_blend_key(fourcc("dark")), 17);
  EXPECT_EQ(psd_blend_key_for_method(1, true), fourcc("mul "));
  EXPECT_EQ(psd_method_for_blend_key(fourcc("mul ")), 11);
  EXPECT_EQ(psd_blend_key_for_method(7, false), 0u);
  EXPECT_EQ(psd_method_for_blend_key(fourcc("pass")), -1);
  // Whatever number a method with a key starts from, its key reads back as a method of 8 or more.
  // Methods without a key are passed over, since 0 is no key to look up.
  for (int16_t m = 0; m <= 25; ++m) {
    const uint32_t key = psd_blend_key_for_method(m, false);
    if (key) { EXPECT_GE(psd_method_for_blend_key(key), 8) << m; }
  }
  PsdFileHeader h;
  h.signature = kPsdSignature;
  h.channels = 3;
  h.rows = 300;
  PsdFileHeader once = h;
  // Swapping turns the header into the file's big-endian order, so the signature then reads as
  // text in memory. The channel count sits at byte 12, after 4 bytes of signature, 2 of version
  // and 6 reserved ones. A second swap must restore every byte, since the same function serves
  // reading and writing.
  swap_psd_file_header(&once);
  const auto* b = reinterpret_cast<const uint8_t*>(&once);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b), 4), "8BPS");
  EXPECT_EQ(b[12] << 8 | b[13], 3);
  swap_psd_file_header(&once);
  EXPECT_EQ(std::memcmp(&once, &h, sizeof h), 0);
  PsdPathRecord p;
  p.selector = 2;
  // The four bytes of this value all differ, so a point swapped only in part, or with its bytes in
  // a wrong order, would not come back equal.
  p.points[3] = 0x12345678;
  PsdPathRecord q = p;
  swap_psd_path_record(&q);
  swap_psd_path_record(&q);
  EXPECT_EQ(std::memcmp(&p, &q, sizeof p), 0);
}

TEST(PsdRecords, UnicodeNamesHoldAtMost32Units) {
  // The name is a Pascal string: its first byte is the length, here 40, and the letters follow
  // without a terminator.
  unsigned char name[256] = {40};
  std::memset(name + 1, 'x', 40);
  // The result holds the unit count in element 0 and the units after it, so 32 units need 33
  // elements. A name of 40 letters is cut to 32, and the length function has to report the cut
  // length, not 40.
  uint16_t out[33] = {};
  EXPECT_TRUE(pstring_to_utf16_maccp(name, out));
  EXPECT_EQ(out[0], 32);
  EXPECT_EQ(out[1], 'x');
  EXPECT_EQ(pstring_utf16_length_maccp(name), 32);
  const unsigned char empty[2] = {0, 0};
  // An empty name returns false and must also clear the count, which still holds 32 from the call
  // before.
  EXPECT_FALSE(pstring_to_utf16_maccp(empty, out));
  EXPECT_EQ(out[0], 0);
}

// The Unicode name comes from the layer's own name, so letters Mac Roman lacks are kept; a
// character past the 16-bit range takes two units and is left off whole when they do not fit.
TEST(PsdRecords, UnicodeLayerNamesKeepEveryLetterOfTheLayersName) {
  // The limit counts UTF-16 units, not characters. 31 letters and a two-unit picture character
  // would need 33, so the character is dropped and 31 remain; with 30 letters it ends exactly at
  // 32. The first literal is split because a hex escape takes in every hex digit after it, and the
  // e would become part of \x9F.
  const struct {
    std::string name;
    std::u16string units;
  } cases[] = {
      {"Gr\xC3\xB6\xC3\x9F" "e \xE6\xB8\xAF", u"Gr\u00F6\u00DFe \u6E2F"},
      {std::string(31, 'x') + "\xF0\x9F\x8E\xA8", std::u16string(31, u'x')},
      {std::string(30, 'x') + "\xF0\x9F\x8E\xA8", std::u16string(30, u'x') + u"\U0001F3A8"},
      {std::string(40, 'y'), std::u16string(32, u'y')},
  };
  for (const auto& c : cases) {
    uint16_t out[33] = {};
    EXPECT_TRUE(utf8_to_utf16_layer_name(c.name, out));
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(out + 1), out[0]), c.units) << c.name;
  }
  // The count is preset to 7 so that the 0 checked below must have been written by the call.
  uint16_t out[33] = {7};
  EXPECT_FALSE(utf8_to_utf16_layer_name("", out));
  EXPECT_EQ(out[0], 0);
}

// Shared ground for the file tests. A test builds a canvas, takes its file bytes from saved(),
// gives them to opened() and compares the two documents. Canvases from both the builders and the
// reader belong to the test, which releases them with release_cruiser.
class PsdFiles : public DocumentFilesTest {
 protected:
  void SetUp() override {
    DocumentFilesTest::SetUp();
    answer_everything();
  }
  // Queues eight agreeing answers of each kind, so that a question during a read finds one
  // waiting. Clearing the message boxes also empties the record that messages() reads, so a test
  // calls this again before it counts boxes a second time. The alerts are not cleared here; a test
  // that needs a particular alert answer clears them first.
  void answer_everything() {
    plat::message_box_answers().clear();
    for (int i = 0; i < 8; ++i) {
      alerts->answer({1});
      plat::message_box_answers().push(IDOK);
    }
  }
  static std::string read_whole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Writes the canvas to its own path and returns the bytes found there, so a second save of the
  // same canvas replaces the first file. The native option is 1 for raw rows and 0 for packed
  // ones, and it stays set on the canvas afterwards. A non-zero alpha adds the mask channels to
  // the file.
  std::string saved(canvas* c, bool uncompressed, int16_t alpha = 0) {
    c->native_option = uncompressed ? 1 : 0;
    EXPECT_EQ(write_psd_document(c, alpha, 0, 0), 0);
    return read_whole(c->full_path());
  }
  // Reads from bytes in memory; read.psd is a path passed along and is not written here. The
  // result is null when the file is refused or a question is cancelled, so callers check it before
  // use.
  canvas* opened(const std::string& bytes, bool interactive = true) {
    std::istringstream in(bytes);
    return read_psd_file(in, folder + "/read.psd", false, false, false, false, interactive);
  }
  // The texts of the boxes shown since the answers were queued.
  static std::vector<std::wstring> messages() {
    std::vector<std::wstring> out;
    for (const plat::MessageBoxRecord& r : plat::message_box_answers().shown()) out.push_back(r.text);
    return out;
  }
  // The list is circular with its head inside the group, so the walk ends on reaching the head
  // again; the null check covers a head that was not linked up. Items come in the order they were
  // appended, and the pointers stay the group's own.
  static std::vector<cruiser*> children(cruiser_group* g) {
    std::vector<cruiser*> out;
    for (ListNode* n = g->children.next; n && n != &g->children; n = n->next) out.push_back(cruiser::from_link(n));
    return out;
  }
  // Reads the part of a mask that covers r, given in canvas coordinates. The mask's own origin is
  // taken off first: for a mask starting at canvas row 3, canvas row 5 is its row 2. Reading two
  // masks over one rectangle makes them comparable even if their bounds differ.
  static std::vector<uint8_t> mask_bytes(const MaskChannel* m, const ShortRect& r) {
    const ShortRect b = mask_bounds_in_canvas(*m);
    std::vector<uint8_t> out, row(static_cast<size_t>(r.right - r.left));
    for (int16_t y = r.top; y < r.bottom; ++y) {
      m->mask_plane.database()->pb_get_mask_packed(static_cast<int16_t>(y - b.top), static_cast<int16_t>(r.left - b.left),
                                                   static_cast<int16_t>(row.size()), row.data(), false);
      out.insert(out.end(), row.begin(), row.end());
    }
    return out;
  }

  // A canvas, a screen layer at half opacity, a group with a hidden layer and a masked layer.
  canvas* layered_document(const std::string& name) {
    canvas* c = make_canvas(24, 30, folder + "/" + name, 2);
    layer* a = add_layer(c, ShortRect{2, 3, 12, 20}, 3, "Screen");
    // Both this method and the 17 below are ones that come back from their file keys under the
    // same number. A method below 8 would return as another one and could not be compared
    // directly.
    a->composite_method = 12;
    // Opacity has 16 bits here and one byte in the file. A byte b widens to b * 257, so 128
    // becomes 32896 (0x8080) and returns exactly; a value between two such steps could not.
    a->attributes.opacity = 128 * 257;
    cruiser_group* g = create_layer_group();
    g->name = "Folder";
    g->open = 1;
    layer* b = add_layer(c, ShortRect{5, 8, 20, 28}, 4, "Hidden");
    b->flags |= 0x40;
    b->composite_method = 17;
    layer* m = add_layer(c, ShortRect{0, 0, 10, 10}, 5, "Masked");
    // expect_same_document finds the items by position, so this order matters: the screen layer
    // first, then the group, and in the group the hidden layer before the masked one.
    c->append_child(a);
    c->append_child(g);
    g->append_child(b);
    g->append_child(m);
    EXPECT_TRUE(create_layer_mask(m, m->bounds, c->bounds, 200));
    const ShortRect mb = mask_bounds_in_canvas(*m->layer_mask);
    // The mask gets x * 5 + y in its own coordinates, row 0 being its top. Neighbouring pixels
    // differ in both directions, so a mask shifted by a row or a column, or filled with one value,
    // would be noticed.
    std::vector<uint8_t> ramp(static_cast<size_t>(mb.right - mb.left));
    for (int16_t y = 0; y < mb.bottom - mb.top; ++y) {
      for (size_t x = 0; x < ramp.size(); ++x) ramp[x] = static_cast<uint8_t>(x * 5 + y);
      m->layer_mask->mask_plane.database()->pb_put_mask_packed(y, 0, static_cast<int16_t>(ramp.size()), ramp.data());
    }
    return c;
  }

  // Compares a document made by layered_document with its copy read from a file. The fatal checks
  // leave only this function, so the caller goes on and releases both canvases. The item counts
  // are checked before the items are picked by index.
  void expect_same_document(canvas* was, canvas* now) {
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->height, was->height);
    EXPECT_EQ(now->width, was->width);
    // The canvas has pixels of its own besides its layers, and these travel in the file as a
    // background record.
    EXPECT_EQ(pixels_of(now), pixels_of(was));
    const std::vector<cruiser*> top_was = children(was), top_now = children(now);
    ASSERT_EQ(top_now.size(), top_was.size());
    auto* a = dynamic_cast<layer*>(top_now[0]);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name, "Screen");
    EXPECT_EQ(a->composite_method, 12);
    EXPECT_EQ(a->attributes.opacity, 128 * 257);
    EXPECT_EQ(a->bounds.top, top_was[0]->bounds.top);
    EXPECT_EQ(a->bounds.left, top_was[0]->bounds.left);
    EXPECT_EQ(a->bounds.bottom, top_was[0]->bounds.bottom);
    EXPECT_EQ(a->bounds.right, top_was[0]->bounds.right);
    EXPECT_EQ(pixels_of(a), pixels_of(static_cast<picture*>(top_was[0])));
    ASSERT_EQ(top_now[1]->kind, kind_group);
    auto* g = static_cast<cruiser_group*>(top_now[1]);
    EXPECT_EQ(g->name, "Folder");
    EXPECT_EQ(g->open, 1);
    // Levels count from the canvas: an item directly on it is at level 1 and one inside the group
    // at level 2.
    EXPECT_EQ(g->tree_level, 1);
    const std::vector<cruiser*> in_was = children(static_cast<cruiser_group*>(top_was[1])), in_now = children(g);
    ASSERT_EQ(in_now.size(), 2u);
    EXPECT_EQ(in_now[0]->name, "Hidden");
    EXPECT_TRUE(in_now[0]->flags & 0x40);
    EXPECT_EQ(static_cast<layer*>(in_now[0])->composite_method, 17);
    EXPECT_EQ(in_now[0]->tree_level, 2);
    EXPECT_EQ(pixels_of(static_cast<picture*>(in_now[0])), pixels_of(static_cast<picture*>(in_was[0])));
    EXPECT_EQ(in_now[1]->name, "Masked");
    EXPECT_EQ(pixels_of(static_cast<picture*>(in_now[1])), pixels_of(static_cast<picture*>(in_was[1])));
    ASSERT_NE(in_now[1]->layer_mask, nullptr);
    // Both masks are read over the rectangle of the old one, so the test asks for the same values
    // at the same places on the canvas and not for equal mask bounds.
    const ShortRect mb = mask_bounds_in_canvas(*in_was[1]->layer_mask);
    EXPECT_EQ(mask_bytes(in_now[1]->layer_mask, mb), mask_bytes(in_was[1]->layer_mask, mb));
    EXPECT_EQ(in_now[1]->layer_mask->enabled, in_was[1]->layer_mask->enabled);
    // What a person sees: the flattened document is the same.
    std::vector<uint32_t> row_was(static_cast<size_t>(was->width)), row_now(row_was.size());
    for (int16_t y = 0; y < was->height; ++y) {
      get_composited_row(was, y, 0, was->width, row_was.data(), 0, 1, 1);
      get_composited_row(now, y, 0, now->width, row_now.data(), 0, 1, 1);
      ASSERT_EQ(row_now, row_was) << "row " << y;
    }
  }
};

TEST_F(PsdFiles, ALayeredDocumentReadsBackEqualCompressedOrNot) {
  for (bool uncompressed : {false, true}) {
    SCOPED_TRACE(uncompressed ? "raw" : "packed");
    canvas* c = layered_document(uncompressed ? "raw.psd" : "packed.psd");
    const std::string file = saved(c, uncompressed);
    // The fixed header alone takes 26 bytes, so a file no longer than that holds no document.
    ASSERT_GT(file.size(), 26u);
    canvas* back = opened(file);
    expect_same_document(c, back);
    // A document the program wrote itself must open without any message box, for example about
    // unknown data.
    EXPECT_TRUE(messages().empty());
    release_cruiser(back);
    release_cruiser(c);
  }
}

// The file's transparency channel holds opacity, so a layer whose transparency is read inverted
// must come back showing every pixel as it did, like a layer read plainly.
TEST_F(PsdFiles, ALayersTransparencyComesBackAsItShowsReadInvertedOrNot) {
  const ShortRect r{2, 2, 10, 14};
  // How opaque the layer shows the pixel at (x, y) of the canvas, and its colour.
  const auto shown = [&](const layer* l, int16_t x, int16_t y) {
    // The plane's rows and columns count from the layer's origin, so the origin is taken off the
    // canvas position; the row is passed first.
    const uint32_t v = l->plane_database(plane_colour)->GetPixel(static_cast<int16_t>(y - l->origin_v),
                                                                  static_cast<int16_t>(x - l->origin_h));
    const uint32_t top = v >> 24;
    // The top byte of a pixel is transparency when the layer is read plainly and opacity when it
    // is read inverted, so a plain layer with top byte 0 shows fully opaque.
    return std::pair<uint32_t, uint32_t>{l->attributes.mask_inverted ? top : 255 - top, v & 0x00FFFFFF};
  };
  for (const uint8_t inverted : {0, 1}) {
    SCOPED_TRACE(inverted ? "inverted" : "plain");
    canvas* c = make_canvas(16, 16, folder + "/faded" + std::to_string(inverted) + ".psd", 2);
    layer* l = add_layer(c, r, 3, "Faded");
    ASSERT_NE(l, nullptr);
    l->attributes.mask_inverted = inverted;
    c->append_child(l);
    IPictureDatabase* db = l->plane_database(plane_colour);
    for (int16_t y = r.top; y < r.bottom; ++y)
      for (int16_t x = r.left; x < r.right; ++x) {
        // Fully transparent on the left, fully opaque on the right, as the layer shows it.
        const uint32_t opacity = static_cast<uint32_t>((x - r.left) * 255 / (r.right - r.left - 1));
        // The rectangle is 12 columns wide, so the opacity runs from 0 at x = 2 to 255 at x = 13.
        // At x = 7 it is 5 * 255 / 11 = 115, stored as 140 in the plain layer and as 115 in the
        // inverted one.
        const uint32_t top = inverted ? opacity : 255 - opacity;
        const uint32_t v = top << 24 | (pattern(x, y, 3) & 0x00FFFFFF);
        db->pb_put(static_cast<int16_t>(y - l->origin_v), static_cast<int16_t>(x - l->origin_h), 1, &v);
      }
    canvas* back = opened(saved(c, false));
    ASSERT_NE(back, nullptr);
    const std::vector<cruiser*> layers = children(back);
    ASSERT_EQ(layers.size(), 1u);
    const auto* read = dynamic_cast<const layer*>(layers[0]);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->attributes.mask_enabled, 1);
    for (int16_t y = r.top; y < r.bottom; ++y)
      for (int16_t x = r.left; x < r.right; ++x) {
        // Both layers go through shown(), each with its own setting, so the copy may store its
        // transparency the other way round as long as it looks the same.
        const auto [opacity, colour] = shown(l, x, y);
        const auto [opacity_back, colour_back] = shown(read, x, y);
        ASSERT_EQ(opacity_back, opacity) << x << "," << y;
        // Colour is compared only where something shows; under a fully transparent pixel it makes
        // no visible difference.
        if (opacity > 0) { ASSERT_EQ(colour_back, colour) << x << "," << y; }
      }
    release_cruiser(back);
    release_cruiser(c);
  }
}

// Walks the written file by its own length fields and checks that each section starts where the
// one before it ends. The raw and the packed file share this layout up to the flattened picture.
TEST_F(PsdFiles, TheFrameHoldsTheSectionsAtTheirLengths) {
  canvas* c = layered_document("frame.psd");
  c->resolution = 300.0f;
  const std::string raw = saved(c, true);
  const std::string packed_file = saved(c, false);
  for (const std::string* f : {&raw, &packed_file}) {
    // The casts to uint8_t are needed because char may be signed; a byte from 0x80 up would
    // otherwise spread its sign over the higher bytes.
    const auto be32 = [&](size_t at) {
      return uint32_t(uint8_t((*f)[at])) << 24 | uint32_t(uint8_t((*f)[at + 1])) << 16 |
             uint32_t(uint8_t((*f)[at + 2])) << 8 | uint8_t((*f)[at + 3]);
    };
    // Header, colour mode data, resources (resolution 300 as 16.16), then the layer section.
    EXPECT_EQ(f->substr(0, 4), "8BPS");
    EXPECT_EQ(be32(26), 0u);
    const uint32_t resources = be32(30);
    // The first resource starts at 34. Its signature takes 4 bytes, its number 2, its empty name 2
    // and its length 4, which puts the data at 34 + 12 = 46. A resolution of 300 in 16.16 is 300 *
    // 65536.
    EXPECT_EQ(be32(34), kPsdResourceSignature);
    EXPECT_EQ(be32(46), 300u << 16);
    const size_t section = 34 + resources;
    const uint32_t section_length = be32(section);
    // The layer section's length also covers two 4-byte lengths, that of the layer records at its
    // start and that of the global mask data at its end. With the mask data empty, the records
    // take the section length less 8.
    EXPECT_EQ(be32(section + 4), section_length - 8);
    // Background, screen layer, the group's two records and its two layers.
    EXPECT_EQ(uint8_t((*f)[section + 8]) << 8 | uint8_t((*f)[section + 9]), 6);
    const size_t composite = section + 4 + section_length;
    ASSERT_LT(composite + 2, f->size());
    const int compression = uint8_t((*f)[composite + 1]);
    // The compression code is a two-byte number, so its value is in the second byte: 0 for raw
    // rows, 1 for packed ones.
    EXPECT_EQ(compression, f == &raw ? 0 : 1);
    // The raw picture is 3 planes of 24 rows of 30 bytes, 2160 in all, and must end the file
    // exactly.
    if (f == &raw) { EXPECT_EQ(f->size(), composite + 2 + 3u * 24 * 30); }
  }
  // The flattened picture is the one the document shows: the half-opaque screen layer and the
  // masked layer over it blend with the canvas as on screen and in the other image files.
  const size_t picture_at = raw.size() - 3u * 24 * 30;
  std::vector<uint32_t> row(30);
  for (int16_t y = 0; y < 24; ++y) {
    get_composited_row(c, y, 0, 30, row.data(), 0, 0, 0);
    // The file holds whole planes one after the other, red, green, blue, while a composited pixel
    // holds the three in one number. The shifts 16, 8 and 0 take the matching byte for planes 0, 1
    // and 2.
    for (int channel = 0; channel < 3; ++channel)
      for (int16_t x = 0; x < 30; ++x)
        ASSERT_EQ(uint8_t(raw[picture_at + (channel * 24 + y) * 30 + x]), uint8_t(row[x] >> (16 - 8 * channel)))
            << "channel " << channel << " at " << x << "," << y;
  }
  release_cruiser(c);
}

// Methods the format has no key for (absorption glaze is one a painter picks from the Layers
// palette) still go out with a key other programs know; four zero bytes are none.
TEST_F(PsdFiles, EveryLayerRecordCarriesABlendKeyOtherProgramsKnow) {
  canvas* c = make_canvas(8, 8, folder + "/keys.psd", 2);
  const int16_t methods[] = {kCompositeAbsorptionGlaze, kCompositeUnassigned7, kCompositeScreen};
  for (int16_t m : methods) {
    layer* l = add_layer(c, ShortRect{1, 1, 6, 6}, 3, "Layer");
    l->composite_method = m;
    c->append_child(l);
  }
  for (bool uncompressed : {false, true}) {
    SCOPED_TRACE(uncompressed ? "raw" : "packed");
    const std::string f = saved(c, uncompressed);
    // Reads a big-endian number of the given size. The use of at() makes an offset past the end
    // throw, so a wrong length in the file ends the test instead of leading it outside the string.
    const auto be = [&](size_t at, int bytes) {
      uint32_t v = 0;
      for (int i = 0; i < bytes; ++i) v = v << 8 | uint8_t(f.at(at + i));
      return v;
    };
    // Skips the resources and then two 4-byte lengths, of the layer section and of its records.
    // The count found there is 4: the background and the three layers.
    size_t at = 34 + be(30, 4) + 8;
    ASSERT_EQ(be(at, 2), 4u);
    at += 2;
    std::vector<std::string> keys;
    for (int record = 0; record < 4; ++record) {
      // Each record is walked by its own sizes: 16 bytes of rectangle, a channel count with 6
      // bytes per channel (a number and a length), 12 bytes of signature, key, opacity and flags,
      // then extra data behind its own length. Only an exact walk lands on the next record's
      // signature.
      at += 16;
      at += 2 + 6 * be(at, 2);
      EXPECT_EQ(f.substr(at, 4), "8BIM");
      keys.push_back(f.substr(at + 4, 4));
      at += 12;
      at += 4 + be(at, 4);
    }
    // The records are in the order the layers were appended, after the background. The two methods
    // without a key fall back to "norm", while screen keeps its own key.
    EXPECT_EQ(keys, (std::vector<std::string>{"norm", "norm", "norm", "scrn"}));
  }
  release_cruiser(c);
}

TEST_F(PsdFiles, ALayersUnicodeNameHoldsLettersMacRomanLacks) {
  canvas* c = make_canvas(8, 8, folder + "/names.psd", 2);
  layer* a = add_layer(c, ShortRect{0, 0, 4, 4}, 3, "Gr\xC3\xB6\xC3\x9F" "e \xE6\xB8\xAF");
  c->append_child(a);
  const std::string f = saved(c, true);
  const auto be = [&](size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | uint8_t(f[at + size_t(i)]);
    return v;
  };
  // The background's name comes first; the layer's is the second Unicode name in the file.
  size_t at = f.find("8BIMluni");
  ASSERT_NE(at, std::string::npos);
  at = f.find("8BIMluni", at + 8);
  ASSERT_NE(at, std::string::npos);
  // The block has 4 bytes of signature, 4 of key and 4 of length, so the unit count is at 12 and
  // the two-byte units start at 16.
  const uint32_t count = be(at + 12, 4);
  std::u16string units;
  for (uint32_t i = 0; i < count; ++i) units += char16_t(be(at + 16 + 2 * i, 2));
  EXPECT_EQ(units, u"Gr\u00F6\u00DFe \u6E2F");
  release_cruiser(c);
}

// The length-prefixed name is written and read in the system code page, so a name whose letters
// are all in it (accents, the euro sign) comes back whole.
TEST_F(PsdFiles, ALayersNameInTheCodePageReadsBackWhole) {
  const std::string name = "Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC \xC3\xA9t\xC3\xA9";
  canvas* c = make_canvas(8, 8, folder + "/code_page.psd", 2);
  c->append_child(add_layer(c, ShortRect{0, 0, 4, 4}, 3, name));
  canvas* back = opened(saved(c, true));
  ASSERT_NE(back, nullptr);
  const std::vector<cruiser*> top = children(back);
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0]->name, name);
  release_cruiser(back);
  release_cruiser(c);
}

TEST_F(PsdFiles, MaskChannelsGuidesAndResolutionComeBack) {
  canvas* c = make_canvas(16, 20, folder + "/alpha.psd", 9);
  // This value has no exact 16.16 form, so the resolution is compared within a tolerance below,
  // while the unit must come back exactly.
  c->resolution = 118.11f;
  c->resolution_units[3] = 2;
  MaskChannel* channel = new_mask_channel(c, c->height, c->width);
  // The channel's name is a Pascal string, so its length goes into byte 0 and the letters are
  // copied without a terminator.
  channel->name[0] = 5;
  std::memcpy(channel->name + 1, "Alpha", 5);
  channel->overlay_colour = 0xFF336699;
  channel->overlay_opacity = 0x8000;
  channel->flags = 1;  // the overlay marks the selected part
  std::vector<uint8_t> ramp(20);
  for (int16_t y = 0; y < 16; ++y) {
    // The largest value is 19 * 11 + 15 = 224, so nothing wraps and each column and row keeps its
    // own values.
    for (int x = 0; x < 20; ++x) ramp[static_cast<size_t>(x)] = static_cast<uint8_t>(x * 11 + y);
    channel->mask_plane.database()->pb_put_mask_packed(y, 0, 20, ramp.data());
  }
  if (c->guides) {
    // Guide positions are 16.16 numbers, here a vertical guide at 10 and a horizontal one at 5.5.
    // The second goes out as 5.5 * 32 = 176 and returns as 176 / 32 = 5 whole pixels.
    add_guide(c, 10 << 16, true);
    add_guide(c, (5 << 16) + 0x8000, false);
  }
  canvas* back = opened(saved(c, false, 1));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(pixels_of(back), pixels_of(c));
  EXPECT_NEAR(back->resolution, 118.11f, 0.01f);
  EXPECT_EQ(back->resolution_units[3], 2);
  ASSERT_FALSE(list_head_empty(back->mask_channels));
  // This cast takes the list node for the channel itself, so it holds only while the link is the
  // first member of MaskChannel; the casts to Guide below rest on the same rule.
  const auto* m = reinterpret_cast<const MaskChannel*>(back->mask_channels.next);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(m->name + 1), m->name[0]), "Alpha");
  EXPECT_EQ(m->overlay_colour, 0xFF336699u);
  EXPECT_EQ(m->flags, 1);
  // The file keeps no eye: the picture opens as it was painted, not under the channel's overlay.
  EXPECT_EQ(m->shown, 0);
  EXPECT_EQ(mask_bytes(m, c->bounds), mask_bytes(channel, c->bounds));
  if (c->guides) {
    ASSERT_NE(back->guides, nullptr);
    ASSERT_FALSE(list_head_empty(back->guides->vertical));
    EXPECT_EQ(reinterpret_cast<const Guide*>(back->guides->vertical.next)->position, 10 << 16);
    // Locations are whole 1/32 pixels on the way out and whole pixels on the way in.
    EXPECT_EQ(reinterpret_cast<const Guide*>(back->guides->horizontal.next)->position, 5 << 16);
  }
  // A file from elsewhere may carry its alpha channels without their names and display info
  // (resources 1006 and 1007, renumbered here so that the reader passes over them): the channel
  // is then named and shown as a new one is, not as a blank row with an overlay of no colour.
  std::string bare = saved(c, false, 1);
  // The search string is the resource signature followed by its big-endian number, 0x03EE for 1006
  // and 0x03EF for 1007. Only the high byte is changed, giving 0x0FEE and 0x0FEF, so the lengths
  // still lead the reader to the next resource.
  for (const char* id : {"8BIM\x03\xEE", "8BIM\x03\xEF"}) {
    const size_t at = bare.find(std::string(id, 6));
    ASSERT_NE(at, std::string::npos);
    bare[at + 4] = '\x0F';
  }
  canvas* unnamed = opened(bare);
  ASSERT_NE(unnamed, nullptr);
  ASSERT_FALSE(list_head_empty(unnamed->mask_channels));
  const auto* u = reinterpret_cast<const MaskChannel*>(unnamed->mask_channels.next);
  // The channel falls back to a name of its own, an opaque red overlay colour and half overlay
  // opacity. Its pixels lie with the picture data and not in the two resources, so they must still
  // match.
  EXPECT_GT(u->name[0], 0);
  EXPECT_EQ(u->overlay_colour, 0xFFFF0000u);
  EXPECT_EQ(u->overlay_opacity, 0x8000);
  EXPECT_EQ(u->shown, 0);
  EXPECT_EQ(mask_bytes(u, c->bounds), mask_bytes(channel, c->bounds));
  release_cruiser(unnamed);
  // Without the alpha option the channels stay out.
  canvas* flat = opened(saved(c, false, 0));
  ASSERT_NE(flat, nullptr);
  EXPECT_TRUE(list_head_empty(flat->mask_channels));
  release_cruiser(flat);
  release_cruiser(back);
  release_cruiser(c);
}

// Makes a closed path of four corners in the order (from, from), (to, from), (to, to), (from, to),
// in 16.16 coordinates. last_point is the index of the last corner, 3, and not the count. The
// caller links the path into a canvas's list or into another path's children; a path left unlinked
// would leak.
Frisket* square_path(int32_t from, int32_t to, const char* name) {
  auto* f = new Frisket;
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t x = (i == 1 || i == 2) ? to : from, y = i >= 2 ? to : from;
    f->points.push_back(FrisketPoint{x << 16, y << 16});
  }
  f->last_point = 3;
  f->flags = kFrisketBezierClosed;
  f->name[0] = static_cast<unsigned char>(std::strlen(name));
  std::memcpy(f->name + 1, name, f->name[0]);
  return f;
}

// Counts direct children only; items inside a group are not looked at.
int count_kind(cruiser_group* g, int16_t kind) {
  int n = 0;
  for (ListNode* node = g->children.next; node && node != &g->children; node = node->next)
    n += cruiser::from_link(node)->kind == kind;
  return n;
}

// A PSD keeps an artist's saved selection as a path, so the question on opening it must speak of
// saved paths, not of paths that an earlier version left.
constexpr int16_t kConvertPathsQuestion = 791;

TEST_F(PsdFiles, TheQuestionOnASavedSelectionSpeaksOfSavedPaths) {
  canvas* c = make_canvas(40, 40, folder + "/selection.psd", 5);
  list_insert_front(&c->frisket_list, &square_path(4, 36, "Selection")->link);
  const std::string file = saved(c, false);
  release_cruiser(c);
  // SetUp queued agreeing answers, so both stores are emptied first. Then 2 is the answer the
  // question gets, and the list of shown alerts can hold that question alone.
  tbxtest_clear_answers();
  alerts->clear();
  alerts->answer({2});
  canvas* back = opened(file);
  ASSERT_NE(back, nullptr);
  release_cruiser(back);
  ASSERT_EQ(alerts->shown(), std::vector<int16_t>{kConvertPathsQuestion});
  // Builds the question's dialog from its items to read the wording a person would see. The text
  // is item 3 and comes back as a Pascal string, with its length in the first byte.
  TbxDialogPtr question = testkit::ProgramAlerts::items_as_dialog(kConvertPathsQuestion, ShortRect{40, 40, 160, 440});
  ASSERT_NE(question, nullptr);
  void* text_item = nullptr;
  tbx_get_dialog_item(question, 3, nullptr, &text_item, nullptr);
  unsigned char text[256] = {};
  tbx_get_item_text(text_item, text);
  const std::string words(reinterpret_cast<const char*>(text + 1), text[0]);
  tbx_free_dialog(question);
  EXPECT_NE(words.find("saved paths"), std::string::npos) << words;
  EXPECT_EQ(words.find("earlier version"), std::string::npos) << words;
}

TEST_F(PsdFiles, PathsBecomeShapesWhenTheUserAgrees) {
  FrisketControlPoint knot;
  // A path coordinate in the file is a fraction of the picture's side with 24 bits after the
  // point, so 1 << 22 is a quarter. On a picture 200 high and 400 wide that gives x = 100 and y =
  // 50.
  const int32_t quarter[2] = {1 << 22, 1 << 22};
  psd_path_point_to_fixed(quarter, &knot, 0, 200, 400);
  EXPECT_EQ(knot.x, 100 << 16);
  EXPECT_EQ(knot.y, 50 << 16);

  canvas* c = make_canvas(40, 40, folder + "/paths.psd", 5);
  Frisket* outer = square_path(4, 36, "Frame");
  // The hole is a child of the frame, while the dot is a path of its own. Inserting the dot after
  // the list's last node, instead of after its head, puts it behind the frame.
  list_insert_front(&outer->children, &square_path(12, 28, "Hole")->link);
  list_insert_front(&c->frisket_list, &outer->link);
  list_insert_front(c->frisket_list.prev, &square_path(1, 3, "Dot")->link);
  const std::string file = saved(c, false);
  release_cruiser(c);
  // The question comes once for the two resources; its second button reads the file without
  // shapes.
  tbxtest_clear_answers();
  alerts->answer({2});
  canvas* plain = opened(file);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(count_kind(plain, kind_shape), 0);
  EXPECT_EQ(remembered_paths_answer, 0);
  release_cruiser(plain);
  // The remembered answer is 0 from the open before, yet this open must ask again and take the new
  // answer, which turns it to 1.
  tbxtest_clear_answers();
  alerts->answer({1});
  canvas* shaped = opened(file);
  ASSERT_NE(shaped, nullptr);
  EXPECT_EQ(remembered_paths_answer, 1);
  // The frame and the dot must give at least two shapes directly on the canvas.
  EXPECT_GE(count_kind(shaped, kind_shape), 2);
  release_cruiser(shaped);
  // A question dismissed without either answer ends the open without a message.
  tbxtest_clear_answers();
  plat::message_box_answers().clear();
  alerts->answer({0});
  EXPECT_EQ(opened(file), nullptr);
  EXPECT_TRUE(messages().empty());
}

// A shape goes into the file as the pixels of its fill as it is now: one never drawn outside the
// window yet, and one recoloured and moved since, come back as the document showed them.
TEST_F(PsdFiles, AShapeIsSavedAsItIsNowDrawn) {
  canvas* c = make_canvas(30, 30, folder + "/shape.psd", 3);
  auto* s = new shape;
  s->name = "Sail";
  s->fill_colour = 0x00C03010;
  s->flags = SHAPE_FILL;
  // The outline is a triangle with corners (5,5), (20,5) and (5,20). Four points are stored for a
  // count of 3 because the last one repeats the first and closes it.
  s->point_count = 3;
  s->points = tbx_alloc_handle_clear(4 * sizeof(ShapeControlPoint));
  // This pointer leads into the handle's block and is used again after the first save, so it holds
  // only while that block is not moved or resized.
  auto* p = reinterpret_cast<ShapeControlPoint*>(*s->points);
  const int32_t xs[4] = {5 << 16, 20 << 16, 5 << 16, 5 << 16}, ys[4] = {5 << 16, 5 << 16, 20 << 16, 5 << 16};
  for (int i = 0; i < 4; ++i) {
    p[i].anchor[0] = xs[i];
    p[i].anchor[1] = ys[i];
  }
  s->bounds = ShortRect{5, 5, 21, 21};
  s->tree_level = 1;
  c->append_child(s);
  current_canvas = c;
  // Flattens a whole document into one array, row after row, so that two documents can be compared
  // by what they show.
  const auto composite = [](canvas* d) {
    std::vector<uint32_t> rows(static_cast<size_t>(d->width) * static_cast<size_t>(d->height));
    for (int16_t y = 0; y < d->height; ++y)
      get_composited_row(d, y, 0, d->width, rows.data() + static_cast<size_t>(y) * static_cast<size_t>(d->width), 0, 1, 1);
    return rows;
  };
  for (const char* step : {"never drawn", "recoloured and moved"}) {
    SCOPED_TRACE(step);
    const std::string file = saved(c, false);
    canvas* back = opened(file);
    ASSERT_NE(back, nullptr);
    const std::vector<cruiser*> layers = children(back);
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0]->name, "Sail");
    EXPECT_EQ(composite(back), composite(c));
    release_cruiser(back);
    // The change comes at the end of a round, so the first save sees the shape as built and the
    // second sees it recoloured and moved. The corners and the bounds have to move together: 6
    // pixels to the right take the left edge from 5 to 11 and the right edge from 21 to 27.
    s->fill_colour = 0x002060E0;
    for (int i = 0; i < 4; ++i) p[i].anchor[0] += 6 << 16;
    s->bounds = ShortRect{5, 11, 21, 27};
  }
  // The global is cleared before the release so that it does not keep pointing at a freed canvas.
  current_canvas = nullptr;
  release_cruiser(c);
}

TEST_F(PsdFiles, TheEmbeddedProfileTravelsWithTheFile) {
  canvas* c = make_canvas(8, 8, folder + "/profiled.psd", 11);
  ASSERT_NE(c->colour_document, nullptr);
  c->colour_document->AssignProfileFile(cmtest::linear_path());
  canvas* back = opened(saved(c, false));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->colour_document->GetProfile()->description, cmtest::kLinearDescription);
  release_cruiser(back);
  // The canvas still has the linear profile, but with embedding off the file does not carry it.
  // The reader then gives the new document the sRGB one, which shows that the profile in the first
  // read came from the file.
  c->colour_document->EmbedProfile() = 0;
  back = opened(saved(c, false));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->colour_document->GetProfile()->description, cmtest::kSrgbDescription);
  release_cruiser(back);
  release_cruiser(c);
}

TEST_F(PsdFiles, TheProbeReportsRowsAndColumns) {
  canvas* c = make_canvas(30, 20, folder + "/probe.psd");
  std::istringstream in(saved(c, false));
  // The sizes start at -1 so that a probe that writes nothing is noticed. For the second stream
  // they still hold 30 and 20, so the zeros expected there must have been written too.
  int16_t h = -1, w = -1;
  psd_probe_size(in, 0, 0, 0, &h, &w);
  EXPECT_EQ(h, 30);
  EXPECT_EQ(w, 20);
  std::istringstream other("II*\0 not a psd file at all....");
  psd_probe_size(other, 0, 0, 0, &h, &w);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(w, 0);
  release_cruiser(c);
}

// ---- Files laid out by other programs ----

struct PsdBuilder {
  std::string bytes;
  void u8(uint8_t v) { bytes += static_cast<char>(v); }
  // Numbers in the format are big-endian, so the high byte goes first; u32 builds on this with its
  // high half first.
  void u16(uint16_t v) {
    u8(static_cast<uint8_t>(v >> 8));
    u8(static_cast<uint8_t>(v));
  }
  void u32(uint32_t v) {
    u16(static_cast<uint16_t>(v >> 16));
    u16(static_cast<uint16_t>(v));
  }
  void text(const char* s) { bytes += s; }
  // Writes the 26 bytes of the file header and after them a zero length for the colour mode data.
  // The caller goes on at byte 30 with the length of the resources.
  void header(uint16_t channels, uint32_t rows, uint32_t columns, uint16_t mode = 3, uint16_t depth = 8,
              uint16_t version = 1) {
    text("8BPS");
    u16(version);
    bytes.append(6, '\0');
    u16(channels);
    u32(rows);
    u32(columns);
    u16(depth);
    u16(mode);
    u32(0);
  }
};

// A flat RGB file of the size: each channel's bytes a constant.
std::string flat_rgb(uint32_t rows, uint32_t columns, uint16_t channels = 3, uint16_t compression = 0) {
  PsdBuilder b;
  b.header(channels, rows, columns);
  b.u32(0);  // no resources
  b.u32(0);  // no layer section
  b.u16(compression);
  // The channels hold 0x40, 0x80 and 0xC0; a fourth wraps to 0 and a fifth to 0x40. The bytes are
  // raw whatever compression code is given, so another code is useful only for testing how the
  // reader treats it.
  for (uint16_t ch = 0; ch < channels; ++ch) b.bytes.append(size_t(rows) * columns, static_cast<char>(0x40 * (ch + 1)));
  return b.bytes;
}

TEST_F(PsdFiles, AFlatFileIsReadFromItsComposite) {
  canvas* c = opened(flat_rgb(4, 5));
  ASSERT_NE(c, nullptr);
  for (uint32_t v : pixels_of(c)) EXPECT_EQ(v, 0x004080C0u);
  // The file has no resolution resource, so the document gets the default of 72.
  EXPECT_EQ(c->resolution, 72.0f);
  release_cruiser(c);
  std::istringstream in(flat_rgb(4, 5));
  // The same bytes read with the third flag set must give the same pixels.
  canvas* placed = read_psd_file(in, folder + "/p.psd", false, false, true, false, true);
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(pixels_of(placed)[0], 0x004080C0u);
  release_cruiser(placed);
}

// A flat CMYK file without a profile of its own, read without questions, opens converted into
// the document's profile: no ink is the paper, full black all but black.
TEST_F(PsdFiles, AFlatCmykFileReadWithoutQuestionsOpensConverted) {
  PsdBuilder b;
  b.header(4, 1, 2, 4);
  b.u32(0);
  b.u32(0);
  b.u16(0);
  // A channel byte is 255 less the ink: cyan, magenta and yellow none, black full on the first.
  b.bytes.append(3 * 2, static_cast<char>(255));
  // Each plane holds the two pixels side by side, so this last one gives black ink to the first
  // pixel and none to the second. The first must come out nearly black and the second nearly
  // white.
  b.bytes += std::string{static_cast<char>(0), static_cast<char>(255)};
  canvas* c = opened(b.bytes, false);
  ASSERT_NE(c, nullptr);
  const std::vector<uint32_t> pixels = pixels_of(c);
  ASSERT_EQ(pixels.size(), 2u);
  for (int shift : {0, 8, 16}) {
    EXPECT_LT((pixels[0] >> shift) & 0xFF, 8u) << shift;
    EXPECT_GT((pixels[1] >> shift) & 0xFF, 247u) << shift;
  }
  release_cruiser(c);
}

// A background record and one layer whose first tagged block is the one given.
std::string layered_by_hand(const char* first_block, bool with_user_mask_channel, uint16_t layer_compression = 0) {
  PsdBuilder layers;
  // The layer count. The two records follow, and only after both of them comes the channel data,
  // in the same order.
  layers.u16(2);
  // The background: no transparency channel.
  for (uint32_t v : {0u, 0u, 2u, 2u}) layers.u32(v);
  layers.u16(3);
  for (int16_t id = 0; id < 3; ++id) {
    layers.u16(static_cast<uint16_t>(id));
    // A channel's length includes its two-byte compression code, so 2 x 2 raw pixels make 6.
    layers.u32(2 + 4);
  }
  layers.text("8BIMnorm");
  for (uint8_t v : {255, 0, 0, 0}) layers.u8(v);
  // The extra data is three empty parts of 4 bytes each: the mask length, the blending ranges
  // length and the name padded to 4.
  layers.u32(4 + 4 + 4);
  layers.u32(0);
  layers.u32(0);
  layers.u32(0);  // an empty name in 4 bytes
  // The layer: rectangle 0,0,1,2 with transparency.
  for (uint32_t v : {0u, 0u, 1u, 2u}) layers.u32(v);
  const uint16_t n = with_user_mask_channel ? 5 : 4;
  layers.u16(n);
  // Channel -1 is the transparency and -2 the user mask. The mask comes last, so leaving the loop
  // there gives the four channels announced in n.
  for (int16_t id : {-1, 0, 1, 2, -2}) {
    if (id == -2 && !with_user_mask_channel) break;
    layers.u16(static_cast<uint16_t>(id));
    layers.u32(2 + 2);
  }
  layers.text("8BIMmul ");
  for (uint8_t v : {128, 0, 0, 0}) layers.u8(v);
  // The extra data is 28 bytes: 4 for an empty mask, 4 for empty ranges, 4 for the name (a length
  // byte and three letters), 12 for the block's signature, key and length, and 4 for its data. The
  // empty mask is what clashes with a user mask channel.
  layers.u32(4 + 4 + 4 + 12 + 4);
  layers.u32(0);
  layers.u32(0);
  layers.u8(3);
  layers.text("Ink");
  layers.text("8BIM");
  layers.text(first_block);
  layers.u32(4);
  layers.u32(0);
  // Channel data: raw rows.
  for (int ch = 0; ch < 3; ++ch) {
    layers.u16(0);
    layers.bytes.append(4, static_cast<char>(0x10 * (ch + 1)));
  }
  for (int ch = 0; ch < n; ++ch) {
    // Each channel holds two bytes: 255 for the transparency, then 0x20, 0x40 and 0x60 for the
    // colours, which makes the pixel 0x204060. The compression code alone changes with the
    // argument; the bytes stay the same.
    layers.u16(layer_compression);
    layers.bytes.append(2, static_cast<char>(ch == 0 ? 0xFF : 0x20 * ch));
  }
  // The layer data must have an even length, so an odd one gets a padding byte before the lengths
  // below are taken.
  if (layers.bytes.size() & 1) layers.u8(0);
  PsdBuilder b;
  b.header(3, 2, 2);
  b.u32(0);
  // The section's length counts the 4-byte length of the layer data, the data itself and the
  // 4-byte length of the empty global mask.
  b.u32(static_cast<uint32_t>(4 + layers.bytes.size() + 4));
  b.u32(static_cast<uint32_t>(layers.bytes.size()));
  b.bytes += layers.bytes;
  b.u32(0);
  b.u16(0);
  // The flattened picture, 3 planes of 2 x 2 bytes, differs from the background record, so a
  // reader that took the canvas from here would give 0x777777 instead of 0x102030.
  b.bytes.append(12, '\x77');
  return b.bytes;
}

TEST_F(PsdFiles, TheBackgroundGoesIntoTheCanvasAndUnknownDataIsAskedAboutOnce) {
  canvas* c = opened(layered_by_hand("luni", false));
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(pixels_of(c)[0] & 0x00FFFFFF, 0x102030u);
  const std::vector<cruiser*> items = children(c);
  ASSERT_EQ(items.size(), 1u);
  auto* l = static_cast<layer*>(items[0]);
  EXPECT_EQ(l->name, "Ink");
  EXPECT_EQ(l->composite_method, 11);
  EXPECT_EQ(l->attributes.opacity, 32896);
  EXPECT_EQ(pixels_of(l)[0], 0x00204060u);  // stored transparency 255: fully opaque
  release_cruiser(c);

  answer_everything();
  // This read is not interactive, and the unknown-data question still comes, once. A caller that
  // reads without messages therefore still needs an answer ready for it.
  canvas* asked = opened(layered_by_hand("lyid", false), false);
  ASSERT_NE(asked, nullptr);
  EXPECT_EQ(messages().size(), 1u);
  release_cruiser(asked);

  // The queue is emptied first, since an agreeing answer left in it would be taken before the
  // cancel.
  plat::message_box_answers().clear();
  plat::message_box_answers().push(IDCANCEL);
  EXPECT_EQ(opened(layered_by_hand("lyid", false)), nullptr);
}

// A file picked from the Recent list whose paths question or unknown-data question is cancelled
// opens nothing and says nothing, and stays listed to be opened another time.
TEST_F(PsdFiles, CancellingTheQuestionsOfARecentFileKeepsItListed) {
  canvas* with_paths = make_canvas(40, 40, folder + "/paths.psd", 5);
  list_insert_front(&with_paths->frisket_list, &square_path(4, 36, "Frame")->link);
  const std::string paths_file = saved(with_paths, false);
  release_cruiser(with_paths);
  struct Case {
    const char* question;
    std::string bytes;
    // The two questions take their answers from different places, the toolbox dialogs and the
    // message boxes, so each case brings its own way to cancel. It runs after all the queues have
    // been cleared.
    void (*cancel)();
  };
  const std::vector<Case> cases = {
      {"paths", paths_file, [] { tbxtest_push_answer(0); }},
      {"unknown data", layered_by_hand("lyid", false), [] { plat::message_box_answers().push(IDCANCEL); }},
  };
  for (const Case& k : cases) {
    const std::string path = folder + "/recent.psd";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << k.bytes;
    RecentFilesList& list = recent_files_list();
    list = RecentFilesList{};
    // With a base of 0, item 1 of the menu stands for entries[0], the only file in the list.
    list.base_item = 0;
    list.entries[0] = RecentFileEntry{utf8_to_w(path), utf8_to_w("recent.psd"), false, ""};
    list.count = 1;
    tbxtest_clear_answers();
    alerts->clear();
    plat::message_box_answers().clear();
    k.cancel();
    open_recent_file(1, true);
    EXPECT_EQ(current_canvas, nullptr) << k.question;
    ASSERT_EQ(list.count, 1) << k.question;
    EXPECT_EQ(w_to_utf8(list.entries[0].path), path) << k.question;
    // An index of -1 shows that the list no longer counts any file as being opened, so a cancelled
    // open has tidied up after itself.
    EXPECT_EQ(list.opening_index, -1) << k.question;
    // Only the question itself was shown.
    EXPECT_TRUE(alerts->messages().empty()) << k.question;
    // One question is an alert and the other a message box, so the sum is 1 for either case.
    EXPECT_EQ(alerts->shown().size() + messages().size(), 1u) << k.question;
  }
  // The list is shared by the whole program, so it is emptied again and the next test does not
  // find this entry.
  recent_files_list() = RecentFilesList{};
}

TEST_F(PsdFiles, AUserMaskChannelWithoutMaskDataIsRefused) {
  // The record announces channel -2 while its mask length is 0, so there is no rectangle to tell
  // the size of that channel. The reader has to refuse the file with one message.
  EXPECT_EQ(opened(layered_by_hand("luni", true)), nullptr);
  ASSERT_EQ(messages().size(), 1u);
}

TEST_F(PsdFiles, ZipCompressedLayersAreRefusedAsCompressedNotAsDamaged) {
  // Codes 2 and 3 are the format's two zip forms, without and with prediction. Each must give the
  // text about compression, so the user does not take a sound file for a broken one.
  for (const uint16_t compression : {2, 3}) {
    SCOPED_TRACE(compression);
    answer_everything();
    EXPECT_EQ(opened(layered_by_hand("luni", false, compression)), nullptr);
    EXPECT_EQ(messages(), std::vector<std::wstring>{L"This PSD document is compressed in a way that cannot be read."});
  }
}

// ---- Damaged files ----

TEST_F(PsdFiles, DamagedOrRefusedFilesGiveTheirMessage) {
  canvas* good = layered_document("good.psd");
  const std::string file = saved(good, false);
  release_cruiser(good);
  canvas* flat_canvas = make_canvas(12, 9, folder + "/flat.psd", 3);
  const std::string flat_file = saved(flat_canvas, false);
  release_cruiser(flat_canvas);
  // Returns a copy of the layered file with some bytes replaced. The offsets used below are those
  // of the header: 4 version, 12 channel count, 22 depth, 24 colour mode, 30 the resources'
  // length.
  const auto with = [&](size_t at, std::initializer_list<uint8_t> values) {
    std::string f = file;
    for (uint8_t v : values) f[at++] = static_cast<char>(v);
    return f;
  };
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The resources' length 0x7FFFFFF0 lies so near the signed 32-bit limit that adding the offset
  // 34 would pass it. The short raw file keeps 40 bytes of headers, lengths and compression code,
  // and 50 of its 60 pixel bytes.
  const Case cases[] = {
      {"empty", ""},
      {"short header", file.substr(0, 20)},
      {"not a PSD", "GIF89a" + std::string(40, '\0')},
      {"version 2", with(4, {0, 2})},
      {"bitmap mode", with(24, {0, 0})},
      {"16 bits", with(22, {0, 16})},
      {"zip composite", [&] {
         std::string f = flat_rgb(3, 3, 3, 2);
         return f;
       }()},
      {"no colour channels", with(12, {0, 1})},
      {"resources past the end", with(30, {0x7F, 0xFF, 0xFF, 0xF0})},
      {"layer section past the end", [&] {
         const size_t section = 34 + (uint32_t(uint8_t(file[30])) << 24 | uint32_t(uint8_t(file[31])) << 16 |
                                      uint32_t(uint8_t(file[32])) << 8 | uint8_t(file[33]));
         std::string f = file;
         // Replacing the top byte makes the section claim at least 0x7F000000 bytes, far more than
         // the file has.
         f[section] = 0x7F;
         return f;
       }()},
      {"truncated in the layers", file.substr(0, file.size() / 2)},
      {"truncated in the composite", flat_file.substr(0, flat_file.size() - 10)},
      {"raw composite short", flat_rgb(4, 5).substr(0, 26 + 12 + 2 + 50)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    answer_everything();
    EXPECT_EQ(opened(c.bytes), nullptr);
    EXPECT_EQ(messages().size(), 1u);
    // The same bytes are read a second time without messages: the file must still be refused, now
    // in silence. The answers are queued anew so that the box of the first read is no longer
    // counted.
    answer_everything();
    EXPECT_EQ(opened(c.bytes, false), nullptr);
    EXPECT_TRUE(messages().empty());
  }
}

// A picture higher than a document can be is told as such, not as a damaged file; read without
// messages, it says nothing.
TEST_F(PsdFiles, APictureLargerThanADocumentIsRefusedWithTheLargestSide) {
  canvas* flat = make_canvas(12, 9, folder + "/flat.psd", 3);
  const std::string file = saved(flat, false);
  release_cruiser(flat);
  // One row past the limit tests the limit itself, and the largest signed 32-bit value tests that
  // the count is checked before it is narrowed or multiplied.
  for (const uint32_t rows : {uint32_t(kMaxCanvasSide) + 1u, 0x7FFFFFFFu}) {
    SCOPED_TRACE(rows);
    std::string tall = file;
    // The row count is the four bytes at offset 14, high byte first, so the shifts are 24, 16, 8
    // and 0.
    for (int i = 0; i < 4; ++i) tall[14 + i] = static_cast<char>(rows >> (24 - 8 * i));
    for (const bool interactive : {true, false}) {
      answer_everything();
      alerts->clear();
      EXPECT_EQ(opened(tall, interactive), nullptr);
      // The size is reported by an alert and not by a message box, so an empty box list shows that
      // the file was not called damaged.
      EXPECT_TRUE(messages().empty());
      EXPECT_EQ(alerts->messages(), interactive ? std::vector<int16_t>{kImageTooLargeAlert} : std::vector<int16_t>{});
    }
  }
}

// Reads 300 files with random damage. Any of them may be refused or opened; what counts is that
// the reader returns and that a document it does give has sound bounds.
TEST_F(PsdFiles, MutatedFilesNeverBreakTheReader) {
  canvas* a = layered_document("fuzz_a.psd");
  canvas* b = make_canvas(6, 7, folder + "/fuzz_b.psd", 4);
  // The starting files differ in kind, so the damage reaches different paths: packed and raw
  // layers, a document without layers, records laid out by hand and a flat picture with two extra
  // channels.
  const std::vector<std::string> corpus = {saved(a, false), saved(a, true), saved(b, false, 0),
                                           layered_by_hand("luni", false), flat_rgb(3, 4, 5, 0)};
  release_cruiser(a);
  release_cruiser(b);
  rlimit saved_limit{};
  getrlimit(RLIMIT_AS, &saved_limit);
  std::mt19937 random(20261220u);
  // Gives a number from 0 to n - 1. Zero is handled apart because n - 1 would wrap to the largest
  // size and the range would cover everything.
  const auto pick = [&](size_t n) { return n == 0 ? size_t{0} : std::uniform_int_distribution<size_t>(0, n - 1)(random); };
  int opened_count = 0;
  for (int i = 0; i < 300; ++i) {
    std::string f = corpus[pick(corpus.size())];
    // One to three changes are made to each file. The loop stops when the file has become empty,
    // because the byte at position 0 would then not exist.
    for (size_t round = 0, rounds = 1 + pick(3); round < rounds && !f.empty(); ++round) {
      const size_t at = pick(f.size());
      switch (pick(5)) {
        case 0: f[at] = static_cast<char>(f[at] ^ (1 << pick(8))); break;
        case 1: f[at] = static_cast<char>(pick(256)); break;
        case 2:
          // Overwrites up to four bytes from an even offset with 0xFF or 0x7F. That turns length
          // and count fields into huge or negative numbers, which single random bytes seldom do;
          // the size check keeps the writes inside the string.
          for (size_t k = 0; k < 4 && (at & ~size_t{1}) + k < f.size(); ++k)
            f[(at & ~size_t{1}) + k] = static_cast<char>(pick(2) ? 0xFF : 0x7F);
          break;
        case 3: f.resize(at); break;
        // Removes 1 to 16 bytes, which shifts all that follows, so later fields are read from
        // wrong places. The count may reach past the end, where erase stops by itself.
        default: f.erase(at, 1 + pick(16)); break;
      }
    }
    SCOPED_TRACE("iteration " + std::to_string(i));
    answer_everything();
    // Read without messages, but with answers queued, since the unknown-data question comes in
    // this mode too.
    canvas* c = opened(f, false);
    if (c) {
      ++opened_count;
      for (cruiser* item : children(c)) {
        // A rectangle with its edges crossed would give a negative height or width to code that
        // computes sizes from it.
        EXPECT_LE(item->bounds.top, item->bounds.bottom);
        EXPECT_LE(item->bounds.left, item->bounds.right);
      }
      release_cruiser(c);
    }
  }
  // If every file were refused, the checks on opened documents would not have run at all.
  EXPECT_GT(opened_count, 0);
}

// Goes through the general save and open functions with the PSD file type instead of calling the
// writer and the reader directly, and expects the same document back, which shows that both tables
// lead to this format.
TEST_F(PsdFiles, TheOpenAndSaveDispatchReachTheFormat) {
  canvas* c = layered_document("dispatch.psd");
  c->native_option = 0;
  EXPECT_EQ(write_foreign_document(kDocFilePsd, c, 0, true, false, c->full_path()), 0);
  std::ifstream in(c->full_path(), std::ios::binary);
  canvas* back = read_foreign_document(kDocFilePsd, in, c->full_path(), false, 0, 0, false, true);
  expect_same_document(c, back);
  release_cruiser(back);
  release_cruiser(c);
}

}  // namespace
