// The feedback the frisket drags draw into a document window by inversion: drawing the same
// thing again erases it, so no pixel of the canvas is composited while the pointer moves.
#pragma once

#include "ShortRect.h"
#include "TbxPattern.h"
#include "document/tree/FixedPoint.h"
#include "document/tree/ListNode.h"
#include "tbx_region.h"

class BrslEditArea;
struct Frisket;
struct TbxWindowRecord;
struct TbxCGrafPort;

// The 50 % grey of the drag frames.
constexpr TbxPattern kHalfGreyPattern{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};

// The view's window becomes the current port, drawing clipped to the edit area's content; the
// destructor restores the wide-open clip and the port before.
class FeedbackPort {
 public:
  explicit FeedbackPort(BrslEditArea* view);
  ~FeedbackPort();
  FeedbackPort(const FeedbackPort&) = delete;
  FeedbackPort& operator=(const FeedbackPort&) = delete;
  bool ready() const { return ready_; }

 private:
  TbxCGrafPort* saved_ = nullptr;
  bool ready_ = false;
};

// A window rectangle framed in grey.
void invert_grey_frame(BrslEditArea* view, const ShortRect& window_rect);
// A two-pixel grey frame inverted round a rectangle of another window (the drop target of a
// drag); drawn again, it goes.
void invert_target_frame(TbxWindowRecord* window, const ShortRect& rect);
// A region framed in grey.
void invert_grey_region(BrslEditArea* view, TbxRgnHandle region);
// The four edges of a document rectangle, solid.
void invert_document_rect_edges(BrslEditArea* view, const ShortRect& document_rect);
// The document rectangle moved by (dx, dy) (16.16, rounded to whole pixels), its edges solid.
void invert_rect_outline(BrslEditArea* view, const ShortRect& document_rect, int32_t dx, int32_t dy);
// The outline of an active frisket that has points, moved by (dx, dy) in 16.16, then those of
// its members; points closer than 5 window pixels to the last one drawn to are passed over,
// the last point never.
void invert_frisket_outline(BrslEditArea* view, const Frisket* f, int32_t dx, int32_t dy);
// The same for every frisket of a list, front to back.
void invert_active_frisket_outlines(BrslEditArea* view, const ListHead& list, int32_t dx, int32_t dy);
// The closed polygon through four 16.16 document points, in grey.
void invert_fixed_quad(BrslEditArea* view, const FixedPoint corners[4]);

// The rubber-band oval of the oval selection tool: the polygon through 51 points of the ellipse
// in the document rectangle, at the angles 0, 8235, ... (16.16 radians, stopping just short of a
// full turn); unit is the view's document units per window pixel.
constexpr int kOvalMarqueePoints = 51;
void oval_marquee_points(const ShortRect& document_rect, int32_t unit, FixedPoint out[kOvalMarqueePoints]);
// Erases the oval shown last (if any) and, unless erase_only, draws the oval of the rectangle
// and remembers it as shown.
void invert_oval_marquee(BrslEditArea* view, const ShortRect* document_rect, bool erase_only);
