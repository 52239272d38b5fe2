/*
 * Shows a two-column grid of variations on a base brush. Each item keeps the base and a random
 * record and shows the two interpolated at the slider's amount, so the slider mixes the same
 * records anew while the button makes new random ones from the current brush. Attached builds the
 * controls and the first grid, and a resize adds or removes rows and randomizes just the added
 * items. Choosing an item makes its variant the current brush.
 */
#include "RarozOda/views/BLRandomizer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "RarozOda/parameters/variant_generation.h"
#include "RarozOda/views/basic_controls.h"
#include "brushes/BLBrushController.h"
#include "brushes/definition/variant_record.h"
#include "tbx_theme.h"

namespace {

constexpr int16_t kStrings = 800;
constexpr int16_t kButtonHelp = 27;
constexpr int16_t kSliderHelp = 31;
constexpr int32_t kRandomizeIcon = 803;
constexpr int16_t kAmountPicture = 802;
constexpr int16_t kGridStroke = 1;
constexpr int16_t kRowPitch = 50;
constexpr size_t kAmountOffset = 8;

int16_t s16(int v) { return static_cast<int16_t>(v); }

}  // namespace

void randomizer_amount_text(int32_t value, unsigned char* out, uint8_t) {
  char text[16] = {};
  // The value is 16.16 fixed point, and its upper half is the number shown. The result is a Pascal
  // string: 7 is printed as " 7", loses its blank, and is stored as length 1 and the digit,
  // without a closing NUL.
  const int n = std::snprintf(text, sizeof text, "%2d", value >> 16);
  const char* start = text;
  while (*start == ' ') ++start;
  out[0] = static_cast<unsigned char>(text + n - start);
  std::memcpy(out + 1, start, out[0]);
}

BLRandomizer::BLRandomizer(const ShortRect& f) : BLCommonTab(f) {
  // A copy, so that a later change of the current brush leaves the base alone until new variations
  // are asked for.
  std::memcpy(&baseVariant, BLBrushController::Instance()->GetCurrentBrush(), sizeof baseVariant);
}

void BLRandomizer::Attached() {
  const int16_t t = frame.top, l = frame.left, b = frame.bottom, r = frame.right;
  const int16_t button_right = s16(r - (tbx_theme_active() ? 3 : 4));
  if (auto* button = new (std::nothrow) BLBevelButton(ShortRect{t, s16(button_right - 30), s16(t + 30), button_right},
                                                      kRandomizeIcon)) {
    button->SetMessage(kNewVariationsMessage);
    button->AddListener(this);
    button->SetHelpText(kStrings, kButtonHelp);
    AddChild(button);
  }
  AddChild(new (std::nothrow) BLSeparator(ShortRect{s16(t + 34), s16(l + 3), s16(t + 35), s16(r - 3)}));
  if (auto* slider = new (std::nothrow) BLSlider(ShortRect{s16(b - 30), s16(l + 4), s16(b - 4), s16(r - 4)}, 1, 10, 8)) {
    slider->SetMessage(kAmountChangedMessage);
    slider->SetIcon(kAmountPicture);
    slider->SetTickCount(10);
    slider->valueTextProc = randomizer_amount_text;
    slider->AddListener(this);
    slider->followVertically = 1;
    slider->SetHelpText(kStrings, kSliderHelp);
    AddChild(slider);
    amountSlider = slider;
  }
  BuildCommonRow(ShortRect{t, s16(l + 4), s16(t + 30), s16(r - 43)}, categorySelector, variantSelector, false);
  Regenerate(LayOutGrid());
}

std::vector<BLRandomizer::GridItem*> BLRandomizer::LayOutGrid() {
  const int16_t t = frame.top, l = frame.left;
  const int h = frame.bottom - frame.top, w = frame.right - frame.left;
  // The 73 pixels are the 39 above the grid and 34 at the bottom for the slider. An item is 43
  // high with a gap of 7, and the last row needs no gap, hence the added 7: a height of 273 gives
  // (200 + 7) / 50 = 4 rows.
  const int rows = (std::max(h - 73, 0) + 7) / kRowPitch;
  const int existing = static_cast<int>(gridItems.size()) / 2;
  std::vector<GridItem*> added;
  if (rows > existing) {
    // For a width of 200, half is 104: the items span 4 to 96 and 105 to 197 from the left edge.
    const int half = (w + 8) / 2;
    for (int j = existing; j < rows; ++j) {
      for (int i = 0; i < 2; ++i) {
        const int top = t + 39 + kRowPitch * j;
        const int x = l + 3 + (half - 3) * i;
        auto* item = new (std::nothrow) GridItem(ShortRect{s16(top), s16(x + 1), s16(top + 43), s16(x + half - 11)});
        if (item == nullptr) continue;
        item->SetMessage(kGridItemChosenMessage);
        item->AddListener(this);
        item->strokeId = kGridStroke;
        AddChild(item);
        item->amount = amount;
        // Items are stored row by row, so removing from the end takes the lowest rows first.
        gridItems.push_back(item);
        added.push_back(item);
      }
    }
  } else {
    // Two items a row: the rows past the new count go, with their views.
    while (gridItems.size() > static_cast<size_t>(2 * rows)) {
      delete gridItems.back();
      gridItems.pop_back();
    }
  }
  return added;
}

void BLRandomizer::Regenerate(const std::vector<GridItem*>& items) {
  // A resize that adds no row ends here, and the items already shown keep their variations.
  if (items.empty()) return;
  // One count and one amount serve the whole set.
  const RandomizeSpec spec(baseVariant, 0, 0.0f);
  for (GridItem* item : items) {
    BrushVariantRecord random{};
    RandomizeVariant(spec, random);
    SetGridItemVariants(item, baseVariant, random);
  }
}

void BLRandomizer::ResizeBy(int16_t dh, int16_t dv) {
  BLView::ResizeBy(dh, dv);
  Regenerate(LayOutGrid());
}

void BLRandomizer::SetGridItemVariants(GridItem* item, const BrushVariantRecord& base, const BrushVariantRecord& random) {
  // A caller may pass the item's own records, and memcpy must not be given overlapping memory.
  if (&item->baseVariant != &base) std::memcpy(&item->baseVariant, &base, sizeof base);
  if (&item->randomVariant != &random) std::memcpy(&item->randomVariant, &random, sizeof random);
  if (is_unset(item->baseVariant) || is_unset(item->randomVariant)) return;
  BrushVariantRecord shown{};
  InterpolateVariants(VariantPair(item->baseVariant, item->randomVariant), item->amount, shown);
  item->SetVariant(shown);
}

void BLRandomizer::SetAmount(float x) {
  // Slider messages that stay on the same step give the same amount and cost no redrawing.
  if (x == amount) return;
  amount = x;
  for (GridItem* item : gridItems) {
    item->amount = x;
    if (is_unset(item->baseVariant) || is_unset(item->randomVariant)) continue;
    BrushVariantRecord shown{};
    InterpolateVariants(VariantPair(item->baseVariant, item->randomVariant), x, shown);
    item->SetVariant(shown);
  }
}

void BLRandomizer::ListenToMessage(int32_t message, void* data) {
  switch (message) {
    case kNewVariationsMessage: {
      // The base is read again, so after an item has been chosen the next set varies that item's
      // brush, if it is still current.
      std::memcpy(&baseVariant, BLBrushController::Instance()->GetCurrentBrush(), sizeof baseVariant);
      std::vector<GridItem*> all(gridItems);
      Regenerate(all);
      break;
    }
    case kAmountChangedMessage:
      // The whole part of the fixed-point value, 1 to 10, maps to an amount of 0 to 1: 1 gives 0,
      // 4 gives 3/9 and 10 gives 1.
      if (data != nullptr) SetAmount(static_cast<float>((*static_cast<int32_t*>(data) >> 16) - 1) / 9.0f);
      break;
    case kGridItemChosenMessage:
      if (data != nullptr)
        BLBrushController::Instance()->SetCurrentBrush(static_cast<BLGridItem*>(data)->variant,
                                                       true, 0.0f);
      break;
    default:
      break;
  }
}

// Writes the amount alone; the version that RestoreState reads from the record's first four bytes
// is left to the caller.
void BLRandomizer::SaveState(uint8_t* record) const { std::memcpy(record + kAmountOffset, &amount, sizeof amount); }

void BLRandomizer::RestoreState(const uint8_t* record) {
  int32_t version = 0;
  std::memcpy(&version, record, sizeof version);
  // A version of zero or less means there is nothing to restore, and the present amount stays.
  if (version <= 0 || amountSlider == nullptr) return;
  float saved = 0.0f;
  std::memcpy(&saved, record + kAmountOffset, sizeof saved);
  amountSlider->SetValue(saved * 9.0f + 1.0f);
  // The saved amount is set directly, because the slider's whole part would lose a fraction: 0.5
  // puts it at 5.5, and 5 would give only 4/9.
  SetAmount(saved);
}
