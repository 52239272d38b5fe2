// The brush cursor ghost: while a brush tool hovers over a document, the outline of the dab the
// brush would lay down follows the pen, at the size it would have on screen. Each edit area owns
// at most one ghost; the plain kind here is an outline picture drawn by exclusive-or into the
// edit area's window, so drawing it twice at one place restores the screen.
#pragma once

#include <cstdint>

#include "tbx_basics.h"

struct BrushVariantRecord;
struct EditAreaView;
class picture;

// The pen's hover state as the enhanced ghost shows it.
struct PenStateRecord {
  float tilt = 0;      // fraction of 90 degrees
  float bearing = 0;   // fraction of a full turn
  float rotation = 0;  // fraction of a full turn
  float wheel = 0;
};

class CBrushGhost {
 public:
  explicit CBrushGhost(EditAreaView* owner);
  CBrushGhost(const CBrushGhost&) = delete;
  CBrushGhost& operator=(const CBrushGhost&) = delete;

  virtual bool DrawAt(int32_t x, int32_t y) = 0;
  virtual bool RebuildImage();
  virtual ~CBrushGhost();
  // (x, y) is local to the document window holding the owner.
  virtual bool MoveTo(int32_t x, int32_t y, bool hide);
  virtual void Invalidate();
  virtual void Erase();
  virtual bool IsShown();
  virtual void SetEngineOffset(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f);
  virtual void BrushChanged();
  virtual void SetPenState(const PenStateRecord& record);

  TbxHandle image = nullptr;  // a small pixmap of 32-bit pixels, owned
  uint8_t image_valid = 0;
  int32_t x = 0;
  int32_t y = 0;
  EditAreaView* owner = nullptr;
  int16_t offset_h = 0;  // palette-knife offset, made with the picture
  int16_t offset_v = 0;
  int32_t state = 0;  // 1: shown at (x, y)
};

class CWinBrushGhost : public CBrushGhost {
 public:
  explicit CWinBrushGhost(EditAreaView* owner);
  bool DrawAt(int32_t x, int32_t y) override;
  bool RebuildImage() override;
  ~CWinBrushGhost() override;
};

// Dab types the ghosts treat apart.
constexpr int32_t kDabSinglePixel = 1;
constexpr int32_t kDabStaticBristle = 2;
constexpr int32_t kLastGhostDabType = 27;
constexpr double kFlatSizeFactor = 0.9;
bool is_flat_dab_type(int32_t dab_type);
bool is_palette_knife_dab_type(int32_t dab_type);

// The ghost's zoomed size (16.16): the radius at the front edit area's zoom, narrowed for flats.
int32_t ghost_zoomed_size(const BrushVariantRecord& brush);
// The side of the square ghost picture for a zoomed size, by the current brush's dab type.
void ghost_image_side(int32_t zoomed_size, int32_t* width, int32_t* height);
// The one-pixel ring just outside the dark part (low byte below 128) of a dab picture, as 0 on
// 0x00FFFFFF; null when it cannot be allocated.
TbxHandle outline_from_dab_image(TbxHandle dab);

// The variant the ghosts draw: the substitute in use, else the current brush.
const BrushVariantRecord& ghost_variant();

// The ghost an edit area keeps and the kind it was made as; the edit area hands its ghost out
// through brush_ghost_for, which replaces a ghost of the other kind.
struct BrushGhostSlot {
  CBrushGhost* ghost = nullptr;
  uint8_t enhanced = 0;
};
CBrushGhost* brush_ghost_for(BrushGhostSlot& slot, EditAreaView* owner, bool enhanced_wanted);
void release_brush_ghost(BrushGhostSlot& slot);

// After a brush change: the front edit area's ghost rebuilds its picture on its next move.
void erase_current_brush_ghost();
