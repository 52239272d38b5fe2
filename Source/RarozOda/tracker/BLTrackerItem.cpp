/*
 * Holds one recorded variant, its names and settings, and makes the pictures that stand for it.
 * Picture and the list's drawing lead to BuildPreviews, which makes the item's brush the current
 * one for a while, paints the missing previews and puts the names back. The current brush, its
 * names and the captured dab are program-wide state, so the order of saving and restoring matters
 * throughout.
 */
#include "RarozOda/tracker/BLTrackerItem.h"

#include <cstdio>
#include <vector>

#include "app/text/pstring_helpers.h"
#include "brushes/BLBrushController.h"
#include "brushes/brush_building.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/category_lookup.h"
#include "brushes/library/variant_files.h"
#include "brushes/library/category_data.h"
#include "files/safe_file_write.h"
#include "paint/brush_host.h"
#include "paint/captured_dab.h"
#include "paint/dab_preview.h"
#include "palettes/NativePicture.h"
#include "palettes/small_pixmap.h"
#include "RarozOda/StrokePreview.h"
#include "tbx_memory.h"
#include "RarozOda/tracker/captured_dab_text.h"

BLTrackerItem::BLTrackerItem() : record(current_brush_variant) {
  pstring_copy(name, get_current_variant_name());
  pstring_copy(category, get_current_category_name());
  pstring_copy(displayName, get_current_variant_label());
}

BLTrackerItem::BLTrackerItem(const unsigned char* category_name, const unsigned char* variant,
                             const unsigned char* display, const BrushVariantRecord& variant_record)
    : record(variant_record) {
  pstring_copy(name, variant);
  pstring_copy(category, category_name);
  pstring_copy(displayName, display);
}

namespace {

constexpr float kDabPreviewRadius = 7.0f;
// The same side as the picture square of a stroke row, so the dab fits there without scaling.
constexpr int16_t kDabPreviewSide = 24;
constexpr int16_t kItemStrokeColumns = 135;
constexpr int16_t kItemStrokeRows = 24;
constexpr int16_t kItemStrokeStepDivisor = 10;

}  // namespace

BLTrackerItem::~BLTrackerItem() {
  // The handle is a plain one that nothing else here releases, unlike the stroke preview, which
  // its smart pointer frees.
  if (dabPreview_) tbx_free_handle(dabPreview_);
}

// Compares after copying the candidate's size, colours and clone sample into a copy of the record,
// so these cannot count as differences. The same variant in red at radius 5 and in blue at radius
// 20 is one entry. The item's own record stays unchanged.
bool BLTrackerItem::SameVariant(const BrushVariantRecord& candidate) {
  BrushVariantRecord mine = record;
  mine.radius = candidate.radius;
  mine.foreground_color = candidate.foreground_color;
  mine.background_color = candidate.background_color;
  mine.clone_sample = candidate.clone_sample;
  return !mine.Differs(candidate);
}

// Expects the item's record to be the current brush already, as BuildPreviews arranges. If the
// pixmap cannot be made, it returns before changing any shared state.
void BLTrackerItem::BuildDabPreview() {
  dabPreview_ = new_small_pixmap(kDabPreviewSide, kDabPreviewSide);
  if (!dabPreview_) return;
  icon = dabPreview_;
  BrushVariantRecord& brush = current_brush_variant;
  const uint8_t drawing = icon_drawing_flag;
  brush.radius = kDabPreviewRadius;
  icon_drawing_flag = 1;
  const ShortRect rect{0, 0, kDabPreviewSide, kDabPreviewSide};
  if (record.dab_type == brush::kDabCaptured) {
    // The variant's own captured dab stands in for the current one while the preview is drawn;
    // without its image the preview stays blank.
    const CapturedDab kept = the_captured_dab;
    // Emptied before loading, so that the artist's dab, whose handle is now held in kept, is not
    // the one released by free_captured_dab.
    the_captured_dab = CapturedDab{};
    load_captured_dab_picture();
    if (the_captured_dab.handle) draw_dab_preview(dabPreview_, &rect, kDabPreviewDrawMessage, 0x00FFFFFF, 0);
    free_captured_dab();
    the_captured_dab = kept;
  } else {
    draw_dab_preview(dabPreview_, &rect, kDabPreviewDrawMessage, 0x00FFFFFF, 0);
  }
  // Back to the stroke's radius, because BuildPreviews paints the stroke next with this same
  // brush.
  brush.radius = kStrokePreviewRadius;
  icon_drawing_flag = drawing;
}

void BLTrackerItem::BuildPreviews() {
  BrushPreviewGuard preview;
  const float radius = record.radius;
  record.radius = kStrokePreviewRadius;
  // Copies are needed, not pointers, since the setters below overwrite these program-wide names.
  PStr255 variant_name, variant_label, category_name, category_label;
  pstring_copy(variant_name, current_variant_name);
  pstring_copy(variant_label, current_variant_label);
  pstring_copy(category_name, current_category_name);
  pstring_copy(category_label, current_category_label);

  // The item's names stand as the current ones, so that what the brush reads by name (its
  // captured dab) is the item's; nothing is chosen.
  PStr255 label = {};
  // A category without a display name is labelled with its plain name.
  if (!get_brush_category_lookup()->DisplayName(category, label)) pstring_copy(label, category);
  set_current_category_names(category, label);
  set_current_variant_names_localised(name, record.substitution_table, record.substitution_index);
  BLBrushController::Instance()->SetCurrentBrush(record, false, 0.0f);

  // The two previews are tested separately, so one that already exists is kept and not painted
  // again.
  if (!dabPreview_) BuildDabPreview();
  if (!strokePreview_) {
    strokePreview_ = std::make_unique<StrokePreview>(kItemStrokeColumns, kItemStrokeRows, 72.0, -1);
    paint_preview_stroke(*strokePreview_, kItemStrokeStepDivisor);
  }
  // Loads the nib picture too. The stroke preview exists by now, so Picture does not call back
  // into this method.
  Picture();

  // The recorded radius must return, or later comparisons and brush choices would use the
  // preview's size.
  record.radius = radius;
  set_current_category_names(category_name, category_label);
  set_current_variant_names(variant_name, variant_label);
}

NativePicture* BLTrackerItem::Picture() {
  if (!dabPreview_ && !strokePreview_) BuildPreviews();
  // Marked before loading, so a variant without a nib picture is looked for once and not at each
  // redraw. The item keeps the picture, and the returned pointer ends with it.
  if (!iconTried_) {
    iconTried_ = true;
    icon_.reset(load_variant_nib_picture(nullptr, category, name));
  }
  return icon_.get();
}

void BLTrackerItem::RestoreCapturedDab(const std::string& text, int32_t size, const unsigned char* category,
                                       const unsigned char* variant) {
  // An empty size or text that cannot be decoded ends here, before any file is touched.
  if (size <= 0) return;
  std::vector<uint8_t> bytes;
  if (!decode_captured_dab_text(text, size, bytes)) return;
  TQZStringUTF8 path;
  variant_picture_path(category, variant, path, kUserBase);
  // The picture there before stays until the new one is whole.
  write_stdio_file_safely(path.Bytes(), "wb", [&](std::FILE* file) {
    // A short write reports failure, which keeps a partial picture from counting as whole.
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  });
}
