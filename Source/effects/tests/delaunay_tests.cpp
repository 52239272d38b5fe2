// The pool of variable-length records (carving, joining freed blocks, use counts, foreign
// blocks, growth) and the Delaunay triangulation built in it: edge counts, the in-circle
// property after every insertion, points inserted twice, on an edge, on a circle, and the box.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include <cmath>
#include <random>
#include <vector>

#include "effects/tesselation/delaunay.h"
#include "effects/vlr/vlr_pool.h"
#include "user_answers.h"
#include "tile_engine_run.h"

namespace {

constexpr int32_t kHeader = kVlrHeaderBytes;

class VlrPoolTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(tiles_.start("vlr_pool", 0, 50)); }
  void TearDown() override { tiles_.stop(); }
  static int32_t hole_count(const VlrTable* t) {
    int32_t n = 0;
    const VlrHoleSlot* h = t->first_hole;
    do {
      ++n;
      h = h->next;
    } while (h != t->first_hole);
    return n;
  }
  riptest::TileEngineRun tiles_;
};

TEST_F(VlrPoolTest, CarvesBlocksFromTheLowEndAndJoinsFreedOnesIntoOneHole) {
  VlrPool* pool = vlr_create_pool(60000, 300);
  ASSERT_NE(pool, nullptr);
  VlrTable* table = pool->first_table;
  void* zero = VLRALLOC(pool, 0);
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(reinterpret_cast<VlrBlockHeader*>(static_cast<uint8_t*>(zero) - kHeader)->size, kHeader);
  void* a = VLRALLOC(pool, 10);  // rounded up to 16
  void* b = VLRALLOC(pool, 20);
  void* c = VLRALLOC(pool, 30);
  EXPECT_EQ(static_cast<uint8_t*>(b) - static_cast<uint8_t*>(a), 16 + kHeader);
  VLRFREE(pool, a);
  VLRFREE(pool, c);
  EXPECT_EQ(hole_count(table), 2) << "a's place, and c's joined with the free end";
  VLRFREE(pool, b);
  EXPECT_EQ(hole_count(table), 1);
  EXPECT_EQ(table->first_hole->size, pool->capacity - kHeader) << "only the empty block is left";
  // A block in use twice needs two frees.
  void* shared = VLRALLOC(pool, 8);
  reinterpret_cast<VlrBlockHeader*>(static_cast<uint8_t*>(shared) - kHeader)->use_count = 2;
  VLRFREE(pool, shared);
  EXPECT_EQ(hole_count(table), 1);
  EXPECT_LT(table->first_hole->size, pool->capacity - kHeader);
  VLRFREE(pool, shared);
  EXPECT_EQ(table->first_hole->size, pool->capacity - kHeader);
  vlr_destroy_pool(pool);
}

TEST_F(VlrPoolTest, RefusesTooBigAndForeignBlocksAndGrowsByTables) {
  VlrPool* pool = vlr_create_pool(1000, 8);
  VlrPool* other = vlr_create_pool(1000, 8);
  ASSERT_NE(pool, nullptr);
  ASSERT_NE(other, nullptr);
  plat::message_box_answers().clear();
  plat::message_box_answers().push(1);
  EXPECT_EQ(VLRALLOC(pool, 1000 - kHeader), nullptr) << "a block as big as a table";
  ASSERT_EQ(plat::message_box_answers().shown().size(), 1u);
  EXPECT_EQ(plat::message_box_answers().shown()[0].text, L"Corrupt hole size in VLRALLOC");
  // Fill past one table: a second table joins the ring.
  std::vector<void*> blocks;
  for (int i = 0; i < 40; ++i) blocks.push_back(VLRALLOC(pool, 60));
  for (void* p : blocks) ASSERT_NE(p, nullptr);
  EXPECT_NE(pool->first_table->next, pool->first_table);
  void* theirs = VLRALLOC(other, 16);
  plat::message_box_answers().push(1);
  VLRFREE(pool, theirs);  // refused: another pool's block
  ASSERT_EQ(plat::message_box_answers().shown().size(), 2u);
  EXPECT_EQ(plat::message_box_answers().shown()[1].text, L"Bad Table Address in VLRFREE");
  plat::message_box_answers().clear();
  VLRFREE(other, theirs);
  vlr_destroy_pool(pool);
  vlr_destroy_pool(other);
}

TEST_F(VlrPoolTest, TheSharedPoolServesZeroedBlocksAndKnowsItsOwn) {
  init_shared_vlr_pool();
  VlrPool* shared = shared_vlr_pool();
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->capacity, 60000);
  EXPECT_EQ(shared->hole_slots, 300);
  init_shared_vlr_pool();
  EXPECT_EQ(shared_vlr_pool(), shared) << "made once for the run";
  plat::message_box_answers().clear();
  plat::message_box_answers().push(1);
  EXPECT_EQ(vlr_alloc(59985), nullptr) << "a 60000-byte block fills a whole table";
  ASSERT_EQ(plat::message_box_answers().shown().size(), 1u);
  EXPECT_EQ(plat::message_box_answers().shown()[0].text, L"Corrupt hole size in VLRALLOC");
  // The shared pool's blocks may be reused memory: what the mosaic asks of it comes zeroed.
  auto* dirty = static_cast<uint8_t*>(vlr_alloc(40));
  ASSERT_NE(dirty, nullptr);
  std::memset(dirty, 0xAB, 40);
  vlr_free(dirty);
  auto* clean = static_cast<uint8_t*>(vlr_alloc(37));
  ASSERT_EQ(clean, dirty) << "first fit from the rover takes the freed place again";
  for (int i = 0; i < 40; ++i) EXPECT_EQ(clean[i], 0) << i;
  vlr_free(clean);
  // A block of a private pool handed to the shared pool's free is refused and stays in use.
  VlrPool* own = vlr_create_pool(1000, 8);
  ASSERT_NE(own, nullptr);
  void* theirs = VLRALLOC(own, 16);
  plat::message_box_answers().push(1);
  vlr_free(theirs);
  ASSERT_EQ(plat::message_box_answers().shown().size(), 2u);
  EXPECT_EQ(plat::message_box_answers().shown()[1].text, L"Bad Table Address in VLRFREE");
  EXPECT_EQ(reinterpret_cast<VlrBlockHeader*>(static_cast<uint8_t*>(theirs) - kHeader)->use_count, 1);
  plat::message_box_answers().clear();
  vlr_destroy_pool(own);
}

// The records hold pointers and doubles: a block of any size, in a pool of any slot count (the
// bitmap before the slots and the data area takes whole words), is aligned for them.
TEST_F(VlrPoolTest, EveryBlockIsAlignedForTheRecordsItHolds) {
  for (int32_t slots : {1, 8, 12, 300}) {
    VlrPool* pool = vlr_create_pool(1000, slots);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pool->first_table->slots) % alignof(VlrHoleSlot), 0u) << slots;
    std::vector<void*> blocks;
    for (int32_t size = 0; size < 40; ++size) {
      void* p = VLRALLOC(pool, size);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % kVlrAlignment, 0u) << "slots " << slots << ", size " << size;
      blocks.push_back(p);
    }
    // Freed in a different order, the joined holes still cut aligned blocks.
    for (size_t i = 0; i < blocks.size(); i += 2) VLRFREE(pool, blocks[i]);
    for (int32_t size = 1; size < 30; size += 3) {
      void* p = VLRALLOC(pool, size);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % kVlrAlignment, 0u) << "slots " << slots << ", size " << size;
    }
    vlr_destroy_pool(pool);
  }
}

TEST_F(VlrPoolTest, SizesNearTheLimitAreRefusedNotWrapped) {
  VlrPool* pool = vlr_create_pool(1000, 8);
  ASSERT_NE(pool, nullptr);
  plat::message_box_answers().clear();
  plat::message_box_answers().push(1);
  EXPECT_EQ(VLRALLOC(pool, INT32_MAX), nullptr);
  ASSERT_EQ(plat::message_box_answers().shown().size(), 1u);
  EXPECT_EQ(plat::message_box_answers().shown()[0].text, L"Corrupt hole size in VLRALLOC");
  plat::message_box_answers().clear();
  vlr_destroy_pool(pool);
}

TEST_F(VlrPoolTest, TheLargestBlockLeavesTheSmallestHole) {
  VlrPool* pool = vlr_create_pool(60000, 300);
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(kHeader, 16) << "the three header words padded to a pointer's alignment";
  ASSERT_NE(VLRALLOC(pool, 59968), nullptr);
  EXPECT_EQ(pool->first_table->first_hole->size, 16);
  EXPECT_EQ(pool->first_table->next, pool->first_table) << "served by the first table";
  // A hole of exactly the block's size is passed over: a second table serves it.
  ASSERT_NE(VLRALLOC(pool, 0), nullptr);
  EXPECT_NE(pool->first_table->next, pool->first_table);
  EXPECT_EQ(pool->first_table->first_hole->size, 16);
  vlr_destroy_pool(pool);
}

class DelaunayTest : public VlrPoolTest {
 protected:
  void SetUp() override {
    VlrPoolTest::SetUp();
    pool_ = vlr_create_pool(60000, 300);
    ASSERT_NE(pool_, nullptr);
    // The bounding triangle of a 100 by 100 canvas.
    t_ = delaunay_create(pool_, {170, -20}, {-70, -20}, {50, 250});
    ASSERT_NE(t_, nullptr);
    ASSERT_NE(t_->start, nullptr);
  }
  void TearDown() override {
    vlr_destroy_pool(pool_);
    VlrPoolTest::TearDown();
  }
  int32_t records() const {
    int32_t n = 0;
    for (const ListNode* l = t_->records.next; l != &t_->records; l = l->next) ++n;
    return n;
  }
  bool is_corner(const DelaunayPoint& p) const {
    return (p.x == 170 && p.y == -20) || (p.x == -70 && p.y == -20) || (p.x == 50 && p.y == 250);
  }
  // No vertex opposite an inner edge lies strictly inside the circle through the other three.
  void expect_delaunay() const {
    for (ListNode* l = t_->records.next; l != &t_->records; l = l->next) {
      QuadEdge* e = &reinterpret_cast<QuadEdgeRecord*>(l)->edges[0];
      const DelaunayPoint a = org(e), b = dest(e);
      if (is_corner(a) && is_corner(b)) continue;  // the outer face lies beyond
      const DelaunayPoint c = dest(onext(e)), d = dest(oprev(e));
      const double ax = a.x - d.x, ay = a.y - d.y, bx = b.x - d.x, by = b.y - d.y, cx = c.x - d.x, cy = c.y - d.y;
      const double det = (ax * ax + ay * ay) * (bx * cy - cx * by) - (bx * bx + by * by) * (ax * cy - cx * ay) +
                         (cx * cx + cy * cy) * (ax * by - bx * ay);
      const double orient = tri(a, b, c);
      EXPECT_LE(orient > 0 ? det : -det, 1e-6) << a.x << "," << a.y << " - " << b.x << "," << b.y;
    }
  }
  VlrPool* pool_ = nullptr;
  Triangulation* t_ = nullptr;
};

TEST_F(DelaunayTest, RandomPointsKeepTheInCircleRuleAndThreeEdgesEach) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coordinate(0.0, 100.0);
  double box[4];
  int32_t inserted = 0;
  for (int i = 0; i < 60; ++i) {
    const DelaunayPoint p{coordinate(random), coordinate(random)};
    if (delaunay_insert_site(t_, p, box)) {
      ++inserted;
      EXPECT_LE(box[0], p.x);
      EXPECT_GE(box[2], p.x);
      EXPECT_LE(box[1], p.y);
      EXPECT_GE(box[3], p.y);
    }
  }
  EXPECT_EQ(inserted, 60);
  EXPECT_EQ(records(), 3 * inserted + 3);
  expect_delaunay();
}

TEST_F(DelaunayTest, APointTwiceOrOnAnEdgeOrOnACircle) {
  double box[4];
  ASSERT_TRUE(delaunay_insert_site(t_, {20, 20}, box));
  ASSERT_TRUE(delaunay_insert_site(t_, {80, 20}, box));
  const int32_t before = records();
  EXPECT_FALSE(delaunay_insert_site(t_, {20, 20}, box));
  EXPECT_FALSE(delaunay_insert_site(t_, {20.0000001, 20}, box));
  EXPECT_EQ(records(), before);
  // Midway on the edge between the two: the triangles beside it split in four.
  ASSERT_TRUE(delaunay_insert_site(t_, {50, 20}, box));
  EXPECT_EQ(records(), before + 3);
  // Four points on a circle.
  for (double a : {0.3, 1.9, 3.5, 5.1}) ASSERT_TRUE(delaunay_insert_site(t_, {50 + 20 * std::cos(a), 60 + 20 * std::sin(a)}, box));
  expect_delaunay();
}

}  // namespace
