// GIF files written block by block and read back as documents: the blocks' bytes, the LZW codes
// of small images, the sub-block cutting, images of many colours and long runs (through the code
// table starting over), interlaced and transparent files, and damaged ones; and a JPEG picture
// that cannot be written leaving the earlier one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "document/tree/canvas_creation.h"
#include "files/doc_file_types.h"
#include "files/formats/raster/raster_file_frame.h"
#include "files/formats/foreign_formats.h"
#include "files/jpeg_files.h"
#include "files/web/gif_export.h"
#include "files/web/gif_lzw.h"
#include "files/web/gif_reader.h"
#include "files/web/gif_writer.h"
#include "files_fixture.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"
#include "tbx_memory.h"

namespace {

// Builds GIF files in memory from the single block writers and hands them to gif_read_document, so
// writer and reader are checked against each other and against bytes worked out by hand. Later
// tests go through gif_save_document and a played script, and compare the file read back from the
// test folder. What the user would be told is checked through the recorded alerts, whose answers
// are queued before the call that raises them. The JPEG test stands apart and compares a file's
// bytes before and after a failed write.
std::vector<uint8_t> bytes_of(const std::ostringstream& out) {
  const std::string s = out.str();
  return std::vector<uint8_t>(s.begin(), s.end());
}

// Needs bits of at least 1, since the divisor is 2^bits - 1. Two bits give v = 0, 85, 170, 255. Up
// to 8 bits no two entries are equal, so a wrong index always shows as a wrong colour.
std::vector<GifColour> grey_palette(int32_t bits) {
  std::vector<GifColour> p;
  for (int32_t i = 0; i < (1 << bits); ++i) {
    const auto v = static_cast<uint8_t>(i * 255 / ((1 << bits) - 1));
    // Blue runs against red and green, so a reader that swapped red and blue would be caught,
    // which a true grey would hide.
    p.push_back({v, v, static_cast<uint8_t>(255 - v)});
  }
  return p;
}

// A whole file of one image.
std::string gif_file(const std::vector<uint8_t>& pixels, int16_t w, int16_t h, int32_t bits, bool transparency,
                     bool interlace) {
  std::ostringstream out;
  // The blocks must follow in this order: screen with its colour table, the optional control, the
  // descriptor, the image data, the trailer. The control applies to the image after it, so it
  // cannot come later.
  gif_write_screen(out, grey_palette(bits), bits, w, h, transparency, interlace, false);
  // The count of entries is passed, and the last entry becomes the transparent one: with 2 bits
  // that is index 3.
  if (transparency) gif_write_graphic_control(out, 0, 0, 1 << bits, true);
  gif_write_image_descriptor(out, w, h, interlace);
  GifLzwEncoder encoder;
  GifImageDataWriter data(out, encoder, bits, w);
  std::vector<int16_t> order;
  for (int16_t y = 0; y < h; ++y) order.push_back(y);
  if (interlace) {
    order.clear();
    // Four passes, starting at rows 0, 4, 2 and 1 with steps of 8, 8, 4 and 2. Nine rows go out as
    // 0, 8, 4, 2, 6, 1, 3, 5, 7. The order is worked out here and not taken from gif_row_order, so
    // a mistake there cannot hide itself.
    for (int16_t start : {0, 4, 2, 1})
      for (int16_t y = start; y < h; y = static_cast<int16_t>(y + (start == 0 ? 8 : start == 4 ? 8 : start == 2 ? 4 : 2)))
        order.push_back(y);
  }
  // The last flag belongs to the row written last, which in an interlaced file need not be the
  // bottom row. It closes the code stream, so it must be given exactly once.
  for (size_t i = 0; i < order.size(); ++i)
    EXPECT_TRUE(data.write_row(pixels.data() + static_cast<size_t>(order[i]) * w, i + 1 == order.size()));
  gif_write_trailer(out);
  return out.str();
}

TEST(GifBlocks, TheScreenLoopControlAndDescriptorHoldTheirFields) {
  std::ostringstream out;
  gif_write_screen(out, grey_palette(1), 1, 300, 2, false, false, false);
  gif_write_loop_extension(out, 0);
  gif_write_graphic_control(out, 2, 10, 4, true);
  gif_write_image_descriptor(out, 300, 2, true);
  const std::vector<uint8_t> b = bytes_of(out);
  // Sizes are stored low byte first: 300 is 44 + 1 * 256. 0xF8 sets the table flag, the colour
  // resolution and the sort bit, with size field 0 for two entries. In the control, disposal 2
  // shifted left by two plus the transparency bit gives 0x09, and a count of 4 gives index 3. The
  // closing 0x40 is the interlace bit.
  const std::vector<uint8_t> expected{'G', 'I', 'F', '8', '7', 'a', 44, 1, 2, 0, 0xF8, 0, 49,  // screen
                                      0, 0, 255, 255, 255, 0,                                   // two colours
                                      0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0',
                                      3, 1, 0, 0, 0,                                            // loop
                                      0x21, 0xF9, 4, 0x09, 10, 0, 3, 0,                         // control
                                      0x2C, 0, 0, 0, 0, 44, 1, 2, 0, 0x40};
  EXPECT_EQ(b, expected);
  std::ostringstream with_extensions;
  // The last argument alone turns the version into 89a. With 8 bits the size field is 7, which
  // makes the packed byte 0xFF, and the table takes 256 * 3 = 768 bytes after the 13 of the header
  // and screen.
  gif_write_screen(with_extensions, grey_palette(8), 8, 1, 1, false, false, true);
  EXPECT_EQ(with_extensions.str().substr(0, 6), "GIF89a");
  EXPECT_EQ(static_cast<uint8_t>(with_extensions.str()[10]), 0xFF);
  EXPECT_EQ(with_extensions.str().size(), 13u + 768u);
}

TEST(GifBlocks, OnePixelIsAClearItsCodeTheEndAndZeroBitsInOneSubBlock) {
  std::ostringstream out;
  GifLzwEncoder encoder;
  GifImageDataWriter data(out, encoder, 2, 1);
  const uint8_t pixel = 1;
  ASSERT_TRUE(data.write_row(&pixel, true));
  // Code size 2; codes of 3 bits: clear 4, pixel 1, end 5, then four zeros: 21 bits -> 2 bytes.
  const std::vector<uint8_t> b = bytes_of(out);
  ASSERT_EQ(b.size(), 5u);
  EXPECT_EQ(b[0], 2);
  EXPECT_EQ(b[1], 2);
  // Codes fill each byte from its low end: 4 in bits 0 to 2, 1 in bits 3 to 5, and the low two
  // bits of 5 in bits 6 and 7, making 0x4C. The remaining bit of 5 opens the next byte.
  EXPECT_EQ(b[2], static_cast<uint8_t>(4 | 1 << 3 | (5 & 3) << 6));
  EXPECT_EQ(b[3], static_cast<uint8_t>(5 >> 2));
  // A sub-block of length zero ends the image data; without it a reader would take the next block
  // for more pixels.
  EXPECT_EQ(b[4], 0);
}

// Adds no teardown of its own, so the tests that change gif_export_options() put the defaults back
// themselves.
class GifReading : public filestest::DocumentFilesTest {};

TEST_F(GifReading, ImagesComeBackPixelForPixelThroughTheReader) {
  // The noisy 640 by 400 picture has 256,000 pixels that hardly compress, so the 4096-entry code
  // table fills and restarts many times. One bit a pixel is the special case where the LZW code
  // size is still 2.
  struct Case {
    int16_t w, h;
    int32_t bits;
    bool noise;  // random indices rather than long runs
    bool interlace;
  } const cases[] = {{1, 1, 2, true, false}, {37, 9, 1, true, true},   {200, 150, 8, true, false},
                     {640, 400, 8, true, false}, {500, 300, 3, false, false}, {64, 33, 5, true, true}};
  // A fixed seed gives the same indices on each run, so a failure can be repeated.
  std::mt19937 random(7);
  for (const Case& c : cases) {
    std::vector<uint8_t> pixels(static_cast<size_t>(c.w) * c.h);
    // Runs of 997 do not divide the width of 500: the second run starts in row 1 at column 497, so
    // runs cross row ends at changing places.
    for (size_t i = 0; i < pixels.size(); ++i)
      pixels[i] = static_cast<uint8_t>(c.noise ? random() % (1u << c.bits) : (i / 997) % (1u << c.bits));
    std::istringstream in(gif_file(pixels, c.w, c.h, c.bits, false, c.interlace));
    int16_t h = 0, w = 0;
    gif_probe_size(in, &h, &w);
    EXPECT_EQ(h, c.h);
    EXPECT_EQ(w, c.w);
    canvas* doc = gif_read_document(in, "read.gif", false, true);
    ASSERT_NE(doc, nullptr) << c.w << "x" << c.h;
    const std::vector<GifColour> palette = grey_palette(c.bits);
    // Mismatches are counted, not reported one by one, or a broken decoder would print a message
    // for each of up to 256,000 pixels.
    int wrong = 0;
    for (int16_t y = 0; y < c.h; ++y)
      for (int16_t x = 0; x < c.w; ++x) {
        const GifColour& k = palette[pixels[static_cast<size_t>(y) * c.w + x]];
        // The comparison takes all 32 bits, so the mask byte must be 0 as well as the colour
        // right.
        const uint32_t expected = static_cast<uint32_t>(k.red) << 16 | k.green << 8 | k.blue;
        if (doc->plane_database(plane_colour)->GetPixel(y, x) != expected) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << c.w << "x" << c.h << " bits " << c.bits;
    release_cruiser(doc);
  }
}

TEST_F(GifReading, TheTransparentColourBecomesTheMaskAndDamageIsTold) {
  // Rows are 0 1 3 and 3 2 1. The two transparent pixels sit at the right of the first row and the
  // left of the second, so the mask bounds must span the full 3 by 2, with bottom and right one
  // past the last pixel.
  const std::vector<uint8_t> pixels{0, 1, 3, 3, 2, 1};
  std::istringstream in(gif_file(pixels, 3, 2, 2, true, false));
  canvas* doc = gif_read_document(in, "t.gif", false, true);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->plane_database(plane_colour)->GetPixel(0, 2) >> 24, 0xFFu);  // index 3: transparent
  EXPECT_EQ(doc->plane_database(plane_colour)->GetPixel(0, 1) >> 24, 0u);
  EXPECT_EQ(doc->mask_bounds.bottom, 2);
  EXPECT_EQ(doc->mask_bounds.right, 3);
  release_cruiser(doc);
  // One answer for each of the three refusals that follow.
  alerts->answer({1, 1, 1});
  std::istringstream not_gif(std::string("PNG89a......."));
  EXPECT_EQ(gif_read_document(not_gif, "x.gif", false, true), nullptr);
  std::string text = gif_file(pixels, 3, 2, 2, false, false);
  std::string old_version = text;
  // Turns 87a into 88a: the signature still holds, but the version is neither 87a nor 89a.
  old_version[4] = '8';
  std::istringstream version(old_version);
  EXPECT_EQ(gif_read_document(version, "x.gif", false, true), nullptr);
  // The trailer straight after the header and its colour table.
  std::string no_image = text.substr(0, 13 + 12) + ";";
  std::istringstream empty(no_image);
  EXPECT_EQ(gif_read_document(empty, "x.gif", false, true), nullptr);
  // A file with a good header but no image gets the same message as one with a wrong signature;
  // only the version has its own.
  EXPECT_EQ(alerts->messages(), (std::vector<int16_t>{kGifNotAGifMessage, kGifVersionMessage, kGifNotAGifMessage}));
}

// A picture wider than a document can be is refused with the largest side a document can have,
// not as a document there was no memory for.
TEST_F(GifReading, APictureLargerThanADocumentIsRefusedWithTheLargestSide) {
  // One pixel over the limit and one row high, so the refusal can only come from the side and not
  // from the size in memory.
  const int16_t wide = kMaxCanvasSide + 1;
  std::istringstream in(gif_file(std::vector<uint8_t>(static_cast<size_t>(wide), 1), wide, 1, 1, false, false));
  alerts->answer({1});
  EXPECT_EQ(gif_read_document(in, "wide.gif", false, true), nullptr);
  EXPECT_EQ(alerts->messages(), (std::vector<int16_t>{kImageTooLargeAlert}));
}

}  // namespace

namespace {

TEST_F(GifReading, ADocumentIsSavedAsAGifThatReadsBackInItsColours) {
  // Five rows: the passes give 0, then 4, then 2, then 1 and 3. With a single row the last three
  // passes are empty and must add nothing.
  EXPECT_EQ(gif_row_order(5, true), (std::vector<int16_t>{0, 4, 2, 1, 3}));
  EXPECT_EQ(gif_row_order(1, true), (std::vector<int16_t>{0}));
  canvas* doc = create_canvas(20, 30, folder + "/still.gif", 0x00FFFFFF, false);
  ASSERT_NE(doc, nullptr);
  const uint32_t colours[3] = {0x00FF0000, 0x000000FF, 0x0000FF00};
  std::vector<uint32_t> row(30);
  for (int16_t y = 0; y < 20; ++y) {
    // Blocks ten wide and seven high, each band shifted by one colour. Row 0 begins red and row 8,
    // the next one stored when interlaced, begins blue, so rows put back in the wrong order show
    // up.
    for (int16_t x = 0; x < 30; ++x) row[static_cast<size_t>(x)] = colours[(x / 10 + y / 7) % 3];
    doc->plane_database(plane_colour)->pb_put(y, 0, 30, row.data());
  }
  for (const bool interlace : {false, true}) {
    gif_export_options().interlace = interlace ? 1 : 0;
    ASSERT_EQ(gif_save_document(doc, false, doc->file_name), 0);
    std::ifstream in(folder + "/still.gif", std::ios::binary);
    std::string head(6, '\0');
    // The stream stands six bytes in when the reader gets it, so gif_read_document has to go back
    // to the start by itself.
    in.read(head.data(), 6);
    EXPECT_EQ(head, interlace ? "GIF89a" : "GIF87a");
    canvas* back = gif_read_document(in, "back.gif", false, true);
    ASSERT_NE(back, nullptr);
    // Each colour comes back as the centre of its histogram cell (5 bits a channel).
    const uint32_t centres[3] = {0x00FC0404, 0x000404FC, 0x0004FC04};
    int wrong = 0;
    for (int16_t y = 0; y < 20; ++y)
      for (int16_t x = 0; x < 30; ++x)
        if (back->plane_database(plane_colour)->GetPixel(y, x) != centres[(x / 10 + y / 7) % 3]) ++wrong;
    EXPECT_EQ(wrong, 0) << interlace;
    release_cruiser(back);
  }
  gif_export_options() = GifExportOptions{};
  release_cruiser(doc);
}

TEST_F(GifReading, TransparencyLeavesOutWhatTheSelectionDoesNotHoldOfAFlatPicture) {
  canvas* doc = create_canvas(6, 8, folder + "/cut-out.gif", 0x00FFFFFF, false);
  ASSERT_NE(doc, nullptr);
  // Red paper whose left half is selected (mask byte 0), the right half outside (255).
  std::vector<uint32_t> row(8);
  for (int16_t x = 0; x < 8; ++x) row[static_cast<size_t>(x)] = (x < 4 ? 0u : 0xFF000000u) | 0x00FF0000u;
  for (int16_t y = 0; y < 6; ++y) doc->plane_database(plane_colour)->pb_put(y, 0, 8, row.data());
  // Both fields are set by hand, because mask bytes in the plane alone do not make a selection.
  doc->selection_active = 1;
  doc->selection_state.mask_selection = 1;
  gif_export_options().transparency = 1;
  ASSERT_EQ(gif_save_document(doc, false, doc->file_name), 0);
  std::ifstream in(folder + "/cut-out.gif", std::ios::binary);
  canvas* back = gif_read_document(in, "back.gif", false, true);
  ASSERT_NE(back, nullptr);
  std::vector<uint32_t> masks;
  for (int16_t x = 0; x < 8; ++x) masks.push_back(back->plane_database(plane_colour)->GetPixel(3, x) >> 24);
  EXPECT_EQ(masks, (std::vector<uint32_t>{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(back->plane_database(plane_colour)->GetPixel(3, 1) & 0x00FFFFFFu, 0x00FC0404u);
  release_cruiser(back);
  gif_export_options() = GifExportOptions{};
  release_cruiser(doc);
}

// A played Save As to a GIF file shows no options: transparency left on by an earlier export
// leaves nothing out of a picture without a selection (it came out wholly transparent), and the
// option stays as the artist left it.
TEST_F(GifReading, APlayedSaveAsGifOfAPictureWithoutASelectionLeavesNothingOut) {
  // Must come before compiling, as the compiler has to know save_as. The tables are cleared again
  // at the end of the test.
  ASSERT_TRUE(register_builtin_script_commands());
  canvas* doc = create_canvas(6, 8, folder + "/untitled.rif", 0x00FFFFFF, false);
  ASSERT_NE(doc, nullptr);
  const std::vector<uint32_t> red(8, 0x00FF0000u);
  for (int16_t y = 0; y < 6; ++y) doc->plane_database(plane_colour)->pb_put(y, 0, 8, red.data());
  current_canvas = doc;
  gif_export_options().transparency = 1;
  const std::string path = folder + "/played.gif";
  ScriptSession script;
  ASSERT_TRUE(compile_script_string("save_as \"" + path + "\" type " + std::to_string(kDocFileGif) + " flags 0\n", &script));
  PlaybackState state{};
  EXPECT_TRUE(play_session(&script, &state)) << script_error_code;
  // Checked before the reset on the next line, which would wipe out the value.
  EXPECT_EQ(gif_export_options().transparency, 1);
  gif_export_options() = GifExportOptions{};
  std::ifstream in(path, std::ios::binary);
  canvas* back = gif_read_document(in, "back.gif", false, true);
  ASSERT_NE(back, nullptr);
  std::vector<uint32_t> masks;
  for (int16_t x = 0; x < 8; ++x) masks.push_back(back->plane_database(plane_colour)->GetPixel(3, x) >> 24);
  EXPECT_EQ(masks, std::vector<uint32_t>(8, 0));
  EXPECT_EQ(back->plane_database(plane_colour)->GetPixel(3, 1) & 0x00FFFFFFu, 0x00FC0404u);
  release_cruiser(back);
  // Cleared before the release, so the global does not point at a freed document.
  current_canvas = nullptr;
  release_cruiser(doc);
  clear_script_tables();
}

}  // namespace

namespace {

TEST_F(GifReading, AJpegPictureThatCannotBeWrittenLeavesTheEarlierOne) {
  const std::string path = folder + "/dab.jpg";
  const std::vector<uint32_t> red(16, 0x00FF0000), blue(16, 0x000000FF);
  ASSERT_EQ(write_jpeg_file_pixels32(path.c_str(), 4, 4, red.data()), 0);
  // Keeps the whole file and not its pixels, so a single changed byte is noticed.
  const std::string before = [&] {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  // The partial file's place is taken: nothing can be written beside the picture.
  std::filesystem::create_directory(path + ".part");
  EXPECT_EQ(write_jpeg_file_pixels32(path.c_str(), 4, 4, blue.data()), kJpegCannotWrite);
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
  std::filesystem::remove(path + ".part");
  // The same call now succeeds, which shows that the directory in the way was the only cause of
  // the failure.
  ASSERT_EQ(write_jpeg_file_pixels32(path.c_str(), 4, 4, blue.data()), 0);
  int16_t h = 0, w = 0;
  uint32_t* pixels = nullptr;
  ASSERT_EQ(read_jpeg_file_pixels32(path.c_str(), &h, &w, &pixels, 0), 0);
  // JPEG is lossy, so red is only required to be low and not exactly 0. The pixel buffer belongs
  // to the caller, who frees it.
  EXPECT_LT(pixels[5] >> 16 & 0xFF, 0x40u);  // blue now
  tbx_free_block(pixels);
}

}  // namespace

namespace {

// A file cut short in its image data opens with the rows it holds, the rest white paper, and
// says that a part could not be read.
TEST_F(GifReading, AFileCutShortOpensWithWhatItHoldsAndSaysSo) {
  const int16_t w = 40, h = 30;
  std::vector<uint8_t> pixels(size_t(w) * h);
  // Neighbours in a row differ by 7 modulo 16 and each row starts 9 further on than the one above,
  // so a lost or shifted row cannot pass for the right one.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i * 7 + i / w) % 16);
  const std::string whole = gif_file(pixels, w, h, 4, false, false);
  const std::vector<GifColour> palette = grey_palette(4);
  auto colour_of = [&](uint8_t index) {
    const GifColour& g = palette[index];
    return uint32_t{g.red} << 16 | uint32_t{g.green} << 8 | g.blue;
  };
  alerts->answer({1});
  // Half the bytes must reach past the first row and stop before the last; these are the two rows
  // checked, so the exact place of the cut does not matter.
  std::istringstream in(whole.substr(0, whole.size() / 2));
  canvas* doc = gif_read_document(in, "cut.gif", false, true);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(alerts->messages(), (std::vector<int16_t>{kDamagedFileMessage}));
  IPictureDatabase* plane = doc->plane_database(plane_colour);
  for (int16_t x = 0; x < w; ++x) ASSERT_EQ(plane->GetPixel(0, x) & 0xFFFFFF, colour_of(pixels[size_t(x)])) << x;
  // White is not in the palette, since blue is always 255 less red. A decoded pixel can therefore
  // not be mistaken for paper.
  for (int16_t x = 0; x < w; ++x) ASSERT_EQ(plane->GetPixel(h - 1, x) & 0xFFFFFF, 0xFFFFFFu) << x;
  release_cruiser(doc);
  // The whole file says nothing.
  alerts->clear();
  // The messages were cleared first, or the damage alert from the cut file would still be counted
  // here.
  std::istringstream complete(whole);
  doc = gif_read_document(complete, "whole.gif", false, true);
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(alerts->messages().empty());
  // The last pixel comes from the end of the code stream: i = 1199 in row 29 gives (8393 + 29) %
  // 16 = 6, which is colour 0x666699.
  EXPECT_EQ(doc->plane_database(plane_colour)->GetPixel(h - 1, w - 1) & 0xFFFFFF,
            colour_of(pixels[pixels.size() - 1]));
  release_cruiser(doc);
}

}  // namespace
