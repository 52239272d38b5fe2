// The flat image of a frisket list, byte for byte as a store keeps it, and read back again,
// including images that are short, circular or lie about their sizes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frisket_squares.h"
#include "selection/frisket.h"
#include "selection/friskets/frisket_list_image.h"
#include "tbx_memory.h"

namespace {

using seltest::square;

// Names are length-prefixed: the first byte is the count, the text follows, and no terminating
// zero is copied. The length must fit in that one byte.
void set_name(Frisket* f, const char* text) {
  f->name[0] = static_cast<unsigned char>(std::strlen(text));
  std::memcpy(f->name + 1, text, f->name[0]);
}

// The image as stored: every word big-endian.
std::vector<uint8_t> stored(TbxHandle h) {
  // Works on a copy, so the handle keeps its own word order and can still be read back afterwards.
  std::vector<uint8_t> bytes(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + tbx_get_handle_size(h));
  swap_frisket_image_words(bytes.data(), static_cast<int32_t>(bytes.size()));
  return bytes;
}

// Emits each word from its highest byte down, whatever the machine's own order: 0x4B574B54 gives
// 4B 57 4B 54.
std::vector<uint8_t> words(std::initializer_list<uint32_t> list) {
  std::vector<uint8_t> out;
  for (uint32_t w : list)
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(w >> s));
  return out;
}

// The reverse of stored: takes bytes in stored order and swaps them in place into the form the
// reader expects. The caller frees the handle.
TbxHandle handle_of(const std::vector<uint8_t>& stored_bytes) {
  TbxHandle h = tbx_alloc_handle(static_cast<int32_t>(stored_bytes.size()));
  std::memcpy(*h, stored_bytes.data(), stored_bytes.size());
  swap_frisket_image_words(reinterpret_cast<uint8_t*>(*h), static_cast<int32_t>(stored_bytes.size()));
  return h;
}

// Frees what is linked into it, also after a failed read or a failed assertion.
struct List {
  List() { list_head_init(head); }
  ~List() { free_frisket_list(head); }
  ListHead head;
};

TEST(FrisketListImage, AnOutlineWithAHoleAndANameIsStoredWordForWord) {
  List list;
  Frisket* outer = square(0, 0, 10, kFrisketActive | kFrisketWinding | kFrisketMarked | kFrisketBusy);
  outer->group_level = 1;
  outer->feather_radius = 0x18000;
  set_name(outer, "abc");  // 3 characters take 4 bytes
  Frisket* hole = square(2, 2, 2, kFrisketInverted);
  hole->opacity = 0x8000;
  list_append(outer->children, hole->link);
  list_append(list.head, outer->link);

  TbxHandle h = make_frisket_list_image(list.head, 0, false);
  ASSERT_NE(h, nullptr);
  // The file header takes 12 bytes with its single offset. The record's eight words and the 4-byte
  // name make 36, so the points start at 48, and five points of 8 bytes put the hole at 88. The
  // low bits of the flags word hold the number of children, and the child's offset follows that
  // word only when there is one.
  std::vector<uint8_t> expected = words({
      0x4B574B54, 1, 12,  // magic, count, offset
      // the outline at 12: 5 points after a 28 + 4 + 4-byte head
      5, 12 + 36, 0x02800000 | 0x40000000 | 1, 12 + 36 + 40, 1, 0xFFFF, 0x18000, 0,
  });
  // Text stays in byte order, unlike the words around it.
  const std::vector<uint8_t> name = {3, 'a', 'b', 'c'};
  expected.insert(expected.end(), name.begin(), name.end());
  for (auto [x, y] : {std::pair{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}) {
    const auto p = words({static_cast<uint32_t>(x << 16), static_cast<uint32_t>(y << 16)});
    expected.insert(expected.end(), p.begin(), p.end());
  }
  // the hole at 88: no name, no children
  const auto hole_head = words({5, 88 + 28, 0x80000000, 0, 0x8000, 0, 0});
  // Without a child offset the head is seven words, so the hole's points start 28 bytes after it,
  // at 116.
  expected.insert(expected.end(), hole_head.begin(), hole_head.end());
  for (auto [x, y] : {std::pair{2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}}) {
    const auto p = words({static_cast<uint32_t>(x << 16), static_cast<uint32_t>(y << 16)});
    expected.insert(expected.end(), p.begin(), p.end());
  }
  EXPECT_EQ(stored(h), expected);

  List back;
  ASSERT_EQ(read_frisket_list_image(back.head, h, false, nullptr), 1);
  const Frisket* f = Frisket::from_link(back.head.next);
  EXPECT_EQ(f->flags, kFrisketActive | kFrisketWinding);  // marked and busy are not stored
  EXPECT_EQ(f->group_level, 1);
  EXPECT_EQ(f->opacity, 0xFFFF);
  EXPECT_EQ(f->feather_radius, 0x18000);
  EXPECT_EQ(std::memcmp(f->name, "\x03" "abc", 4), 0);
  EXPECT_EQ(f->last_point, 4);
  // The image holds no bounds; the reader works them out from the points.
  EXPECT_EQ(f->bounds.right, 10 << 16);
  ASSERT_FALSE(list_head_empty(f->children));
  const Frisket* g = Frisket::from_link(f->children.next);
  EXPECT_EQ(g->flags, kFrisketInverted);
  EXPECT_EQ(g->opacity, 0x8000);
  EXPECT_EQ(g->points[2].h, 4 << 16);
  tbx_free_handle(h);
}

TEST(FrisketListImage, NamesPadToWholeWordsAndTheMaskChoosesFriskets) {
  List list;
  Frisket* a = square(0, 0, 4, kFrisketMarked);
  set_name(a, "abcd");  // 4 characters take 8 bytes
  list_append(list.head, a->link);
  list_append(list.head, square(5, 5, 4, kFrisketActive)->link);
  auto* empty = new Frisket;  // no outline: no record
  empty->flags = kFrisketMarked;
  // Marked, so the mask would take it, but with neither points nor control points it must be left
  // out of the count as well.
  list_append(list.head, empty->link);

  // A mask of 0, as used further down, takes friskets whatever their flags.
  TbxHandle h = make_frisket_list_image(list.head, kFrisketMarked, false);
  ASSERT_NE(h, nullptr);
  const std::vector<uint8_t> bytes = stored(h);
  // Header 12, head 28, name 8, five points 40. The length byte and four characters need 5 bytes,
  // which are padded with zeros to 8.
  ASSERT_EQ(bytes.size(), 12u + 28 + 8 + 40);
  EXPECT_EQ(bytes[7], 1);  // only the marked frisket with an outline
  EXPECT_EQ(std::memcmp(bytes.data() + 12 + 28, "\x04" "abcd\0\0\0", 8), 0);
  tbx_free_handle(h);

  TbxHandle all = make_frisket_list_image(list.head, 0, false);
  EXPECT_EQ(stored(all)[7], 2);
  tbx_free_handle(all);

  List none;
  TbxHandle nothing = make_frisket_list_image(none.head, 0, false);
  // An empty list is still a valid image of two words, the magic and a count of 0. Reading it
  // succeeds and adds nothing.
  EXPECT_EQ(stored(nothing), words({0x4B574B54, 0}));
  List back;
  EXPECT_EQ(read_frisket_list_image(back.head, nothing, false, nullptr), 1);
  EXPECT_TRUE(list_head_empty(back.head));
  tbx_free_handle(nothing);
}

TEST(FrisketListImage, ACurveStoredWithoutPointsIsFlattenedOnReading) {
  List list;
  auto* f = new Frisket;
  f->flags = kFrisketCurved | kFrisketBezierClosed | kFrisketAutoOutline;
  // A straight-sided triangle: each control on its own anchor and the next.
  const int32_t xs[3] = {0, 10 << 16, 0}, ys[3] = {0, 0, 10 << 16};
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3;
    // The controls coincide with the ends of their segments, so the curve never leaves the
    // triangle and the bounds after flattening are known exactly.
    f->control_points.push_back(FrisketControlPoint{0, xs[i], ys[i], xs[i], ys[i], xs[j], ys[j]});
  }
  f->control_point_count = 3;
  list_append(list.head, f->link);

  // This frisket has control points only, and that is enough to get a record, unlike the empty one
  // in the previous test.
  TbxHandle h = make_frisket_list_image(list.head, 0, true);
  const std::vector<uint8_t> bytes = stored(h);
  // A control record is seven words, 28 bytes, and three of them follow directly after the 28-byte
  // head.
  ASSERT_EQ(bytes.size(), 12u + 28 + 3 * 28);
  EXPECT_EQ(bytes[12 + 3], 0);           // no points
  EXPECT_EQ(bytes[12 + 27], 3);          // three control records
  EXPECT_EQ(f->flags & kFrisketCurved, kFrisketCurved);  // the list's own flags are kept

  List plain, active;
  ASSERT_EQ(read_frisket_list_image(plain.head, h, false, nullptr), 1);
  const Frisket* g = Frisket::from_link(plain.head.next);
  EXPECT_EQ(g->control_point_count, 3);
  // Flattening gives at least four points, because the closing point repeats the first one.
  ASSERT_GE(g->last_point, 3);
  EXPECT_EQ(g->points.front().h, g->points.back().h);
  EXPECT_EQ(g->bounds.right, 10 << 16);
  // Reading leaves the handle intact, so the same image serves twice. With the third argument true
  // the frisket comes back active and marked, and the curved and automatic outline flags are gone.
  ASSERT_EQ(read_frisket_list_image(active.head, h, true, nullptr), 1);
  EXPECT_EQ(Frisket::from_link(active.head.next)->flags, kFrisketActive | kFrisketMarked | kFrisketBezierClosed);
  tbx_free_handle(h);
}

TEST(FrisketListImage, AShorterOlderRecordTakesTheDefaultName) {
  // point count 2, points right after the three words, no children
  TbxHandle h = handle_of(words({0x4B574B54, 1, 12, 2, 24, 0x80000000, 1 << 16, 2 << 16, 3 << 16, 4 << 16}));
  List list;
  // The points start at 24, straight after a three-word head at 12, so the fields that a longer
  // head would hold are not there. Opacity and feather come back as 0, not as the 0xFFFF that a
  // new frisket stores, and the name is the one passed in.
  ASSERT_EQ(read_frisket_list_image(list.head, h, false, reinterpret_cast<const unsigned char*>("\x02" "ab")), 1);
  const Frisket* f = Frisket::from_link(list.head.next);
  EXPECT_EQ(f->flags, kFrisketInverted);
  EXPECT_EQ(f->opacity, 0);
  EXPECT_EQ(f->feather_radius, 0);
  EXPECT_EQ(std::memcmp(f->name, "\x02" "ab", 3), 0);
  EXPECT_EQ(f->points[1].v, 4 << 16);
  tbx_free_handle(h);

  TbxHandle single = handle_of(words({0x4B574B54, 1, 12, 2, 24, 0, 1, 2, 3, 4}));
  // The single reader returns a frisket that belongs to the caller and is in no list.
  Frisket* one = read_single_frisket_image(single);
  ASSERT_NE(one, nullptr);
  free_frisket(one);
  tbx_free_handle(single);
}

TEST(FrisketListImage, DamagedImagesFailWithoutReadingPastTheirEnd) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // Each image breaks one rule. A count of 5 comes with one offset; 1000 points or 50 control
  // records start where the image ends; a name claims 255 characters with 3 bytes left; an offset
  // of 0x80000000 is negative when signed; and a record at 12 names 12 as its child, which would
  // recurse without end if followed.
  const std::vector<Case> cases = {
      {"wrong magic", words({0x4B574B55, 0})},
      {"count beyond the image", words({0x4B574B54, 5, 12})},
      {"offset past the end", words({0x4B574B54, 1, 400})},
      {"points past the end", words({0x4B574B54, 1, 12, 1000, 40, 0, 0, 0, 0, 0})},
      {"negative point offset", words({0x4B574B54, 1, 12, 1, 0x80000000, 0, 0, 0})},
      {"a child that is its parent", words({0x4B574B54, 1, 12, 0, 44, 0x10000001, 12, 0, 0, 0, 0})},
      {"name longer than the image", words({0x4B574B54, 1, 12, 0, 40, 0x40000000, 0, 0, 0, 0, 0xFF000000})},
      {"control records past the end", words({0x4B574B54, 1, 12, 0, 40, 0, 0, 0, 0, 50})},
  };
  for (const Case& c : cases) {
    TbxHandle h = handle_of(c.bytes);
    List list;
    list_append(list.head, square(0, 0, 3)->link);  // what the list held goes too
    EXPECT_EQ(read_frisket_list_image(list.head, h, false, nullptr), 0) << c.what;
    // For a wrong magic the test makes no claim about the list, only about the returned 0.
    if (std::string(c.what) != "wrong magic") {
      EXPECT_TRUE(list_head_empty(list.head)) << c.what;
    }
    tbx_free_handle(h);
  }
  // The count is 2, while the single reader yields a frisket only for an image it can take as one;
  // here it returns null and nothing has to be freed.
  TbxHandle two = handle_of(words({0x4B574B54, 2, 16, 16, 2, 24, 0, 1, 2, 3, 4}));
  EXPECT_EQ(read_single_frisket_image(two), nullptr);
  tbx_free_handle(two);
}

}  // namespace
