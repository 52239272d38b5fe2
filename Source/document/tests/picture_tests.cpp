/*
 * Checks what happens to the things a picture holds when it or another holder goes away. Members
 * of type picture_database point at a common share that counts its users, and the database
 * normally goes with the last of them. Destroying the picture that owns the plane is the
 * exception: the database goes at once, while the share stays for the remaining holders and reads
 * as empty. The same destruction frees the picture's lists and attachment and clears the globals
 * that point at it.
 */
#include <gtest/gtest.h>

#include "commands/menu_table.h"
#include "content/current_nozzle.h"
#include "direzazida.h"
#include "document/tree/layer.h"
#include "document/tree/MaskChannel.h"
#include "document_fixture.h"
#include "scoped_override.h"
#include "selection/frisket.h"
#include "tbx_memory.h"
#include "tbx_menu.h"

using doctest::DocumentTest;
using doctest::log;

namespace {

// Adds one to the caller's counter when deleted, so the deletion can be seen after the object is
// gone. The counter must outlive the attachment.
class CountingAttachment : public PictureAttachment {
 public:
  explicit CountingAttachment(int* deleted) : deleted_(deleted) {}
  ~CountingAttachment() override { ++*deleted_; }

 private:
  int* deleted_;
};

TEST_F(DocumentTest, SharedPlaneLivesUntilItsLastHolderLetsGo) {
  picture_database first;
  ASSERT_TRUE(first.adopt(make_db(), nullptr));
  EXPECT_EQ(first.share->use_count, 1);
  EXPECT_EQ(first.created, 1);
  picture_database second = first;
  EXPECT_EQ(first.share, second.share);
  EXPECT_EQ(first.share->use_count, 2);
  // Kept as a raw pointer because release() clears first.share; it stays valid as long as second
  // holds the share.
  PictureDatabaseShare* share = first.share;
  first.release();
  EXPECT_EQ(first.share, nullptr);
  EXPECT_EQ(share->use_count, 1);
  EXPECT_TRUE(second.in_use());
  // Writing a pixel shows that the database itself is still usable, not just counted.
  second.database()->pb_put(0, 0, 1, std::vector<uint32_t>{7}.data());
  second.release();  // disposes the database and frees the share (ASan watches both)
  EXPECT_EQ(second.database(), nullptr);
  second.release();  // a second release of an empty member is harmless
}

TEST_F(DocumentTest, AssigningMembersKeepsExactUseCounts) {
  picture_database a, b;
  ASSERT_TRUE(a.adopt(make_db(), nullptr));
  ASSERT_TRUE(b.adopt(make_db(), nullptr));
  PictureDatabaseShare* share_a = a.share;
  b = a;  // b's own database goes, a's gains a user
  EXPECT_EQ(share_a->use_count, 2);
  // Assigning a member to itself must neither add a user nor drop one.
  b = b;
  EXPECT_EQ(share_a->use_count, 2);
  a = b;  // the same share: no change
  EXPECT_EQ(share_a->use_count, 2);
  // A move hands over a's use, so the count stays at 2 and a is left empty.
  picture_database moved = std::move(a);
  EXPECT_EQ(a.share, nullptr);
  EXPECT_EQ(share_a->use_count, 2);
}

TEST_F(DocumentTest, ReleasingAMemberWhoseDatabaseWasDisposedFreesOnlyTheShare) {
  picture_database member;
  ASSERT_TRUE(member.adopt(make_db(), nullptr));
  member.database()->dispose_database();
  // With the share's pointer cleared, release() finds no database to dispose a second time.
  member.share->database = nullptr;
  EXPECT_FALSE(member.in_use());
  member.release();
  EXPECT_EQ(member.share, nullptr);
}

TEST_F(DocumentTest, PictureReleaseCountsHolders) {
  auto* p = new picture;
  p->use_count = 3;
  EXPECT_EQ(p->release(), 2);
  EXPECT_EQ(p->use_count, 2);
  EXPECT_EQ(p->release(), 1);
  EXPECT_EQ(p->release(), 0);  // at 1: destroyed
  auto* fresh = new picture;     // at 0 (just made): destroyed too
  EXPECT_EQ(fresh->release(), 0);
}

TEST_F(DocumentTest, DestroyingAPictureDisposesPlanesOthersStillShareAndFreesWhatItOwns) {
  auto* p = new layer;
  for (int16_t plane : {plane_colour, plane_depth, plane_wet_1})
    ASSERT_TRUE(p->planes[plane].adopt(make_db(), p));
  // A second user of the depth plane, as an undo record might be; it brings the count to 2.
  picture_database undo_copy = p->planes[plane_depth];
  int attachments_deleted = 0;
  p->attachment = new CountingAttachment(&attachments_deleted);
  for (int i = 0; i < 2; ++i) {
    // The start of each raw block serves as its list node, so the block can be linked without a
    // separate node.
    auto* block = static_cast<ListNode*>(static_cast<void*>(tbx_alloc_block(64)));
    ASSERT_NE(block, nullptr);
    list_append(p->blocks, *block);
  }
  list_append(p->frisket_list, (new Frisket)->link);
  auto* channel = new MaskChannel;
  ASSERT_TRUE(channel->mask_plane.adopt(make_db(10, 10), p));
  // This copy keeps the channel's share alive after the channel is deleted, so that it can still
  // be looked at below.
  const picture_database mask_holder = channel->mask_plane;
  list_append(p->mask_channels, channel->link);
  p->wet_layer = new DirezazIda(p, 0, false);  // the picture owns it and deletes it with itself
  release_cruiser(p);

  EXPECT_EQ(attachments_deleted, 1);
  ASSERT_NE(undo_copy.share, nullptr);
  EXPECT_EQ(undo_copy.share->use_count, 1);
  EXPECT_EQ(undo_copy.database(), nullptr);  // the other holder now sees the plane as absent
  // The mask channel went with its database at once, whoever else held it.
  EXPECT_EQ(mask_holder.share->use_count, 1);
  EXPECT_EQ(mask_holder.database(), nullptr);
  EXPECT_TRUE(log().calls.empty());
}

TEST_F(DocumentTest, DestroyingTheCloneSourceOrPaintTargetLeavesNoDanglingGlobal) {
  picture nozzle;
  // Puts a local picture in as the current nozzle; the override is undone when the test ends.
  testkit::ScopedOverride current(current_nozzle_state().nozzle, &nozzle);
  // The clone-source submenu with its document checked.
  static const unsigned char kTitle[] = "\x0c" "Clone Source";
  // Both strings start with their length: 12 for the title, 3 for Sky. The title's literal is
  // split after \x0c because the C that follows is a hex digit and would be read as part of the
  // escape.
  TbxMenuHandle menu = tbx_create_menu(320, kTitle);
  tbx_append_menu_item(menu, reinterpret_cast<const unsigned char*>("\x03Sky"));
  tbx_check_menu_item(menu, 1, true);
  // The menu is registered under this path so that it can be found when the marks are cleared.
  set_menu_item_ref_menu("MenuFile|Clone_Source", menu);
  auto* p = new layer;
  clone_source = p;
  paint_target = p;
  release_cruiser(p);
  EXPECT_EQ(clone_source, nullptr);
  EXPECT_EQ(paint_target, nullptr);
  // The nozzle was made current again: the clone-source marks are gone.
  EXPECT_EQ(current_nozzle_picture(), &nozzle);
  EXPECT_EQ(tbx_get_menu_item_mark(menu, 1), kTbxNoMark);

  // The second round destroys a layer that is not the clone source, so both the global and the
  // check mark must stay.
  tbx_check_menu_item(menu, 1, true);
  auto* other = new layer;
  picture keep;
  clone_source = &keep;
  release_cruiser(other);
  EXPECT_EQ(clone_source, &keep);
  EXPECT_EQ(tbx_get_menu_item_mark(menu, 1), kTbxCheckMark);
  // keep is a local, so the global must let go of it before the test returns. The menu references
  // are likewise cleared before the menu is freed.
  clone_source = nullptr;
  clear_menu_item_refs();
  tbx_free_menu(menu);
}

TEST_F(DocumentTest, RebindingPointsResidentTilesAtTheirDatabaseAndDropsTheCopy) {
  picture_database member;
  ASSERT_TRUE(member.adopt(make_db(), nullptr));
  IPictureDatabase* db = member.database();
  std::vector<uint32_t> row(300, 0x00123456);
  db->pb_put(5, 0, 300, row.data());
  ITile* tile = db->load_tile(0, 0, false, false);
  ASSERT_NE(tile, nullptr);
  IPictureDatabase other;
  // Makes the loaded tile name the wrong owner, so the check below passes only if rebinding really
  // sets it.
  tile->owner_db = &other;
  rebind_plane_tiles(member);
  EXPECT_EQ(tile->owner_db, db);
  // Still a single user: rebinding leaves no extra hold on the share.
  EXPECT_EQ(member.share->use_count, 1);
}

}  // namespace
