// Effects > Esoterica > Growth: while its dialog is open, each drag in the document grows a
// branching figure of tapered strokes in the current colour from the point pressed out to the
// distance dragged, into the current layer or the canvas. OK keeps every figure of the dialog in
// one undo step, Cancel takes them all back. Growth has no script command and records nothing.
#pragma once

#include <cstdint>

#include "document/tree/FixedPoint.h"
#include "effects/growth/GrowthSettings.h"
#include "ShortPoint.h"
#include "ShortRect.h"
#include "tbx_dialog.h"
#include "tools/delegates/event_delegate.h"

class canvas;
class picture;
class picture_database;

constexpr int16_t kGrowthUndoKind = 147;
constexpr int16_t kGrowthDialog = 41;
constexpr int32_t kFullTurn = 411776;  // 2 pi in 16.16
constexpr int32_t kLargestGrowthRadius = 750;

GrowthSettings& growth_settings();
// The program-wide flags of the growth dialog.
struct GrowthDialogFlags {
  uint8_t undo_started = 0;  // set once the open dialog's undo record has been begun
  uint8_t progress_on = 0;   // set while a figure in the document reports its progress
};
extern GrowthDialogFlags growth_dialog_flags;

// Holds the canvas view's mouse-downs for the open dialog: a drag draws a figure.
class GrowthEventDelegate : public IEventDelegate {
 public:
  using IEventDelegate::Attach;
  int32_t MouseDown(Vantyr::Brisal::Tools::DocMousePoint& point) override { return HandleMouseDown(point); }
  int32_t HandleMouseDown(Vantyr::Brisal::Tools::DocMousePoint& point);

  picture* target = nullptr;  // the current layer or the canvas when the dialog opened
};

void run_growth(int16_t from_menu);
// One figure into the target around centre (the target's coordinates) out to radius (16.16),
// with undo, progress and redraw.
void draw_growth(canvas* c, picture* target, ShortPoint centre, int32_t radius);
void update_growth_lengths();
// The level count and the main branches from their sliders' values, rounded.
void growth_update_counts();

// The deeper levels of the radial model: the first only unites the segments' bounds, the
// second draws them; true with the united rectangle when a segment lies in the target.
bool measure_radial_growth(FixedPoint centre, FixedPoint node, int16_t level, int32_t sector_start, int32_t sector_end,
                           int32_t distance, ShortRect* out, int32_t half_width, int32_t length);
bool draw_radial_growth(FixedPoint centre, FixedPoint node, int16_t level, int32_t sector_start, int32_t sector_end,
                        int32_t distance, ShortRect* out, int32_t half_width, int32_t length);
// The forking model from level 0 (angle 0, spread a full turn) down.
bool measure_forking_growth(FixedPoint centre, FixedPoint node, int16_t level, int32_t angle, int32_t spread,
                            ShortRect* out, int32_t half_width, int32_t length);
bool draw_forking_growth(FixedPoint centre, FixedPoint node, int16_t level, int32_t angle, int32_t spread,
                         ShortRect* out, int32_t half_width, int32_t length);
// The whole figure with the chosen model, measured or drawn, from the current generator state.
bool grow_figure(FixedPoint centre, bool measure, ShortRect* out);

void touch_growth_tiles(picture* target, const ShortRect& rect);
void clear_growth_coverage(picture_database* plane, const ShortRect& rect);
// Paints the current colour into the target through the plane's coverage over rect.
void composite_growth(canvas* c, picture* target, picture_database* plane, const ShortRect& rect);

void render_growth_preview();
void draw_growth_item(TbxDialogPtr dialog, int16_t item);
int growth_slider_changed();
void dispose_growth_sliders();
