/*
 * Checks when cached thumbnails are deleted, and that the lists' thumbnail sizes survive a save
 * and a load. The cache owns what is inserted, under an item's address and a size, and keeps
 * composites apart under their size alone. Thumbnails that add their name to a shared list when
 * destroyed make deletions and their order visible. The settings tests begin without a preference
 * file and go through real resource files.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bound_control_spy.h"
#include "content/contents_manager.h"
#include "document/layers/current_layer.h"
#include "document/tree/cruiser_group.h"
#include "palettes/CThumbListSettings.h"
#include "palettes/ThumbnailCache.h"
#include "tbx_file_sandbox.h"
#include "tbx_resource.h"
#include "TbxInitRecord.h"

namespace {

// Names in order of destruction, shared by the tests. A test that compares the list clears it
// first, since names from an earlier test would remain.
std::vector<std::string> g_deleted;

// Its destructor is the evidence that the cache deleted it. ReadRow can stay empty because these
// tests never ask it for a picture.
class Noted : public CThumbnail {
 public:
  explicit Noted(std::string name) : name_(std::move(name)) {}
  ~Noted() override { g_deleted.push_back(name_); }
  void ReadRow(int16_t, int16_t, int16_t, uint32_t*) override {}

 private:
  std::string name_;
};

TEST(ThumbnailCacheTest, ForgettingDeletesEverySizeOfAKeyAndTheCompositesApart) {
  g_deleted.clear();
  // Plain ints serve as items, since only their addresses matter as keys here.
  int layer = 0, mask = 0;
  auto* cache = new ThumbnailCache;
  cache->Insert(new Noted("layer 32"), &layer, 32);
  cache->Insert(new Noted("layer 64"), &layer, 64);
  cache->Insert(new Noted("mask 32"), &mask, 32);
  cache->InsertComposite(new Noted("composite 32"), 32);
  EXPECT_NE(cache->Find(&layer, 64), nullptr);
  EXPECT_FALSE(cache->IsMissing(&layer, 32));
  EXPECT_TRUE(cache->IsMissing(&layer, 96));
  // Null reports false although nothing is cached for it, so false alone does not prove that a
  // thumbnail exists.
  EXPECT_FALSE(cache->IsMissing(nullptr, 32));
  cache->ForgetLayer(&layer);
  EXPECT_EQ(g_deleted, (std::vector<std::string>{"layer 32", "layer 64"}));
  EXPECT_EQ(cache->Find(&layer, 32), nullptr);
  int never = 0;
  cache->ForgetLayer(&never);  // never asked for: nothing
  cache->ForgetLayer(nullptr);
  cache->ForgetComposite();
  EXPECT_EQ(g_deleted.back(), "composite 32");
  EXPECT_EQ(cache->CompositeCount(), 0u);
  EXPECT_NE(cache->Find(&mask, 32), nullptr);
  cache->Insert(new Noted("mask again"), &mask, 32);  // the one it replaces goes
  EXPECT_EQ(g_deleted.back(), "mask 32");
  delete_thumbnail_cache(cache);  // the rest goes with the cache
  EXPECT_EQ(g_deleted.back(), "mask again");
  // Two layers, the composite and two masks make five: each object was deleted once and none was
  // left over.
  EXPECT_EQ(g_deleted.size(), 5u);
}

// A layer let go of (a revert empties the document and reads its file back) takes its thumbnails
// along: the next layer made at the same address must not show the old one's.
TEST(ThumbnailCacheTest, AnItemsThumbnailsGoWithTheItem) {
  g_deleted.clear();
  ThumbnailCache* cache = ThumbnailCache::Create(nullptr);
  ASSERT_NE(cache, nullptr);
  cruiser_group* gone = create_layer_group();
  cruiser_group* kept = create_layer_group();
  ASSERT_NE(gone, nullptr);
  ASSERT_NE(kept, nullptr);
  cache->Insert(new Noted("gone 32"), gone, 32);
  cache->Insert(new Noted("kept 32"), kept, 32);
  // Kept as a bare key: after the release the item must not be read, only its address looked up.
  const void* address = gone;
  // The call is given only the item, yet the cache drops its entry. This cache comes from Create,
  // not from a plain new as in the test above.
  release_cruiser(gone);
  EXPECT_EQ(g_deleted, (std::vector<std::string>{"gone 32"}));
  EXPECT_TRUE(cache->IsMissing(address, 32));
  EXPECT_NE(cache->Find(kept, 32), nullptr);
  release_cruiser(kept);
  delete_thumbnail_cache(cache);
}

TEST(ThumbnailCacheTest, WithoutADocumentOnlyACachedCompositeIsGivenAndNothingIsMade) {
  ThumbnailCache* cache = ThumbnailCache::Create(nullptr);
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(cache->GetDocumentThumbnail(nullptr, 32), nullptr);
  EXPECT_EQ(cache->CompositeCount(), 0u);
  EXPECT_EQ(cache->GetLayerThumbnail(nullptr, 32), nullptr);
  EXPECT_EQ(cache->GetUserMaskThumbnail(nullptr, 32), nullptr);
  EXPECT_EQ(cache->GetLayerMaskThumbnail(nullptr, 32), nullptr);
  // The refused requests left no empty entry behind under the null key.
  EXPECT_EQ(cache->ItemCount(), 0u);
  delete_thumbnail_cache(cache);
}

class ThumbListSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Static, so the record is still there once SetUp has returned.
    static TbxInitRecord record;
    tbxtest::install_hand_over(&record);
    tbxtest::remove_tree(preference_file_path());
    settings = CThumbListSettings{};
  }
  void TearDown() override {
    // This also runs after the test that never starts the manager. Each test thus leaves neither a
    // manager nor open resource files to the next.
    delete_contents_manager();
    tbx_close_all_resource_files();
  }
  CThumbListSettings settings;
};

TEST_F(ThumbListSettingsTest, SizesAreShownInPixelsAndAChangeRedrawsItsList) {
  EXPECT_EQ(settings.LayerThumbnailSize(), 32);
  // The spies have to exist before the sizes change, or the redraws would go unnoted.
  testkit::BoundControlSpy layers(kLayerListControl), channels(kChannelListControl);
  settings.SetLayerSizeIndex(3);
  EXPECT_EQ(settings.LayerThumbnailSize(), 96);
  settings.SetLayerSizeIndex(3);  // the size in force: nothing
  settings.SetLayerSizeIndex(4);  // no such size
  // Three calls give one redraw: index 3 is accepted, while repeating it and passing 4 do nothing.
  EXPECT_EQ(layers.redraws, std::vector<bool>{true});
  EXPECT_TRUE(channels.redraws.empty());
  settings.SetMaskSizeIndex(0);
  EXPECT_EQ(settings.MaskThumbnailSize(), 14);
  EXPECT_EQ(channels.redraws.size(), 1u);
}

TEST_F(ThumbListSettingsTest, TheChoicesComeBackAfterARestartAndStrangeValuesReadAsSmall) {
  ASSERT_EQ(ContentsManager::Instance()->Startup(-1, 2), 0);
  settings.Load();  // nothing stored
  // Index 1, which is 32 pixels, is the default when no resource is found.
  EXPECT_EQ(settings.LayerSizeIndex(), 1);
  settings.SetLayerSizeIndex(2);
  settings.SetMaskSizeIndex(3);
  settings.Save();
  settings.Save();  // once more: still one resource of each
  // The count below covers the current file only, so the preference file must be selected first.
  // Two saves of two sizes leave 2 resources, not 4.
  tbx_select_resource_file(preference_resource_file());
  EXPECT_EQ(tbx_count_current_file_resources(kThumbnailSizeType), 2);
  CThumbListSettings again;
  again.Load();
  EXPECT_EQ(again.LayerSizeIndex(), 2);
  EXPECT_EQ(again.MaskSizeIndex(), 3);
  // Resource 1 holds the layer size: changing it below changes what LayerSizeIndex returns.
  TbxHandle stored = tbx_find_resource_in_current_file(kThumbnailSizeType, 1);
  ASSERT_NE(stored, nullptr);
  // The data must be in memory before the handle is written through, and the resource marked as
  // changed before it is saved.
  tbx_load_resource_data(stored);
  *reinterpret_cast<int32_t*>(*stored) = 7;
  tbx_mark_resource_changed(stored);
  tbx_save_resource(stored);
  again.Load();
  // The object held 2 from its earlier load, so 1 shows that the stored 7 was replaced by the
  // default, not merely ignored.
  EXPECT_EQ(again.LayerSizeIndex(), 1);
}

}  // namespace
