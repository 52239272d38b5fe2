// One entry of a tracker list: a brush variant with the complete settings it had when it was
// recorded, so that choosing it again brings it back exactly as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "brush_variant_record.h"
#include "palettes/CDropDownListControl.h"
#include "tbx_basics.h"

class NativePicture;
class StrokePreview;

// The list's item: its name (the variant's) and its cell picture (the dab preview, once built)
// are those of every list item.
class BLTrackerItem : public CListItem {
 public:
  // From the current brush: its names, its display name and a copy of its record.
  BLTrackerItem();
  // From given values, copied.
  BLTrackerItem(const unsigned char* category, const unsigned char* variant, const unsigned char* display,
                const BrushVariantRecord& record);
  ~BLTrackerItem() override;
  BLTrackerItem(const BLTrackerItem&) = delete;
  BLTrackerItem& operator=(const BLTrackerItem&) = delete;

  // The duplicate test of recording: the records compared with the radius, both colours and
  // the clone-sample setting taken from the candidate, so that a variant used at another size or
  // with other colours is the same entry.
  bool SameVariant(const BrushVariantRecord& candidate);
  // Writes the image a tracker list file carried for a captured-dab variant (the text of
  // captured_dab_text, size bytes) as the variant's captured dab in the user's copy of the
  // current library; a text holding more than size bytes is ignored and the file left as it was.
  static void RestoreCapturedDab(const std::string& text, int32_t size, const unsigned char* category,
                                 const unsigned char* variant);
  // The variant's library icon, loaded on first use and kept; null when it has none. The
  // item's previews are built first when it has neither.
  NativePicture* Picture();
  // The item's dab preview (24 x 24) and stroke preview (135 x 24), drawn with its own settings
  // at the preview size; the current brush and names come back afterwards.
  void BuildPreviews();
  // Null until built.
  TbxHandle DabPreview() const { return dabPreview_; }
  StrokePreview* GetStrokePreview() const { return strokePreview_.get(); }

  BrushVariantRecord record{};
  PStr255 category = {};
  PStr255 displayName = {};
  bool locked = false;

 private:
  void BuildDabPreview();

  std::unique_ptr<NativePicture> icon_;
  bool iconTried_ = false;
  TbxHandle dabPreview_ = nullptr;  // a SmallPixmap
  std::unique_ptr<StrokePreview> strokePreview_;
};
