/*
 * Shows sample strokes on buttons and spreads the slow painting over time with one queue shared by
 * all of them. A request puts a button at the back, and RenderNextQueuedPreview paints the front
 * one, invalidates it and takes it out. DrawContent only copies the finished picture, so a redraw
 * does not run the brush. A hidden button keeps a pending mark instead of a place in the queue.
 * Grid items and the main preview set their own size-limited brush under a BrushPreviewGuard
 * before the shared rendering.
 */
#include "RarozOda/views/preview_buttons.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "TbxEventRecord.h"
#include "TbxWindowRecord.h"
#include "app/dialogs/dialog_items.h"
#include "app/graphics/interface_drawing.h"
#include "brushes/BLBrushController.h"
#include "brushes/definition/variant_record.h"
#include "dabworks.h"
#include "paint/brush_host.h"
#include "paint/captured_dab.h"
#include "palettes/palette_redraw.h"
#include "palettes/small_pixmap.h"
#include "sys_colors.h"
#include "tbx_draw.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_rect.h"

namespace {

// The pointers are not owned. RequestPreview is the one place that adds a button, and it checks
// IsQueued first, so a button waits at most once.
std::vector<BLPreviewButton*>& queue() {
  static std::vector<BLPreviewButton*> buttons;
  return buttons;
}

// Does nothing for a button that is not waiting, so callers need not check first.
void leave_queue(BLPreviewButton* button) {
  auto& q = queue();
  q.erase(std::remove(q.begin(), q.end(), button), q.end());
}

constexpr uint32_t kPaper = 0x00E6E6E6;
constexpr uint32_t kEdge = 0x00CCCCCC;
constexpr int16_t kPointsPerStep = 40;
constexpr int16_t kCheckerSquare = 11;
constexpr float kGridPreviewSizeLimit = 7.0f;
constexpr RgbColor16 kPressedGrey{0xBABA, 0xBABA, 0xBABA};

}  // namespace

// Without this the queue would keep a dangling pointer and the next rendering would call through
// it.
BLPreviewButton::~BLPreviewButton() { leave_queue(this); }

bool BLPreviewButton::IsQueued() const {
  const auto& q = queue();
  return std::find(q.begin(), q.end(), this) != q.end();
}

// The picture takes its size from the virtual GetPreviewRect, so the main preview gets one
// narrower by its dab strip. A stroke set before this point was only remembered in strokeId and is
// applied here.
void BLPreviewButton::Attached() {
  const ShortRect r = GetPreviewRect();
  preview = std::make_unique<StrokePreview>(static_cast<int16_t>(r.right - r.left), static_cast<int16_t>(r.bottom - r.top),
                                            72.0, -1);
  preview->SetBackground(kPaper, kEdge, kCheckerSquare);
  if (strokeId != 0) SetStroke(strokeId);
}

ShortRect BLPreviewButton::GetPreviewRect() const {
  ShortRect r = frame;
  r.top = static_cast<int16_t>(r.top + 1);
  r.left = static_cast<int16_t>(r.left + 1);
  r.bottom = static_cast<int16_t>(r.bottom - 1);
  r.right = static_cast<int16_t>(r.right - 1);
  return r;
}

void BLPreviewButton::GetFrameRegion(TbxRgnHandle region) {
  const ShortRect grown{static_cast<int16_t>(frame.top - 2), static_cast<int16_t>(frame.left - 2),
                        static_cast<int16_t>(frame.bottom + 2), static_cast<int16_t>(frame.right + 2)};
  tbx_rect_region(region, &grown);
}

void BLPreviewButton::SetStroke(int16_t stroke_id) {
  strokeId = stroke_id;
  if (!preview) return;
  preview->SetStroke(stroke_id, -1, true, 1, 1);
  // The step grows with the stroke's length: 200 points give a step of 5.
  preview->SetStep(static_cast<int16_t>(preview->GetStrokePointCount() / kPointsPerStep));
  RequestPreview();
}

void BLPreviewButton::RequestPreview() {
  if (visibility != kOn) {
    pending = 1;
    return;
  }
  if (IsQueued()) return;
  // Only the request that finds the queue empty asks for a redraw. After that, each rendered
  // button is invalidated in turn, which brings the next redraw.
  if (queue().empty()) Invalidate();
  queue().push_back(this);
}

void BLPreviewButton::VisibilityChanged(bool visible) {
  if (!visible) {
    // The place in the queue is turned into a pending mark, so the request survives until the
    // button is shown again.
    if (IsQueued()) pending = 1;
    leave_queue(this);
    return;
  }
  if (pending) {
    // Cleared before the call, because RequestPreview sets it again if the button is still not
    // visible.
    pending = 0;
    RequestPreview();
  }
}

void BLPreviewButton::RenderPreview() {
  if (!preview) return;
  preview->Draw();
  // Never reset, so after a change of stroke or brush the old picture stays up until the new one
  // is painted.
  rendered = 1;
}

void BLPreviewButton::DrawContent() {
  // The views drawn before this one (a slider's track, the pressed look) leave their colours in
  // the port; the frame is always drawn in the plain ones.
  reset_port_colors();
  const ShortRect r = GetPreviewRect();
  // Until the first rendering the picture holds nothing worth showing.
  if (rendered && preview && preview->Picture() != nullptr) {
    draw_small_pixmap_dithered(preview->Picture(), r);
  } else {
    tbx_erase_rect(&r);
  }
  tbx_frame_rect(&frame);
}

bool RenderNextQueuedPreview() {
  auto& q = queue();
  if (q.empty()) return false;
  BLPreviewButton* button = q.front();
  button->RenderPreview();
  button->Invalidate();
  // The button leaves only after its rendering, so a request it makes for itself meanwhile is
  // dropped as already queued.
  leave_queue(button);
  return true;
}

int32_t queued_preview_count() { return static_cast<int32_t>(queue().size()); }

void BLGridItem::SetVariant(const BrushVariantRecord& record) {
  // Passing the item's own variant skips the copy, as memcpy must not be given overlapping memory,
  // but still asks for a new preview.
  if (&record != &variant) std::memcpy(&variant, &record, sizeof variant);
  RequestPreview();
}

void BLGridItem::RenderPreview() {
  if (is_unset(variant)) return;
  // The guard must exist before the brush is changed and last until the stroke is painted, since
  // it covers the temporary brush.
  BrushPreviewGuard section;
  BLBrushController::Instance()->SetCurrentBrush(variant, false, kGridPreviewSizeLimit);
  BLPreviewButton::RenderPreview();
}

// Follows the mouse until release and redraws only when it crosses the frame's edge. An item with
// an unset variant takes the click without any effect.
bool BLGridItem::Click(const TbxEventRecord& event) {
  if (is_unset(variant)) return true;
  TbxWindowRecord* window = GetPort();
  TbxCGrafPort* port = window != nullptr ? &window->port : nullptr;
  auto draw_state = [this](bool pressed) {
    DrawContent();
    if (!pressed) return;
    // The pressed look: the picture darkened towards grey.
    tbx_set_fore_color(&kPressedGrey);
    const ShortRect r = GetPreviewRect();
    tbx_frame_rect(&r);
  };
  draw_state(true);
  bool inside = true;
  ShortPoint point = event.where;
  // Without a port there is no tracking: inside stays true and the click counts as a choice.
  if (port != nullptr) {
    for (;;) {
      int16_t result = 0;
      wait_for_mouse_change(port, &point, &result);
      const bool now_inside = tbx_point_in_rect(point, &frame);
      if (now_inside != inside) {
        inside = now_inside;
        draw_state(inside);
      }
      if (result == 2) break;
    }
  }
  if (inside) {
    draw_state(false);
    BroadcastValue(this);
  }
  return true;
}

BLMainPreview::~BLMainPreview() {
  if (dabStrip != nullptr) tbx_free_handle(dabStrip);
}

ShortRect BLMainPreview::GetPreviewRect() const {
  ShortRect r = BLPreviewButton::GetPreviewRect();
  r.left = static_cast<int16_t>(r.left + kDabStripColumns);
  return r;
}

// The minimum keeps the strip inside a narrow button: with 50 columns available it is 50 wide, not
// 80.
ShortRect BLMainPreview::DabStripRect() const {
  ShortRect r = BLPreviewButton::GetPreviewRect();
  r.right = static_cast<int16_t>(std::min<int32_t>(r.right, r.left + kDabStripColumns));
  return r;
}

// Going from radius 20 to 30 alone asks for nothing, as both are painted at 14; another difference
// in the record still does.
void BLMainPreview::RequestPreview() {
  const BrushVariantRecord& current = *BLBrushController::Instance()->GetCurrentBrush();
  // Sizes beyond what the preview shows are no change worth a new rendering.
  if (lastRendered.radius >= kMainPreviewSizeLimit && current.radius >= kMainPreviewSizeLimit)
    lastRendered.radius = current.radius;
  if (current.Differs(lastRendered)) BLPreviewButton::RequestPreview();
}

void BLMainPreview::RenderPreview() {
  BrushPreviewGuard section;
  const BrushVariantRecord current = *BLBrushController::Instance()->GetCurrentBrush();
  // The brush is remembered before its size is limited, so RequestPreview compares real sizes with
  // real sizes.
  std::memcpy(&lastRendered, &current, sizeof lastRendered);
  BLBrushController::Instance()->SetCurrentBrush(current, false, kMainPreviewSizeLimit);
  BLPreviewButton::RenderPreview();
  const ShortRect strip = DabStripRect();
  const auto rows = static_cast<int16_t>(strip.bottom - strip.top), columns = static_cast<int16_t>(strip.right - strip.left);
  if (rows <= 0 || columns <= 0) return;
  // Allocated once and used again for later renderings, which relies on the strip keeping its
  // size.
  if (dabStrip == nullptr) dabStrip = new_small_pixmap(rows, columns);
  uint32_t* pixels = dabStrip != nullptr ? small_pixmap_pixels(dabStrip) : nullptr;
  if (pixels == nullptr) return;
  std::fill(pixels, pixels + static_cast<size_t>(rows) * columns, 0x00FFFFFFu);
  const BrushVariantRecord& brush = current_brush_variant;
  // Radius and angle are passed as 16.16 fixed point, so a radius of 1.5 becomes 98304. The last
  // argument is the row length in bytes, four per pixel.
  display_brush_dab(the_captured_dab.handle ? static_cast<void*>(&the_captured_dab.handle) : nullptr,
                    static_cast<int32_t>(std::lround(brush.radius * 65536.0)),
                    static_cast<int32_t>(std::lround(brush.base_angle * 65536.0)), pixels, rows, columns,
                    static_cast<int16_t>(columns * 4));
  // The strip's last column parts the dab from the stroke.
  const uint32_t edge = system_color_packed(COLOR_INACTIVECAPTION) & 0x00FFFFFF;
  for (int16_t y = 0; y < rows; ++y) pixels[static_cast<size_t>(y) * columns + columns - 1] = edge;
}

void BLMainPreview::DrawContent() {
  BLPreviewButton::DrawContent();
  if (dabStrip != nullptr) draw_small_pixmap_dithered(dabStrip, DabStripRect());
}
