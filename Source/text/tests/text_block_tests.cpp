// The text record's stored block: what it carries, the older versions it reads, what it refuses,
// and the duplicate of a text layer made through it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "document/tree/text_cruiser.h"
#include "tbx_memory.h"
#include "text/TextRecord.h"
#include "text/text_layer_records.h"

namespace {

// Each test writes the record r of the source layer to a block, copies or edits its bytes, and
// reads them into records of other layers. Those layers sit in extra, which TearDown deletes along
// with source, so a layer obtained any other way has to be pushed there too.
class TextBlock : public ::testing::Test {
 protected:
  void SetUp() override {
    source = make_layer();
    r = source->text_record;
  }
  void TearDown() override {
    delete source;
    for (text_cruiser* t : extra) delete t;
  }
  text_cruiser* make_layer() {
    auto* t = new text_cruiser;
    // An empty box, since both pairs of edges coincide; it and the record pointer are in place
    // before construct is handed the layer.
    t->bounds = ShortRect{40, 20, 40, 20};
    t->text_record = new TextRecord();
    t->text_record->construct(t, nullptr, nullptr);
    return t;
  }
  // The reference stays good when later calls grow extra, because the vector holds pointers and
  // the layers themselves do not move.
  TextRecord& fresh() {
    extra.push_back(make_layer());
    return *extra.back()->text_record;
  }
  void type(const std::string& text) {
    // Going through unsigned char keeps bytes from 0x80 up from becoming negative numbers where
    // char is signed.
    for (unsigned char ch : text) r->insert_character(ch, false);
  }
  // Copies the contents, so the caller still owns the handle and can free it straight afterwards.
  std::vector<uint8_t> bytes_of(TbxHandle h) {
    const auto* b = reinterpret_cast<const uint8_t*>(*h);
    return std::vector<uint8_t>(b, b + tbx_get_handle_size(h));
  }
  // The bytes in a new block, which the caller frees.
  TbxHandle block_of(const std::vector<uint8_t>& bytes) {
    TbxHandle h = tbx_alloc_handle(static_cast<int32_t>(bytes.size()));
    std::memcpy(*h, bytes.data(), bytes.size());
    return h;
  }
  // The block is freed whatever the result, so the checks that follow also rely on the record
  // holding nothing that points into it.
  bool read_into(TextRecord& into, const std::vector<uint8_t>& bytes) {
    TbxHandle h = block_of(bytes);
    const bool ok = into.read_from_block(h, 0);
    tbx_free_handle(h);
    return ok;
  }
  text_cruiser* source = nullptr;
  TextRecord* r = nullptr;
  std::vector<text_cruiser*> extra;
};

TEST_F(TextBlock, TheBlockCarriesTheTextAndEveryAttribute) {
  type("Sea\rwall");
  r->set_point_size(30);
  r->set_ratio(0.4f);
  r->set_slant(0.2f);
  r->set_tracking(0.1f);
  r->set_opacity(0.5f);
  r->set_justification(1);
  r->set_shadow_method(1);
  r->set_shadow_opacity(0.25f);
  r->set_shadow_color(0x00102030);
  r->set_color(0x00A0B0C0);
  r->set_composite_method(5);
  // ShortPoint takes the vertical part first: this is 3 up and 7 to the right.
  r->shadow_offset = ShortPoint{-3, 7};
  TbxHandle h = r->write_to_block();
  ASSERT_NE(h, nullptr);
  const std::vector<uint8_t> bytes = bytes_of(h);
  tbx_free_handle(h);
  // Version 4, its own size, the text's and the font name's lengths, big-endian.
  EXPECT_EQ(bytes[1], 4);
  EXPECT_EQ((bytes[2] << 8) | bytes[3], static_cast<int>(bytes.size()));
  EXPECT_EQ(bytes[5], 8);
  const size_t m = bytes[7];
  // 90 fixed bytes, the 8 of the text, the font name, 10 more, then the curve's record. A 5-byte
  // font name would give 113 plus the curve's size.
  EXPECT_EQ(bytes.size(), 90 + 8 + m + 10 + static_cast<size_t>(r->curve.RecordSize()));
  TextRecord& back = fresh();
  ASSERT_TRUE(read_into(back, bytes));
  EXPECT_STREQ(back.laid_out_text, "Sea\rwall");
  EXPECT_EQ(back.placement->character_count(), 8);
  EXPECT_FLOAT_EQ(back.point_size, 30);
  EXPECT_FLOAT_EQ(back.ratio, 0.4f);
  EXPECT_FLOAT_EQ(back.slant, 0.2f);
  EXPECT_FLOAT_EQ(back.tracking, 0.1f);
  EXPECT_FLOAT_EQ(back.opacity, 0.5f);
  EXPECT_EQ(back.justification, 1);
  EXPECT_EQ(back.shadow_method, 1);
  EXPECT_FLOAT_EQ(back.shadow_opacity, 0.25f);
  EXPECT_EQ(back.color, 0x00A0B0C0u);
  EXPECT_EQ(back.shadow_color, 0x00102030u);
  EXPECT_EQ(back.composite_method, 5);
  EXPECT_EQ(back.font, r->font);
  // The whole-pixel offset wins over the float one.
  EXPECT_EQ(back.shadow_offset.h, 7);
  EXPECT_EQ(back.shadow_offset.v, -3);
  EXPECT_FLOAT_EQ(back.get_shadow_offset().x, 7);
  EXPECT_FLOAT_EQ(back.get_shadow_offset().y, -3);
}

// Versions 5 to 10 read as 4; 0 and 11 as the 68-byte first version, whose flags sit in byte
// 64; version 2 keeps the pixel size, from which the point size is worked back.
TEST_F(TextBlock, OlderAndUnknownVersionsReadByTheirOwnLayout) {
  type("ab");
  r->set_point_size(20);
  TbxHandle h = r->write_to_block();
  const std::vector<uint8_t> v4 = bytes_of(h);
  tbx_free_handle(h);
  std::vector<uint8_t> v7 = v4;
  v7[1] = 7;
  TextRecord& seven = fresh();
  ASSERT_TRUE(read_into(seven, v7));
  EXPECT_STREQ(seven.laid_out_text, "ab");

  std::vector<uint8_t> v1(v4.begin(), v4.begin() + 68);
  // Bytes 68 to 75 are dropped and the rest moves up by 8. The size in bytes 2 and 3 stays that of
  // version 4, 8 too many, and the read is still expected to succeed.
  v1.insert(v1.end(), v4.begin() + 76, v4.end());
  v1[64] = 0x08 | 0x80;  // a shadow, blur method 1
  v1[65] = 2 << 6;       // right justified
  for (const uint8_t version : {0, 11}) {
    v1[1] = version;
    TextRecord& first = fresh();
    ASSERT_TRUE(read_into(first, v1)) << int(version);
    EXPECT_STREQ(first.laid_out_text, "ab");
    EXPECT_EQ(first.shadow_method, 1);
    EXPECT_EQ(first.blur_method, 1);
    EXPECT_EQ(first.justification, 2);
  }

  std::vector<uint8_t> v2 = v4;
  v2[1] = 2;
  const float pixels = 40.0f;
  uint32_t bits;
  std::memcpy(&bits, &pixels, 4);
  // Big-endian, highest byte first: 40.0 is 0x42200000, so bytes 8 to 11 become 42 20 00 00.
  for (int i = 0; i < 4; ++i) v2[8 + i] = static_cast<uint8_t>(bits >> (24 - 8 * i));
  TextRecord& second = fresh();
  ASSERT_TRUE(read_into(second, v2));
  // The pixel size of one point serves as the scale: at 2 pixels a point, 40 pixels would give 20
  // points.
  EXPECT_NEAR(second.point_size, 40.0f / second.pixel_size_for(1.0f), 1e-3);
}

// A 1023-byte text goes through; a stored length of 1024 leaves the record as it was and counts
// as read; a block cut short is refused.
TEST_F(TextBlock, LengthsOutOfRangeAreIgnoredAndShortBlocksRefused) {
  const std::string long_text(1023, 'i');
  // Copied straight into the buffer instead of typed: 1023 characters and the ending zero, 1024
  // bytes.
  std::memcpy(r->laid_out_text, long_text.c_str(), long_text.size() + 1);
  TbxHandle h = r->write_to_block();
  std::vector<uint8_t> bytes = bytes_of(h);
  tbx_free_handle(h);
  EXPECT_EQ((bytes[4] << 8) | bytes[5], 1023);
  TextRecord& back = fresh();
  ASSERT_TRUE(read_into(back, bytes));
  EXPECT_EQ(std::string(back.laid_out_text), long_text);

  // 0x0400 is 1024, one more than the longest text accepted.
  bytes[4] = 0x04;
  bytes[5] = 0x00;
  TextRecord& untouched = fresh();
  EXPECT_TRUE(read_into(untouched, bytes));
  EXPECT_STREQ(untouched.laid_out_text, "");

  // Back to 0x03FF, 1023, so that the 8 bytes missing at the end are the only thing left to
  // refuse.
  bytes[4] = 0x03;
  bytes[5] = 0xFF;
  bytes.resize(bytes.size() - 8);
  TextRecord& cut = fresh();
  EXPECT_FALSE(read_into(cut, bytes));
  // A null handle counts as read, like the length out of range above.
  EXPECT_TRUE(fresh().read_from_block(nullptr, 0));
}

TEST_F(TextBlock, ADuplicateHasTheSameTextAttributesAndCurveAtTheSameOrigin) {
  type("Quay");
  r->set_point_size(36);
  r->set_curve_mode(2);
  r->set_origin(FloatPoint{55.5f, 66.25f});
  text_cruiser* copy = duplicate_text_layer(source);
  ASSERT_NE(copy, nullptr);
  // Handed to extra at once, so TearDown deletes the copy even if a later assertion ends the test.
  extra.push_back(copy);
  const TextRecord& c = *copy->text_record;
  EXPECT_NE(&c, r);
  EXPECT_STREQ(c.laid_out_text, "Quay");
  EXPECT_FLOAT_EQ(c.point_size, 36);
  EXPECT_EQ(c.curve_mode, 2);
  // Stops on unequal counts, because the next line indexes the first segment of both.
  ASSERT_EQ(c.curve.unrotated.segments.size(), r->curve.unrotated.segments.size());
  EXPECT_FLOAT_EQ(c.curve.unrotated.segments[0].end.x, r->curve.unrotated.segments[0].end.x);
  FloatPoint a, b;
  // Both origins are read back the same way and compared with each other, not with the numbers
  // passed to set_origin.
  r->get_origin(&a);
  c.get_origin(&b);
  EXPECT_FLOAT_EQ(a.x, b.x);
  EXPECT_FLOAT_EQ(a.y, b.y);
  EXPECT_EQ(duplicate_text_layer(nullptr), nullptr);
}

}  // namespace
