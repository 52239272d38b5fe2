/*
 * Shows rows of brushes blended in even steps from a start variant to an end variant. LayOutFrames
 * makes as many rows as the height allows, and Recompute fills the rows that exist, so it has to
 * run second. A full Recompute reads both ends anew through the brush controller; a resize blends
 * again between the copies kept here. Choosing a row makes its blend the current brush. The end
 * selection is saved and restored by name.
 */
#include "RarozOda/views/BLTransposer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "RarozOda/parameters/variant_generation.h"
#include "RarozOda/views/basic_controls.h"
#include "app/graphics/interface_drawing.h"
#include "app/graphics/packed_colours.h"
#include "app/text/string_lists.h"
#include "brushes/BLBrushController.h"
#include "palettes/small_pixmap.h"
#include "sys_colors.h"
#include "tbx_draw.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_theme.h"
#include "win32_user.h"

namespace {

constexpr int16_t kStrings = 800;
constexpr int16_t kButtonHelp = 35;
constexpr int16_t kDefaultEndCategory = 36;
constexpr int16_t kDefaultEndVariant = 37;
constexpr int32_t kTransposeIcon = 804;
constexpr int16_t kFrameStroke = 2;
constexpr int16_t kFramePitch = 49;
// The two name fields close the record: 112 + 64 is 176, and 176 + 64 is 240.
constexpr size_t kRecordSize = 240;
constexpr size_t kEndCategoryOffset = 112;
constexpr size_t kEndVariantOffset = 176;
constexpr size_t kNameBytes = 64;
constexpr RgbColor16 kIconFrameGrey{39321, 39321, 39321};

int16_t s16(int v) { return static_cast<int16_t>(v); }

PackedRgb inactive_caption() {
  const DWORD c = GetSysColor(COLOR_INACTIVECAPTION);  // 0x00BBGGRR
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// A cell name into a 64-byte field: its length byte and at most 63 characters.
void store_name(uint8_t* field, const unsigned char* name) {
  // Clearing the field first leaves no bytes of a longer earlier name behind. A null name is
  // stored as length 0, and one of 70 characters is cut to 63.
  std::memset(field, 0, kNameBytes);
  const size_t n = std::min<size_t>(name != nullptr ? name[0] : 0, kNameBytes - 1);
  field[0] = static_cast<uint8_t>(n);
  if (n) std::memcpy(field + 1, name + 1, n);
}

}  // namespace

BLTransposerIcon::~BLTransposerIcon() {
  if (icon != nullptr) tbx_free_handle(icon);
}

// Tints a copy, so the selector's own picture stays as it is. The copy takes the size of the first
// picture; a later one of another size leaves the icon unchanged.
void BLTransposerIcon::RefreshIcon() {
  TbxHandle picture = source != nullptr ? source->GetCellHandle(source->selected_index) : nullptr;
  if (picture == nullptr) return;
  const int16_t rows = small_pixmap_rows(picture), columns = small_pixmap_columns(picture);
  if (icon == nullptr) icon = new_small_pixmap(rows, columns);
  if (icon == nullptr || small_pixmap_rows(icon) != rows || small_pixmap_columns(icon) != columns) return;
  std::memcpy(small_pixmap_pixels(icon), small_pixmap_pixels(picture), static_cast<size_t>(rows) * columns * 4);
  const ShortRect all{0, 0, rows, columns};
  // Whole-number division gives steps of 4096: a fade of 40 makes 520 / 100 = 5, so 20480, and a
  // fade of 100 makes 53248.
  tint_small_pixmap_rect(icon, &all, 0x00FFFFFF, (fade * 13 / 100) * 4096);
  Invalidate();
}

void BLTransposerIcon::DrawContent() {
  reset_port_colors();
  if (icon != nullptr) draw_small_pixmap_dithered(icon, frame);
  tbx_set_fore_color(&kIconFrameGrey);
  tbx_frame_rect(&frame);
}

void FrameView::DrawContent() {
  tbx_reset_pen();
  set_fore_color_packed(inactive_caption());
  tbx_frame_rect(&frame);
}

// The two icons were added to box as its children, so only preview and box are deleted here.
BLTransposer::Frame::~Frame() {
  delete preview;
  delete box;
}

BLTransposer::BLTransposer(const ShortRect& f) : BLCommonTab(f) {
  // Both ends are copied by value, so later changes of the current brush do not reach them.
  std::memcpy(&startVariant, BLBrushController::Instance()->GetCurrentBrush(), sizeof startVariant);
  std::memcpy(&endVariant, BLBrushController::Instance()->GetCurrentBrush(), sizeof endVariant);
}

// The rows' views are children of this view, so they are deleted here, before the base class is
// taken down.
BLTransposer::~BLTransposer() {
  for (Frame* frame_record : frames) delete frame_record;
  frames.clear();
}

void BLTransposer::Attached() {
  const int16_t t = frame.top, l = frame.left, b = frame.bottom, r = frame.right;
  const int16_t button_right = s16(r - (tbx_theme_active() ? 3 : 4));
  if (auto* button = new (std::nothrow) BLBevelButton(ShortRect{t, s16(button_right - 30), s16(t + 30), button_right},
                                                      kTransposeIcon)) {
    button->SetMessage(kRebuildTranspositionMessage);
    button->AddListener(this);
    button->SetHelpText(kStrings, kButtonHelp);
    AddChild(button);
  }
  AddChild(new (std::nothrow) BLSeparator(ShortRect{s16(t + 34), s16(l + 3), s16(t + 35), s16(r - 3)}));
  if (auto* foot = new (std::nothrow) BLSeparator(ShortRect{s16(b - 39), s16(l + 3), s16(b - 38), s16(r - 3)})) {
    foot->followVertically = 1;
    AddChild(foot);
  }
  // Ends 43 short of the right edge to stay clear of the button, while the end row below uses the
  // full width.
  BuildCommonRow(ShortRect{t, s16(l + 4), s16(t + 30), s16(r - 43)}, categorySelector, variantSelector, false);
  BuildCommonRow(ShortRect{s16(b - 34), s16(l + 4), s16(b - 4), s16(r - 4)}, endCategorySelector, endVariantSelector,
                 true);
  if (endCategorySelector != nullptr) endCategorySelector->SetApplySelection(0);
  if (endVariantSelector != nullptr) endVariantSelector->SetApplySelection(0);
  // The selectors must exist by now, because each new icon is given the pointer to the one it
  // follows.
  LayOutFrames();
  Recompute(true);
}

void BLTransposer::LayOutFrames() {
  const int16_t t = frame.top, l = frame.left, r = frame.right;
  // 39 above and 40 below are kept for the selector rows: a height of 400 leaves 321, which is 6
  // rows. The floor of 5 turns a negative rest into 0 rows, where the cast to size_t would
  // otherwise make a huge count.
  const size_t n = static_cast<size_t>(std::max(frame.bottom - frame.top - 79, 5) / kFramePitch);
  for (size_t i = frames.size(); i < n; ++i) {
    auto* record = new (std::nothrow) Frame();
    if (record == nullptr) continue;
    const int y = t + 39 + kFramePitch * static_cast<int>(i);
    if ((record->preview = new (std::nothrow) BLGridItem(ShortRect{s16(y), s16(l + 89), s16(y + 44), s16(r - 4)}))) {
      record->preview->strokeId = kFrameStroke;
      AddChild(record->preview);
      record->preview->SetMessage(kGridItemChosenMessage);
      record->preview->AddListener(this);
    }
    if ((record->box = new (std::nothrow) FrameView(ShortRect{s16(y), s16(l + 4), s16(y + 44), s16(l + 85)}))) {
      AddChild(record->box);
      if ((record->startIcon = new (std::nothrow)
               BLTransposerIcon(ShortRect{s16(y + 7), s16(l + 11), s16(y + 37), s16(l + 41)}, categorySelector)))
        record->box->AddChild(record->startIcon);
      if ((record->endIcon = new (std::nothrow)
               BLTransposerIcon(ShortRect{s16(y + 7), s16(l + 47), s16(y + 37), s16(l + 77)}, endCategorySelector)))
        record->box->AddChild(record->endIcon);
    }
    frames.push_back(record);
  }
  // Rows are numbered from the top, so a smaller height drops them from the end and the others
  // keep their places.
  while (frames.size() > n) {
    delete frames.back();
    frames.pop_back();
  }
  const size_t c = frames.size();
  // Fades depend on the row count, so old rows are set again too. With 4 rows the start icons get
  // 0, 10, 20, 30 and the end icons 100, 90, 80, 70.
  for (size_t i = 0; i < c; ++i) {
    const float x = static_cast<float>(i) / static_cast<float>(c);
    if (frames[i]->startIcon) frames[i]->startIcon->fade = static_cast<int16_t>(x * 40.0f);
    if (frames[i]->endIcon) frames[i]->endIcon->fade = static_cast<int16_t>(100.0f - x * 40.0f);
  }
}

void BLTransposer::Recompute(bool reload) {
  BLBrushController* controller = BLBrushController::Instance();
  // Both ends are read from the controller's current brush, so the order matters: the start is
  // copied first, then the end selectors select and the brush is copied again, and last the start
  // selectors select, so that the start pair has the final word.
  if (reload) {
    std::memcpy(&startVariant, controller->GetCurrentBrush(), sizeof startVariant);
    if (endCategorySelector != nullptr) endCategorySelector->SelectCurrentCategory();
    if (endVariantSelector != nullptr) endVariantSelector->SelectCurrentVariant();
    std::memcpy(&endVariant, controller->GetCurrentBrush(), sizeof endVariant);
    if (categorySelector != nullptr) categorySelector->SelectCurrentCategory();
    if (variantSelector != nullptr) variantSelector->SelectCurrentVariant();
  }
  const VariantPair pair(startVariant, endVariant);
  const size_t c = frames.size();
  // 5 rows give steps of 0.25, from 0 for the start to 1 for the end. A single row stays at
  // position 0, and the test keeps c - 1 from being a zero divisor.
  const double step = c < 2 ? 1.0 : 1.0 / static_cast<double>(c - 1);
  float position = 0.0f;
  for (Frame* record : frames) {
    BrushVariantRecord blended{};
    InterpolateVariants(pair, position, blended);
    if (record->preview) record->preview->SetVariant(blended);
    if (record->startIcon) record->startIcon->RefreshIcon();
    if (record->endIcon) record->endIcon->RefreshIcon();
    position = static_cast<float>(position + step);
  }
}

void BLTransposer::ResizeBy(int16_t dh, int16_t dv) {
  BLView::ResizeBy(dh, dv);
  LayOutFrames();
  // New rows have no variant yet, so all are blended again; without the reload, a resize leaves
  // selectors and current brush alone.
  Recompute(false);
}

void BLTransposer::ListenToMessage(int32_t message, void* data) {
  if (message == kGridItemChosenMessage && data != nullptr) {
    // The data must be the BLGridItem itself. The kept start and end do not change here, so the
    // rows stay as they are until a rebuild.
    BLBrushController::Instance()->SetCurrentBrush(static_cast<BLGridItem*>(data)->variant, true, 0.0f);
  } else if (message == kRebuildTranspositionMessage) {
    Recompute(true);
  }
}

void BLTransposer::SaveEndSelection(uint8_t* record) const {
  if (endCategorySelector != nullptr)
    store_name(record + kEndCategoryOffset, endCategorySelector->GetCellName(endCategorySelector->selected_index));
  if (endVariantSelector != nullptr)
    store_name(record + kEndVariantOffset, endVariantSelector->GetCellName(endVariantSelector->selected_index));
}

void BLTransposer::RestoreEndSelection(const uint8_t* record) {
  int32_t validity = 0;
  // Copied out because a byte pointer need not be aligned for a 32-bit read; a number of 0 or less
  // leaves both selections untouched.
  std::memcpy(&validity, record, sizeof validity);
  if (validity <= 0) return;
  if (endCategorySelector != nullptr) {
    endCategorySelector->SelectCellByName(record + kEndCategoryOffset);
    endCategorySelector->Invalidate();
    // The category is announced before the variant's name is looked up. The cast settles which
    // base class address the listeners receive.
    endCategorySelector->BLBroadcaster::BroadcastValue(static_cast<BLView*>(endCategorySelector));
  }
  if (endVariantSelector != nullptr) {
    endVariantSelector->SelectCellByName(record + kEndVariantOffset);
    endVariantSelector->Invalidate();
    endVariantSelector->BLBroadcaster::BroadcastValue(static_cast<BLView*>(endVariantSelector));
  }
}

// Fills a zeroed record with a valid mark and the two default names, so that the defaults take the
// same path as a saved selection.
void BLTransposer::RestoreDefaultEndSelection() {
  auto* record = new (std::nothrow) uint8_t[kRecordSize]();
  if (record == nullptr) return;
  const int32_t valid = 1;
  std::memcpy(record, &valid, sizeof valid);
  unsigned char name[256] = {};
  get_indexed_pstring(name, kStrings, kDefaultEndCategory);
  store_name(record + kEndCategoryOffset, name);
  get_indexed_pstring(name, kStrings, kDefaultEndVariant);
  store_name(record + kEndVariantOffset, name);
  RestoreEndSelection(record);
  delete[] record;
}
