// Shape records: the header and the shape lists that carry shapes with their points, notes and
// subpaths.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "document/tree/shape.h"
#include "program_alerts.h"
#include "shape_window_fixture.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_records.h"
#include "tbx_memory.h"

namespace {

using shapetest::corner;
using shapetest::kOne;
using shapetest::loose_shape;
using shapetest::straight_path;

// Put together byte by byte, so the values read are the same on a little-endian and a big-endian
// host.
uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
// The high half is widened to 32 bits before the shift. Left as a promoted int, a half of 0x8000
// or more would not fit once shifted by 16.
uint32_t be32(const uint8_t* p) { return (uint32_t{be16(p)} << 16) | be16(p + 2); }

// The contour is closed, so it holds five point records: the four corners and the repeat of the
// first. It belongs to no list, and each test that calls this deletes it.
shape* square_shape() {
  shape* s = loose_shape(straight_path({corner(0, 0), corner(8, 0), corner(8, 8), corner(0, 8)}), false);
  s->kind = kind_shape;
  return s;
}

// Takes the head again on every turn instead of stepping along, so no pointer to a released node
// is ever followed. The node is unlinked before its object is released, while its links can still
// be used.
void release_list(ListHead& list) {
  while (!list_head_empty(list)) {
    ListNode* n = list.next;
    list_unlink(*n);
    release_cruiser(cruiser::from_link(n));
  }
}

TEST(ShapeRecords, TheHeaderIsBigEndianWithItsNameCutTo32Bytes) {
  shape* s = square_shape();
  s->name = std::string(40, 'a');
  s->fill_colour = 0x00112233;
  s->stroke_width = 3 * kOne;
  s->selected = 1;
  set_shape_stroke_opacity(*s, 0x8000);
  uint8_t header[kShapeHeaderBytes];
  int16_t size = 0;
  encode_shape_header(header, *s, size);
  EXPECT_EQ(size, 108);
  EXPECT_EQ(be16(header), 108);
  EXPECT_EQ(be16(header + 2), 2);
  EXPECT_EQ(be16(header + 8), kind_shape);
  EXPECT_EQ(header[13], 1);
  // A length byte comes before the characters. The 40 letters are cut to 32, which fill bytes 27
  // to 58, and byte 59 must be zero.
  EXPECT_EQ(header[26], 32);
  EXPECT_EQ(header[26 + 33], 0);
  EXPECT_EQ(be32(header + 68), 0x00112233u);
  EXPECT_EQ(be32(header + 76), 3u * kOne);
  // The count covers the four corners only; the repeat record is left out of it, though the list
  // carries it with the other points.
  EXPECT_EQ(be16(header + 86), 4);
  EXPECT_EQ(be32(header + 96), 8u * kOne);  // bounds right
  EXPECT_EQ(be16(header + 106), 0x8000);

  shape back;
  int16_t back_size = 0;
  // Starts at -1 so that the 0 checked below must have been written by the decoder.
  int32_t subpaths = -1;
  ASSERT_TRUE(decode_shape_header(back, header, back_size, &subpaths));
  EXPECT_EQ(subpaths, 0);
  EXPECT_EQ(back.name, std::string(32, 'a'));
  EXPECT_EQ(back.fill_colour, 0x00112233u);
  EXPECT_EQ(back.origin_h, s->bounds.left);
  EXPECT_EQ(shape_stroke_opacity(back), 0x8000);
  // Another version or size is refused and changes nothing.
  for (int offset : {1, 3}) {
    uint8_t wrong[kShapeHeaderBytes];
    std::memcpy(wrong, header, sizeof wrong);
    // Only the low byte of a big-endian word is changed: offset 1 turns the size 108 into 110,
    // offset 3 turns version 2 into 1.
    wrong[offset] = offset == 1 ? 110 : 1;
    shape untouched;
    untouched.fill_colour = 7;
    EXPECT_FALSE(decode_shape_header(untouched, wrong, back_size, nullptr)) << offset;
    EXPECT_EQ(untouched.fill_colour, 7u);
  }
  delete s;
}

// The composite methods share the flags word with the shape bits and with each other; the word
// and the byte the shape carries unchanged ride at 64 and 67, the flags at 22.
TEST(ShapeRecords, TheCarriedWordByteAndCompositeMethodsRideThroughTheHeader) {
  shape* s = square_shape();
  shape_flags(*s) |= SHAPE_FILL | SHAPE_EVEN_ODD;
  set_fill_composite(*s, 3);
  set_stroke_composite(*s, 63);
  // Setting the method a second time must replace the first value. Merely or-ing 5 onto 3 would
  // read back as 7.
  set_fill_composite(*s, 5);
  EXPECT_EQ(fill_composite(*s), 5);
  EXPECT_EQ(stroke_composite(*s), 63);
  EXPECT_EQ(shape_flags(*s) & (SHAPE_FILL | SHAPE_EVEN_ODD), SHAPE_FILL | SHAPE_EVEN_ODD);
  // 0x47 is 100 0111 in binary, so its low six bits are 7. The fill method is read again below to
  // show that the dropped bit did not land there.
  set_stroke_composite(*s, 0x47);  // only six bits are kept
  EXPECT_EQ(stroke_composite(*s), 7);
  EXPECT_EQ(fill_composite(*s), 5);
  shape_word(*s) = 0x1234;
  shape_byte(*s) = 0x5A;
  uint8_t header[kShapeHeaderBytes];
  int16_t size = 0;
  encode_shape_header(header, *s, size);
  EXPECT_EQ(be32(header + 22), shape_flags(*s));
  EXPECT_EQ(be16(header + 64), 0x1234);
  EXPECT_EQ(header[67], 0x5A);
  shape back;
  ASSERT_TRUE(decode_shape_header(back, header, size, nullptr));
  EXPECT_EQ(shape_word(back), 0x1234u);
  EXPECT_EQ(shape_byte(back), 0x5A);
  EXPECT_EQ(fill_composite(back), 5);
  EXPECT_EQ(stroke_composite(back), 7);
  delete s;
}

TEST(ShapeRecords, NotesTakeAPadByteOnlyWhenTheirLengthIsOdd) {
  for (const std::string note : {"abc", "abcd"}) {
    shape* s = square_shape();
    s->note = note;
    const int32_t size = shape_list_size(s, 1);
    // The 0xEE filling makes a pad byte that was never written show up as nonzero, and the eight
    // spare bytes leave room for a small overrun to show in the end pointer.
    std::vector<uint8_t> block(static_cast<size_t>(size) + 8, 0xEE);
    uint8_t* end = write_shape_list(block.data(), s, 1);
    ASSERT_EQ(end - block.data(), size) << note;
    // The note follows the two-byte list count, the 108-byte header and five points of 40 bytes,
    // so it starts at 310.
    const uint8_t* text = block.data() + 2 + 108 + 5 * 40;
    const uint16_t l = be16(text);
    // The stored length counts the note's own length byte as well. "abc" gives 4 and needs no pad;
    // "abcd" gives 5 and gets one zero after it.
    EXPECT_EQ(l, note.size() + 1);
    EXPECT_EQ(text[2], note.size());
    if (l & 1) {
      EXPECT_EQ(text[2 + l], 0);
    }
    // The fixed parts come to 314, the size of a shape without a note: list count 2, header 108,
    // points 200, note length 2, subpath count 2. "abc" makes it 318 and "abcd", rounded up to 6,
    // makes it 320.
    EXPECT_EQ(size, 2 + 150 + 160 + ((l + 1) & ~1) + 2);
    delete s;
  }
  shape* plain = square_shape();
  EXPECT_EQ(shape_list_size(plain, 1), 314);
  delete plain;
  shape empty;
  EXPECT_EQ(shape_list_size(&empty, 0), 2);
}

TEST(ShapeRecords, ACompoundShapeComesBackWithItsSubpathsPointsAndBoundsInOrder) {
  shape* s = square_shape();
  s->note = "outline";
  for (int i = 1; i <= 2; ++i) {
    shape* sub = loose_shape(straight_path({corner(i, i), corner(i + 2, i), corner(i + 2, i + 3)}), false);
    sub->kind = kind_shape;
    // The colour serves as a tag, 1 and 2, by which the order of the subpaths is checked after
    // reading.
    sub->fill_colour = static_cast<uint32_t>(i);
    s->append_member(sub);
  }
  TbxHandle block = shapes_to_handle(s, 1);
  ASSERT_NE(block, nullptr);
  ListHead list;
  list_head_init(list);
  std::vector<shape*> added;
  // The lambda captures nothing, so that it can be passed as a plain function. It reaches the
  // local vector through this static pointer, which needs no capture.
  static std::vector<shape*>* seen = nullptr;
  seen = &added;
  ASSERT_EQ(shapes_from_handle(block, list, [](shape* a) { seen->push_back(a); }), 1);
  // The callback ran for the outer shape alone; the two subpaths are found through its members.
  ASSERT_EQ(added.size(), 1u);
  shape* back = added[0];
  EXPECT_EQ(back->note, "outline");
  // Five records are compared, so the repeat of the first point has to come back unchanged too.
  EXPECT_EQ(std::memcmp(*back->points, *s->points, 5 * sizeof(ShapeControlPoint)), 0);
  EXPECT_EQ(std::memcmp(back->exact_bounds, s->exact_bounds, sizeof s->exact_bounds), 0);
  std::vector<uint32_t> order;
  for (ListNode* n = back->members.next; n != &back->members; n = n->next)
    order.push_back(static_cast<shape*>(cruiser::from_link(n))->fill_colour);
  EXPECT_EQ(order, (std::vector<uint32_t>{1, 2}));
  const auto* first_sub = static_cast<shape*>(cruiser::from_link(back->members.next));
  EXPECT_EQ(shape_points(*first_sub)[3].anchor[0], 1 * kOne);  // the repeat record
  release_list(list);
  tbx_free_handle(block);
  delete s;
}

class ShapeRecordsInWindow : public shapetest::ShapeWindowTest {};

TEST_F(ShapeRecordsInWindow, ShortOrWrongDataAreRefusedWithTheAlertAndNothingHalfRead) {
  shape* s = square_shape();
  TbxHandle good = shapes_to_handle(s, 1);
  ASSERT_NE(good, nullptr);
  const int32_t size = tbx_get_handle_size(good);
  struct Case {
    const char* what;
    int32_t keep;    // bytes of the good block kept
    int offset;      // a byte changed, -1 for none
    uint8_t value;
  };
  // The 2 in the offsets steps over the list count, and each changed byte is the high or low half
  // of a big-endian word. 0xFF at header byte 86 makes the point count 0xFF04, or -252. 0x7F at
  // block offset 310 makes the note length 0x7F00. The square's block is 314 bytes, so keeping 284
  // leaves 174 of the 200 bytes of points.
  const Case cases[] = {
      {"points cut short", size - 30, -1, 0},
      {"header cut short", 50, -1, 0},
      {"version 1", size, 2 + 3, 1},
      {"negative point count", size, 2 + 86, 0xFF},
      {"note longer than 256", size, 2 + 108 + 200, 0x7F},
  };
  for (const Case& k : cases) {
    // The handle is only as large as the bytes kept, so its size is what tells the reader where
    // the data end.
    TbxHandle bad = tbx_alloc_handle(k.keep);
    std::memcpy(*bad, *good, static_cast<size_t>(k.keep));
    if (k.offset >= 0) (*bad)[k.offset] = static_cast<char>(k.value);
    // Made anew for each case, so the list checked below must hold exactly one alert raised by
    // this case.
    testkit::ProgramAlerts alerts({1});
    ListHead list;
    list_head_init(list);
    EXPECT_EQ(shapes_from_handle(bad, list, nullptr), 0) << k.what;
    EXPECT_TRUE(list_head_empty(list)) << k.what;
    EXPECT_EQ(alerts.messages(), (std::vector<int16_t>{kBadShapeDataAlert})) << k.what;
    tbx_free_handle(bad);
  }
  // An empty list is read without complaint.
  const uint8_t none[2] = {0, 0};
  // The reader takes off what it consumes: the two-byte count brings this to 0, and the pointer
  // returned has moved on by the same two bytes.
  int32_t left = 2;
  ListHead list;
  list_head_init(list);
  EXPECT_EQ(read_shape_list(none, &left, list, nullptr), none + 2);
  EXPECT_EQ(left, 0);
  tbx_free_handle(good);
  delete s;
}

}  // namespace
