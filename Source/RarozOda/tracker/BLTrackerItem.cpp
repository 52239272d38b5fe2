#include "RarozOda/tracker/BLTrackerItem.h"

#include <cstdio>
#include <vector>

#include "app/text/pstring_helpers.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/category_data.h"
#include "paint/brush_host.h"
#include "palettes/NativePicture.h"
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

BLTrackerItem::~BLTrackerItem() = default;

bool BLTrackerItem::SameVariant(const BrushVariantRecord& candidate) {
  BrushVariantRecord mine = record;
  mine.radius = candidate.radius;
  mine.foreground_color = candidate.foreground_color;
  mine.background_color = candidate.background_color;
  mine.clone_sample = candidate.clone_sample;
  return !mine.Differs(candidate);
}

NativePicture* BLTrackerItem::Picture() {
  if (!iconTried_) {
    iconTried_ = true;
    icon_.reset(load_variant_nib_picture(nullptr, category, name));
  }
  return icon_.get();
}

void BLTrackerItem::RestoreCapturedDab(const std::string& text, int32_t size, const unsigned char* category,
                                       const unsigned char* variant) {
  if (size <= 0) return;
  std::vector<uint8_t> bytes;
  if (!decode_captured_dab_text(text, size, bytes)) return;
  TQZStringUTF8 path;
  variant_picture_path(category, variant, path, kUserBase);
  std::remove(path.Bytes().c_str());
  std::FILE* file = std::fopen(path.Bytes().c_str(), "wb");
  if (!file) return;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}
