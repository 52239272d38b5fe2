/*
 * Checks small helpers: a random number generator, circular lists, memory fills, keyboard script
 * switching and object disposal. The generator keeps its state in the globals g_random_seeded and
 * g_random_state, so its tests either clear the flag and set a virtual clock, or set both globals
 * by hand. The keyboard script is shared state too and goes back to Roman after its test. The list
 * and fill tests work on local data.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/text/key_script.h"
#include "app/values/circular_lists.h"
#include "app/values/core_objects.h"
#include "app/values/fills.h"
#include "app/values/random_numbers.h"
#include "clock.h"
#include "QZFile.h"
#include "QZString.h"
#include "tbx_text.h"

namespace {

class RandomGenerator : public ::testing::Test {
 protected:
  // With the flag at 0 the next use of the generator seeds itself from the tick count, so a test
  // does not depend on the state an earlier one left.
  void SetUp() override { g_random_seeded = 0; }
  void TearDown() override {
    plat::Clock::instance().set_virtual(false);
    g_random_seeded = 0;
  }
  static void start_clock_at(uint64_t ms) { plat::Clock::instance().set_virtual(true, ms); }
};

// Reference step in 64 bits: the largest product, 2147483646 * 16807, stays below 2^46, where a
// 32-bit product would overflow.
int32_t park_miller(int32_t state) { return int32_t(int64_t(state) * 16807 % 2147483647); }

TEST_F(RandomGenerator, SeedsWithTheFixedValueWhenTheTickCountIsZero) {
  start_clock_at(0);
  const uint16_t value = random16();
  // A state of zero would stay zero under multiplication, hence a fixed seed. One step from
  // 19088743 gives 849440198, and shifting that right by 15 gives 25922.
  const int32_t expected = park_miller(19088743);
  EXPECT_EQ(g_random_state, expected);
  EXPECT_EQ(value, uint16_t((expected >> 15) & 0xFFFF));
}

TEST_F(RandomGenerator, SeedsFromTheTickCountAndReadsWithoutStepping) {
  start_clock_at(5000);
  EXPECT_EQ(random_seed_value(), 5000);
  EXPECT_EQ(random_seed_value(), 5000);
  advance_random_seed();
  EXPECT_EQ(g_random_state, park_miller(5000));
}

TEST_F(RandomGenerator, SchrageMatchesTheExactProductOverLongRuns) {
  g_random_seeded = 1;
  g_random_state = 2147483646;  // the largest state
  int32_t reference = g_random_state;
  for (int i = 0; i < 10000; ++i) {
    advance_random_seed();
    reference = park_miller(reference);
    ASSERT_EQ(g_random_state, reference);
    ASSERT_GT(g_random_state, 0);
  }
}

TEST_F(RandomGenerator, CentreDistanceAveragesThreeDraws) {
  g_random_seeded = 1;
  g_random_state = 12345;
  int32_t s = 12345, sum = 0;
  for (int i = 0; i < 3; ++i) {
    s = park_miller(s);
    sum += (s >> 15) & 0xFFFF;
  }
  // From 12345 the draws are 6331, 54656 and 62108; their sum 123095 divides to 41031, so the
  // offset is 8263 and the result 16526.
  const int32_t offset = sum / 3 - 32768;
  EXPECT_EQ(random_centre_distance16(), uint16_t(2 * std::abs(offset)));
  // Offsets lie between -32768 and 32767. Twice 32767 is 65534, and twice 32768 wraps to 0 in 16
  // bits, so 65534 is the ceiling.
  for (int i = 0; i < 1000; ++i) EXPECT_LE(random_centre_distance16(), 65534);
}

struct Node {
  // Must stay the first member, because values() casts a ListNode pointer straight to Node.
  ListNode link;
  int value = 0;
};

std::vector<int> values(ListNode* head) {
  std::vector<int> out;
  for (ListNode* n = head->next; n != head; n = n->next) out.push_back(reinterpret_cast<Node*>(n)->value);
  return out;
}

TEST(CircularLists, InsertCountUnlinkAndReverse) {
  ListNode head;
  EXPECT_EQ(list_init(&head), &head);
  EXPECT_TRUE(list_is_empty(&head));
  EXPECT_TRUE(list_is_empty(nullptr));
  EXPECT_EQ(list_count(&head), 0);
  EXPECT_EQ(list_reverse(&head), &head);
  EXPECT_TRUE(list_is_empty(&head));

  Node a{{}, 1}, b{{}, 2}, c{{}, 3};
  list_insert_front(&head, &a.link);
  list_insert_front(&head, &b.link);
  list_insert_front(&head, &c.link);
  EXPECT_EQ(values(&head), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(list_count(&head), 3);
  EXPECT_EQ(head.prev, &a.link);

  // The result is the new first node, or the head itself for an empty list as checked above.
  EXPECT_EQ(list_reverse(&head), &a.link);
  EXPECT_EQ(values(&head), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(head.prev, &c.link);

  list_unlink(&b.link);
  EXPECT_EQ(values(&head), (std::vector<int>{1, 3}));
  EXPECT_EQ(b.link.next, &c.link);  // its own links stay
  EXPECT_EQ(c.link.prev, &a.link);

  ListNode loose;
  list_unlink(&loose);  // null links: nothing happens
  EXPECT_EQ(loose.next, nullptr);
}

TEST(Fills, WriteExactlyTheCount) {
  std::vector<uint32_t> longs(70000, 7);
  fill_longs(longs.data() + 1, 5, 0xDEADBEEF);
  EXPECT_EQ(longs[0], 7u);
  EXPECT_EQ(longs[5], 0xDEADBEEFu);
  EXPECT_EQ(longs[6], 7u);
  fill_longs(longs.data(), 0, 1);
  fill_longs(longs.data(), -5, 1);
  EXPECT_EQ(longs[0], 7u);
  // As a signed 16-bit number this count would be -1; taken as unsigned it fills indices 0 to
  // 65534.
  fill_longs_short_count(longs.data(), 65535, 9);
  EXPECT_EQ(longs[65534], 9u);
  EXPECT_EQ(longs[65535], 7u);
  std::vector<uint16_t> shorts(20, 1);
  fill_shorts(shorts.data() + 3, 11, 0xABCD);
  EXPECT_EQ(shorts[2], 1);
  EXPECT_EQ(shorts[3], 0xABCD);
  EXPECT_EQ(shorts[13], 0xABCD);
  EXPECT_EQ(shorts[14], 1);
}

class KeyScript : public ::testing::Test {
 protected:
  void TearDown() override { tbx_set_keyboard_script(kTbxScriptRoman); }
};

TEST_F(KeyScript, ForcesRomanAndRestoresUnlessTheUserMovedAway) {
  // A value no script call here produces, so an untouched variable can be told from a written one.
  int16_t saved = -99;
  tbx_set_keyboard_script(kTbxScriptRoman);
  EXPECT_FALSE(force_roman_key_script(&saved));
  EXPECT_EQ(saved, -99);

  tbx_set_keyboard_script(kTbxScriptJapanese);
  EXPECT_TRUE(force_roman_key_script(&saved));
  EXPECT_EQ(saved, kTbxScriptJapanese);
  EXPECT_EQ(tbx_get_script_variable(kTbxScriptVarKeyboardScript), kTbxScriptRoman);
  restore_key_script(saved);
  EXPECT_EQ(tbx_get_script_variable(kTbxScriptVarKeyboardScript), kTbxScriptJapanese);

  tbx_set_keyboard_script(7);  // the user switched to another script meanwhile
  restore_key_script(kTbxScriptJapanese);
  EXPECT_EQ(tbx_get_script_variable(kTbxScriptVarKeyboardScript), 7);
}

TEST(CoreObjects, DisposeFileClearsThePointerAndStringsStayDestructible) {
  TQZFile* file = nullptr;
  ASSERT_EQ(TQZFile::Create(&file, 0, 0), 0);
  ASSERT_NE(file, nullptr);
  dispose_qzfile(&file);
  EXPECT_EQ(file, nullptr);
  dispose_qzfile(&file);  // already clear: nothing happens

  TQZString255 text("some name");
  // The destructor of text still runs at the end of the scope, so the explicit destroy has to
  // leave a valid empty string behind.
  destroy_tqzstring(text);
  EXPECT_TRUE(text.Empty());
  no_operation();
}

TEST(TileMemory, RetryIsAllowedWhenTheEngineHasNoTiles) {
  EXPECT_TRUE(try_free_memory());
}

}  // namespace
