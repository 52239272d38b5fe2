// The brush creator's sliders and its randomizer page: slider layout and texts, the grid that
// follows the page's height, the blend amount, and choosing a variation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "RarozOda/views/BLRandomizer.h"
#include "RarozOda/views/BLSlider.h"
#include "TbxEventRecord.h"
#include "brush_parameters.h"
#include "brushes/BLBrushController.h"
#include "icon_group.h"
#include "paint/brush_host.h"
#include "resource_file.h"
#include "resource_image.h"
#include "resource_name.h"
#include "win32_module.h"
#include "win32_resource_types.h"

namespace {

// The first byte holds the length and the characters follow it, so the end comes from p[0] and not
// from a closing zero.
std::string text(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

class Listener : public BLListener {
 public:
  void ListenToMessage(int32_t message, void*) override { messages.push_back(message); }
  std::vector<int32_t> messages;
};

// A current brush the randomizer can vary, put back afterwards.
class CurrentBrush : public ::testing::Test {
 protected:
  void SetUp() override {
    // The current brush is a global that the randomizer both reads and writes. Without this copy,
    // a brush chosen in one test would be the starting point of the next.
    saved = current_brush_variant;
    current_brush_variant = default_brush_record();
    current_brush_variant.radius = 12.0f;
    current_brush_variant.opacity = 0.5f;
  }
  void TearDown() override { current_brush_variant = saved; }
  BrushVariantRecord saved{};
};

}  // namespace

TEST(BLSliders, TheTrackIsCentredAtMost14HighAndMovesDownForTicks) {
  // The rectangle reads top, left, bottom, right and is 30 high, so a track of 14 leaves 8 above
  // and below: 108 to 122. Ticks push it 5 down, to 113.
  BLSlider plain(ShortRect{100, 10, 130, 200}, 1, 10, 8);
  EXPECT_EQ(plain.trackRect.top, 108);
  EXPECT_EQ(plain.trackRect.bottom, 122);
  EXPECT_EQ(plain.GetValue(), 8);
  plain.SetTickCount(10);
  EXPECT_EQ(plain.trackRect.top, 113);
  EXPECT_EQ(plain.opaque, 0);
  plain.SetValue(0.5f);
  // The value is kept in 16.16 fixed point, where 0.5 is 32768. The negative case gives -32767
  // because a half is added before the cut towards zero: -32768 + 0.5 = -32767.5.
  EXPECT_EQ(plain.ownValue, 32768);
  plain.SetValue(-0.5f);
  EXPECT_EQ(plain.ownValue, -32767);
  // A press beside the track is taken and changes nothing.
  Listener listener;
  plain.SetMessage(5);
  plain.AddListener(&listener);
  TbxEventRecord press;
  // The vertical part comes first: 102 is inside the slider's frame, which starts at 100, but
  // above the track at 113.
  press.where = ShortPoint{102, 50};
  EXPECT_TRUE(plain.Click(press));
  EXPECT_TRUE(listener.messages.empty());
}

TEST(BLSliders, ValueTextsOfTheSizeZoomAndAmountSliders) {
  unsigned char out[256] = {};
  scale_slider_text(0, out, 1);
  EXPECT_EQ(text(out), "100%");
  // The scale values are base 10 logarithms in 16.16: -39321 is about -0.6, and 10 to that power
  // is 0.251, shown as 25%. Likewise 59179 is about 0.903 and gives 800. The last argument decides
  // whether the percent sign is added.
  scale_slider_text(-39321, out, 1);
  EXPECT_EQ(text(out), "25%");
  scale_slider_text(59179, out, 0);
  EXPECT_EQ(text(out), "800");
  // The size uses the natural logarithm instead: 433848 / 65536 is about 6.62, and e to that power
  // is about 749.9. Zero therefore means a size of 1.0.
  brush_size_slider_text(433848, out, 1);
  EXPECT_EQ(text(out), "749.9");
  brush_size_slider_text(0, out, 1);
  EXPECT_EQ(text(out), "1.0");
  randomizer_amount_text(8 << 16, out, 1);
  EXPECT_EQ(text(out), "8");
  randomizer_amount_text(10 << 16, out, 1);
  EXPECT_EQ(text(out), "10");
}

TEST_F(CurrentBrush, TheGridHasTwoItemsARowAndFollowsThePagesHeight) {
  BLWindow root(nullptr);
  auto* page = new BLRandomizer(ShortRect{0, 0, 240, 200});
  root.AddChild(page);
  ASSERT_EQ(page->gridItems.size(), 6u);  // (240 - 73 + 7) / 50 rows
  // half = 104: items 92 wide at left + 4 and left + 105.
  EXPECT_EQ(page->gridItems[0]->frame.left, 4);
  EXPECT_EQ(page->gridItems[0]->frame.right, 96);
  EXPECT_EQ(page->gridItems[1]->frame.left, 105);
  EXPECT_EQ(page->gridItems[1]->frame.right, 197);
  EXPECT_EQ(page->gridItems[2]->frame.top, 89);
  ASSERT_NE(page->amountSlider, nullptr);
  // On the slider's scale of 1 to 10, a value of 8 becomes the amount (8 - 1) / (10 - 1) = 7/9.
  EXPECT_EQ(page->amountSlider->GetValue(), 8);
  // Every item shows a blend of the base and its own random copy at 7/9.
  for (auto* item : page->gridItems) {
    EXPECT_EQ(item->amount, 7.0f / 9.0f);
    EXPECT_EQ(item->baseVariant.radius, 12.0f);
    EXPECT_EQ(item->variant.radius, 12.0f);
  }
  const BrushVariantRecord kept_random = page->gridItems[0]->randomVariant;
  // The row count is worked out anew: (300 - 73 + 7) / 50 cuts to 4. Items already in the grid
  // must keep their random copies, or resizing would change the variations on show.
  page->ResizeTreeBy(0, 60);  // 300 high: a fourth row
  ASSERT_EQ(page->gridItems.size(), 8u);
  EXPECT_EQ(page->gridItems[6]->baseVariant.radius, 12.0f);
  EXPECT_EQ(std::memcmp(&page->gridItems[0]->randomVariant, &kept_random, sizeof kept_random), 0);
  page->ResizeTreeBy(0, -200);  // 100 high: no rows
  EXPECT_TRUE(page->gridItems.empty());
}

TEST_F(CurrentBrush, TheAmountBlendsFromTheBaseToTheRandomCopy) {
  BLWindow root(nullptr);
  auto* page = new BLRandomizer(ShortRect{0, 0, 140, 200});
  root.AddChild(page);
  ASSERT_EQ(page->gridItems.size(), 2u);
  BLRandomizer::GridItem* item = page->gridItems[0];
  int32_t one = 1 << 16, ten = 10 << 16;
  // The message carries a pointer to the 16.16 value. A value of 1 maps to (1 - 1) / 9 = 0, where
  // the variant must equal the base byte for byte.
  page->ListenToMessage(kAmountChangedMessage, &one);
  EXPECT_EQ(page->amount, 0.0f);
  EXPECT_EQ(std::memcmp(&item->variant, &item->baseVariant, sizeof item->variant), 0);
  page->ListenToMessage(kAmountChangedMessage, &ten);
  EXPECT_EQ(page->amount, 1.0f);
  EXPECT_FLOAT_EQ(item->variant.opacity, item->randomVariant.opacity);
  // The same amount again changes nothing, even a variant changed meanwhile.
  item->variant.opacity = 0.123f;
  page->SetAmount(1.0f);
  EXPECT_EQ(item->variant.opacity, 0.123f);
}

TEST_F(CurrentBrush, ChoosingAnItemMakesItsShownVariantCurrentAndKeepsTheSize) {
  BLWindow root(nullptr);
  auto* page = new BLRandomizer(ShortRect{0, 0, 140, 200});
  root.AddChild(page);
  ASSERT_FALSE(page->gridItems.empty());
  BLRandomizer::GridItem* item = page->gridItems[1];
  // The shown variant gets fixed values because the random ones cannot be foretold. Its radius of
  // 40 differs from the current 9, so the checks tell which one survives.
  item->variant.radius = 40.0f;
  item->variant.opacity = 0.25f;
  current_brush_variant.radius = 9.0f;
  // The payload travels as a void pointer, so the item is converted to its base class first: the
  // receiver has to cast back to the very type that was put in.
  page->ListenToMessage(kGridItemChosenMessage, static_cast<BLGridItem*>(item));
  EXPECT_EQ(current_brush_variant.opacity, 0.25f);
  EXPECT_EQ(current_brush_variant.radius, 9.0f);
  // New variations start from the current brush.
  page->ListenToMessage(kNewVariationsMessage, nullptr);
  EXPECT_EQ(page->baseVariant.opacity, 0.25f);
  EXPECT_EQ(page->gridItems[0]->baseVariant.opacity, 0.25f);
}

TEST_F(CurrentBrush, TheSavedAmountComesBackWithARecordOfAVersion) {
  BLWindow root(nullptr);
  auto* page = new BLRandomizer(ShortRect{0, 0, 140, 200});
  root.AddChild(page);
  uint8_t record[240] = {};
  page->SetAmount(0.25f);
  // The first byte is the version, and saving leaves it at zero here. It has to be set separately,
  // as below, before the record counts.
  page->SaveState(record);
  page->SetAmount(0.5f);
  page->RestoreState(record);  // version 0: not used
  EXPECT_EQ(page->amount, 0.5f);
  record[0] = 1;
  page->RestoreState(record);
  EXPECT_EQ(page->amount, 0.25f);
  // Restoring must move the slider too: 1 + 0.25 * 9 = 3.25, in 16.16.
  EXPECT_EQ(page->amountSlider->ownValue, static_cast<int32_t>(3.25 * 65536 + 0.5));
}

// The randomizer's button (803) and the transposer's (804) load their icons from the program's own
// resources; without them both show as blank buttons.
TEST(BrushCreatorButtons, TheProgramsResourcesHoldBothButtonIconsAt32Pixels) {
  std::string error;
  const auto file = plat::ResourceFile::open(BRISAL_PROGRAM_RESOURCES, &error);
  ASSERT_NE(file, nullptr) << error;
  const auto group_type = plat::win32_resource_type_code(plat::resource_name_from(RT_GROUP_ICON));
  const auto image_type = plat::win32_resource_type_code(plat::resource_name_from(RT_ICON));
  ASSERT_TRUE(group_type && image_type);
  for (const int16_t id : {int16_t{803}, int16_t{804}}) {
    SCOPED_TRACE(id);
    const plat::ResourceEntry* entry = file->find(*group_type, id);
    ASSERT_NE(entry, nullptr);
    const auto group = plat::decode_icon_group(entry->data.data(), entry->data.size());
    ASSERT_TRUE(group);
    // The group holds only a directory of sizes. The entry picked for 32 pixels names the separate
    // icon resource with the image itself.
    const plat::IconGroup::Entry* best = plat::best_icon_entry(*group, 32);
    ASSERT_NE(best, nullptr);
    const plat::ResourceEntry* image_entry = file->find(*image_type, static_cast<int16_t>(best->image_id));
    ASSERT_NE(image_entry, nullptr);
    const auto image = plat::decode_resource_image(image_entry->data.data(), image_entry->data.size());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 32);
    EXPECT_EQ(image->height, 32);
    // Something is drawn on it.
    int32_t opaque = 0;
    // Alpha is the last of a pixel's four bytes, hence the start at 3 and the step of 4. A fully
    // transparent image would pass the size checks and still look blank.
    for (size_t i = 3; i < image->bgra.size(); i += 4) opaque += image->bgra[i] != 0;
    EXPECT_GT(opaque, 100);
  }
}
