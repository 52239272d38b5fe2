#include "effects/fill_command.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "color/current_colours.h"
#include "commands/menu_table.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/undo/undo_checkpoint.h"
#include "effects/fill_settings.h"
#include "PicDB/picture_database.h"
#include "scripts/session_script.h"

int16_t fill_with_setting = kFillWithColour;
double fill_opacity_setting = 1.0;

namespace {

struct FillArea {
  picture* target = nullptr;
  ShortRect area;  // target coordinates
  int16_t dh = 0;  // target to canvas
  int16_t dv = 0;
};

ShortRect clip(ShortRect r, int16_t height, int16_t width) {
  r.top = std::max<int16_t>(r.top, 0);
  r.left = std::max<int16_t>(r.left, 0);
  r.bottom = std::min(r.bottom, height);
  r.right = std::min(r.right, width);
  return r;
}

// The canvas's edit area: its rectangle selection, or all of it. A selection of any other shape
// is filled through the selection's own routines; false without them.
bool canvas_operation_rect(const canvas& c, ShortRect& out) {
  const CanvasSelectionState& s = c.selection_state;
  if (s.marquee_shown && !s.pixel_mask && list_head_empty(c.friskets)) {
    out = clip(s.marquee, c.height, c.width);
    return true;
  }
  if (s.marquee_shown || s.pixel_mask || c.selection_present || !list_head_empty(c.friskets)) return false;
  out = ShortRect{0, 0, c.height, c.width};
  return true;
}

bool choose_area(canvas& c, FillArea& f) {
  ShortRect canvas_rect;
  if (!canvas_operation_rect(c, canvas_rect)) return false;
  cruiser* current = c.current_layer;
  if (!current) {
    f.target = &c;
    f.area = canvas_rect;
    return true;
  }
  // Groups hold no pixels; other layer kinds would have to be committed into pixels first.
  if (current->kind != kind_image_layer) return false;
  auto* l = dynamic_cast<layer*>(current);
  if (!l) return false;
  f.target = l;
  f.dh = l->origin_h;
  f.dv = l->origin_v;
  ShortRect r = canvas_rect;
  r.top = static_cast<int16_t>(r.top - f.dv);
  r.bottom = static_cast<int16_t>(r.bottom - f.dv);
  r.left = static_cast<int16_t>(r.left - f.dh);
  r.right = static_cast<int16_t>(r.right - f.dh);
  f.area = clip(r, l->height, l->width);
  return true;
}

uint32_t blend_channel(uint32_t under, uint32_t over, double t, int shift) {
  const double a = static_cast<double>((under >> shift) & 0xFF);
  const double b = static_cast<double>((over >> shift) & 0xFF);
  return static_cast<uint32_t>(std::lround(a + (b - a) * t)) << shift;
}

// The top byte is the mask byte: 0 opaque, 255 clear. The paint covers the pixel by the opacity.
uint32_t lay_paint(uint32_t under, uint32_t paint, double opacity) {
  const uint32_t under_mask = under >> 24;
  const uint32_t mask = static_cast<uint32_t>(std::lround(under_mask * (1.0 - opacity)));
  const uint32_t base = under_mask == 0xFF ? (paint & 0x00FFFFFF) : under;
  return (mask << 24) | blend_channel(base, paint, opacity, 16) | blend_channel(base, paint, opacity, 8) |
         blend_channel(base, paint, opacity, 0);
}

bool fill_rows(const FillArea& f, int16_t source, double opacity) {
  IPictureDatabase* db = f.target->plane_database(plane_colour);
  if (!db || f.area.right <= f.area.left || f.area.bottom <= f.area.top) return false;
  IPictureDatabase* clone = nullptr;
  if (source == kFillWithCloneSource) {
    clone = clone_source ? clone_source->plane_database(plane_colour) : nullptr;
    if (!clone) return false;
  }
  const int16_t count = static_cast<int16_t>(f.area.right - f.area.left);
  std::vector<uint32_t> row(count), paint(count, painting_colour() & 0x00FFFFFF);
  for (int16_t v = f.area.top; v < f.area.bottom; ++v) {
    db->pb_get(v, f.area.left, count, row.data());
    if (clone) {
      clone->pb_get_extended(static_cast<int16_t>(v + f.dv), static_cast<int16_t>(f.area.left + f.dh), count,
                             paint.data());
    }
    for (int16_t i = 0; i < count; ++i) row[i] = lay_paint(row[i], paint[i] & 0x00FFFFFF, opacity);
    db->pb_put(v, f.area.left, count, row.data());
  }
  return true;
}

void record_fill() {
  const ScriptRecordHeader header{kOpacityFillOpcode, 0, kOpacityFillRecordLength};
  record_to_all_sessions(&header, sizeof header, kScriptHeader);
  record_to_all_sessions(&fill_with_setting, sizeof fill_with_setting, kScriptWords);
  record_to_all_sessions(&fill_opacity_setting, sizeof fill_opacity_setting, kScriptExtended);
}

}  // namespace

bool run_fill(int16_t source, bool interactive) {
  canvas* c = current_canvas;
  if (!c) return false;
  FillArea f;
  if (!choose_area(*c, f)) return false;
  const int16_t remembered = fill_with_setting;
  if (source != -1) fill_with_setting = source;
  const int16_t with = fill_with_setting;
  // Gradients and weaves come with their own libraries; this build fills from the colour and the
  // clone source.
  bool filled = false;
  if (with == kFillWithColour || with == kFillWithCloneSource) {
    const double opacity = std::clamp(fill_opacity_setting, 0.0, 1.0);
    if (f.target == c)
      checkpoint_canvas_pixels(c, f.area, kFillOperation);
    else
      checkpoint_given_layer(c, f.target, &f.area, kFillOperation);
    filled = fill_rows(f, with, opacity);
    end_undo_checkpoint();
  }
  if (filled) {
    if (interactive) record_fill();
    const ShortRect changed{static_cast<int16_t>(f.area.top + f.dv), static_cast<int16_t>(f.area.left + f.dh),
                            static_cast<int16_t>(f.area.bottom + f.dv), static_cast<int16_t>(f.area.right + f.dh)};
    update_canvas_area(c, changed);
    set_document_changed(c->document_changed, true);
    update_menu_state();
  }
  if (source != -1) fill_with_setting = remembered;
  return filled;
}
