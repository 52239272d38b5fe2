// One sense of the selection mask everywhere: the write-back of effects, the merge that fills and
// clears go through, and the clearing of a selected area all spare the pixels the draw mode
// protects (mode 2, inside: mask byte 255; mode 1, outside: mask byte 0), change the others in
// full and take half-selected pixels half way, as the brush engine does.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/tree/document_changes.h"
#include "selection/draw_mode.h"
#include "selection/pixels/erase_selected_area.h"
#include "selection_fixture.h"

namespace {

constexpr uint32_t kOld = 0x00204060;
constexpr uint32_t kNew = 0x00E0C0A0;
constexpr int16_t kRow = 5;
// Columns 0-9 selected, 10-19 half selected, 20-29 not selected.
constexpr uint8_t kMasks[3] = {0, 128, 255};

class SelectionSense : public seltest::SelectionTest, public ::testing::WithParamInterface<int16_t> {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    for (int i = 0; i < 3; ++i)
      set_mask(c, ShortRect{0, static_cast<int16_t>(10 * i), 10, static_cast<int16_t>(10 * i + 10)}, kMasks[i]);
    c->selection_active = 1;
    c->selection_state.mask_selection = 1;
    apply_draw_mode(c, GetParam());
  }
  // What a way of writing made of the layer's row: 0 kept, 2 new, 1 between, for each band.
  std::vector<int> bands(layer* l) {
    std::vector<int> out;
    for (int i = 0; i < 3; ++i) {
      const uint32_t v = pixel(l, static_cast<int16_t>(10 * i + 5), kRow) & 0x00FFFFFF;
      out.push_back(v == kOld ? 0 : v == kNew ? 2 : 1);
    }
    return out;
  }
};

TEST_P(SelectionSense, EveryWriteThroughTheSelectionChangesTheSamePixels) {
  const std::vector<int> expected = GetParam() == 2 ? std::vector<int>{2, 1, 0} : std::vector<int>{0, 1, 2};
  struct Way {
    const char* name;
    std::function<void(layer*)> write;
  };
  const Way ways[] = {
      {"effect write-back",
       [](layer* l) {
         std::vector<uint32_t> row(30, kNew);
         put_row_by_mask(l, kRow, 0, 30, row.data(), nullptr);
       }},
      {"fill merge",
       [](layer* l) {
         std::vector<uint32_t> stored(30), row(30, kNew);
         l->plane_database(plane_colour)->pb_get(kRow, 0, 30, stored.data());
         merge_row_by_mask(l, kRow, 0, 30, row.data(), stored.data(), false);
         l->plane_database(plane_colour)->pb_put(kRow, 0, 30, row.data());
       }},
      {"clearing the selected area", [](layer* l) { erase_selected_area(l, ShortRect{kRow, 0, 6, 30}, kNew, false, false); }},
  };
  for (const Way& way : ways) {
    layer* l = add_layer(30, 10, 0, 0, kOld);
    way.write(l);
    EXPECT_EQ(bands(l), expected) << way.name << " in draw mode " << GetParam();
  }
}

INSTANTIATE_TEST_SUITE_P(DrawModes, SelectionSense, ::testing::Values(int16_t{1}, int16_t{2}));

}  // namespace
