// The Image Warp dialog: three falloff types, the factor slider and a preview of the target in
// which each drag adds a field at the release point, pointing back toward the press. The
// preview keeps, for each of its pixels, the frame position it takes its colour from; a new
// field moves those positions once, and drawing looks them up in the live target.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/effect_preview.h"
#include "app/dialogs/legacy_popup.h"
#include "app/dialogs/legacy_slider.h"
#include "app/graphics/cursor_registry.h"
#include "app/graphics/pixmaps.h"
#include "app/graphics/port_scopes.h"
#include "app/text/string_lists.h"
#include "commands/main_dispatcher.h"
#include "commands/menu_state.h"
#include "effects/image_warp/image_warp.h"
#include "paint/picture_sampling.h"
#include "rip.h"
#include "selection/friskets/frisket_feedback.h"
#include "Tiles/tile_manager.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"

namespace {

// The type buttons are consecutive items in the order of the falloff enum, so the item number less
// kFirstTypeItem is the type: item 6 gives kWarpSmooth.
enum : int16_t { kOkItem = 1, kCancelItem = 2, kPreviewItem = 3, kSliderItem = 4, kFirstTypeItem = 5 };
constexpr int16_t kSliderTitleList = 2, kFactorTitle = 2;
constexpr int16_t kPenModeInvert = 10;
// Keeps the factor off zero, because a drag's length is divided by it to get the radius. The same
// value also marks the bottom of the slider, where drag_new_field makes no field.
constexpr double kLeastFactor = 0.001;
constexpr uint64_t kGridMemoryMargin = 128000;

// Floats keep an entry at 8 bytes, so a 200 by 100 preview takes 160000 bytes. The field
// arithmetic itself runs in double.
struct PreviewPosition {
  float x, y;
};

// Lives in a static, so the address of slider_value handed to slider_create stays valid as long as
// the slider. The grid outlives the dialog after OK; the other exits free it.
struct WarpDialogState {
  TbxDialogPtr dialog = nullptr;
  ShortRect fitted;  // the preview as fitted to the target's shape
  int16_t columns = 0, rows = 0;
  LegacySlider* slider = nullptr;
  int32_t slider_value = 0;
  PreviewPosition* grid = nullptr;  // warp_preview_grid, row by row from the top
};

WarpDialogState& state() {
  static WarpDialogState s;
  return s;
}

// Starts from the evenly spaced positions and runs the field list over them. run_image_warp_dialog
// empties the list first, so there the grid begins unmoved.
void init_warp_preview_grid() {
  WarpDialogState& st = state();
  const WarpFrame& f = warp_frame();
  const double column_step = f.sx / st.columns, row_step = f.sy / st.rows;
  // Row 0 is the top of the preview and y grows upwards, so y starts at y1 and steps down.
  double y = f.y1;
  for (int16_t i = 0; i < st.rows; ++i, y -= row_step) {
    double x = f.x0;
    for (int16_t j = 0; j < st.columns; ++j, x += column_step) {
      double mx = x, my = y;
      warp_position(mx, my);
      st.grid[static_cast<size_t>(i) * st.columns + j] = PreviewPosition{static_cast<float>(mx), static_cast<float>(my)};
    }
  }
}

// Fields act one after another, so moving the stored positions by the newest one gives, apart from
// float rounding, what a run through the whole list would give. The field must be the last of the
// list and be applied once.
void apply_field_to_preview_grid(const WarpField& field) {
  WarpDialogState& st = state();
  const size_t count = static_cast<size_t>(st.columns) * st.rows;
  for (size_t k = 0; k < count; ++k) {
    double x = st.grid[k].x, y = st.grid[k].y;
    if (apply_warp_field(field, x, y)) st.grid[k] = PreviewPosition{static_cast<float>(x), static_cast<float>(y)};
  }
}

void draw_preview() {
  WarpDialogState& st = state();
  if (!st.grid || st.columns <= 0) return;
  // A single row of 32-bit pixels is filled and drawn again for each line of the preview, so no
  // full-size image is needed.
  auto* row = reinterpret_cast<uint32_t*>(tbx_alloc_block(4 * st.columns));
  if (!row) return;
  PortScope scope(&st.dialog->port);
  tbx_erase_rect(&st.fitted);
  TbxPixMapHandle map = new_pixmap32_header();
  if (map) {
    set_pixmap32_bits(map, 1, st.columns, row);
    const WarpFrame& f = warp_frame();
    const WarpTarget& t = warp_target();
    for (int16_t i = 0; i < st.rows; ++i) {
      for (int16_t j = 0; j < st.columns; ++j) {
        const PreviewPosition p = st.grid[static_cast<size_t>(i) * st.columns + j];
        // A position outside the frame has no pixel in the target to look up and is painted white.
        if (p.x < f.x0 || p.x >= f.x1 || p.y < f.y0 || p.y >= f.y1) {
          row[j] = 0x00FFFFFF;
          continue;
        }
        // Scales the distance from the frame's left edge to target pixels. With x0 0.25, sx 0.5
        // and a target 100 wide, x 0.5 lands 50 pixels from the left of the rectangle.
        const auto h = static_cast<int16_t>(t.rect.left + static_cast<int32_t>((p.x - f.x0) * t.width / f.sx));
        const auto v = static_cast<int16_t>(t.rect.top + static_cast<int32_t>((f.y1 - p.y) * t.height / f.sy));
        row[j] = get_picture_pixel(t.target, h, v);
      }
      const ShortRect to{static_cast<int16_t>(st.fitted.top + i), st.fitted.left, static_cast<int16_t>(st.fitted.top + i + 1),
                         st.fitted.right};
      draw_pixmap_in_dialog(map, st.dialog, to);
    }
    // The row was allocated here and is freed below, so the map lets go of it before the map
    // itself is freed.
    set_pixmap32_bits(map, 1, st.columns, nullptr);
    tbx_free_pixmap(map);
  }
  tbx_free_block(row);
}

void draw_warp_dialog_item(TbxDialogPtr dialog, int16_t item) {
  WarpDialogState& st = state();
  // Also covers calls that come before the dialog is stored or after close_dialog has cleared it.
  if (!st.dialog || dialog != st.dialog) return;
  if (item == kSliderItem) slider_sync_to_value(st.slider);
  else if (item == kPreviewItem) draw_preview();
}

// The frame and the fitted preview from the item's rectangle and the target's shape.
void fit_preview(int16_t width, int16_t height) {
  WarpDialogState& st = state();
  const ShortRect item = dialog_item_rect(st.dialog, kPreviewItem);
  const int32_t pw = item.right - item.left, ph = item.bottom - item.top;
  WarpFrame f;
  st.fitted = item;
  st.columns = static_cast<int16_t>(pw);
  st.rows = static_cast<int16_t>(ph);
  // A tall target keeps the item's full height and narrows the width. For a 100 by 200 target in a
  // 200 by 200 item, fitted_width is 100, the left edge moves in by 50, sx is 0.5 and x runs from
  // 0.25 to 0.75. A square target skips both branches and keeps the unit frame.
  if (height > width) {
    const int32_t fitted_width = width * ph / height;
    st.fitted.left = static_cast<int16_t>(item.left + (pw - fitted_width + 1) / 2);
    st.fitted.right = static_cast<int16_t>(st.fitted.left + fitted_width);
    st.columns = static_cast<int16_t>(fitted_width);
    f.sx = static_cast<double>(fitted_width) / pw;
    f.x0 = (1.0 - f.sx) / 2.0;
  } else if (width > height) {
    const int32_t fitted_height = height * pw / width;
    st.fitted.top = static_cast<int16_t>(item.top + (ph - fitted_height + 1) / 2);
    st.fitted.bottom = static_cast<int16_t>(st.fitted.top + fitted_height);
    st.rows = static_cast<int16_t>(fitted_height);
    f.sy = static_cast<double>(fitted_height) / ph;
    f.y0 = 1.0 - (1.0 - f.sy) / 2.0;
  }
  f.x1 = f.x0 + f.sx;
  f.y1 = f.y0 + f.sy;
  warp_frame() = f;
  int16_t kind = 0;
  void* handle = nullptr;
  ShortRect r{};
  // Kind and handle are read first and passed back unchanged, so just the item's rectangle shrinks
  // to the fitted preview. Clicks in the margin then miss the preview item.
  tbx_get_dialog_item(st.dialog, kPreviewItem, &kind, &handle, &r);
  tbx_set_dialog_item(st.dialog, kPreviewItem, kind, handle, &st.fitted);
}

bool make_slider() {
  WarpDialogState& st = state();
  const ShortRect r = slider_well_rect(st.dialog, kSliderItem, kSliderTitleList, {kFactorTitle});
  // The slider runs from 0 to 65536 for factors 0 to 1; the starting factor 0.5 becomes 32768.
  st.slider_value = static_cast<int32_t>(warp_factor() * 65536.0 + 0.5);
  const std::string text = indexed_string(kSliderTitleList, kFactorTitle);
  st.slider = slider_create(&r, 0, 65536, &st.slider_value, &st.dialog->port, nullptr, text.c_str(),
                            slider_text_percent, 256, 1);
  return st.slider != nullptr;
}

// Copes with a dialog that was only partly built, as the failure paths in run_image_warp_dialog
// need. The slider goes before the dialog because it was made on that dialog's port. Fields and
// grid are left for the caller.
void close_dialog() {
  WarpDialogState& st = state();
  if (st.slider) slider_dispose(st.slider);
  st.slider = nullptr;
  if (st.dialog) tbx_free_dialog(st.dialog);
  st.dialog = nullptr;
  disable_main_menus(false);
}

void set_type(int16_t type) {
  WarpDialogState& st = state();
  // The old button is cleared before the new one is set, so choosing the current type again still
  // leaves it on.
  if (auto c = static_cast<TbxControlHandle>(dialog_item_handle(st.dialog, static_cast<int16_t>(warp_field_type() + kFirstTypeItem))))
    tbx_set_control_value(c, 0);
  warp_field_type() = type;
  if (auto c = static_cast<TbxControlHandle>(dialog_item_handle(st.dialog, static_cast<int16_t>(type + kFirstTypeItem))))
    tbx_set_control_value(c, 1);
}

// The frame position of a point of the dialog.
void frame_position(ShortPoint at, double& x, double& y) {
  const WarpDialogState& st = state();
  const WarpFrame& f = warp_frame();
  // Dividing by the width less one puts the first pixel on x0 and the last on x1. In a preview 100
  // wide with sx 0.5 and x0 0.25, offset 99 gives 0.75.
  x = (at.h - st.fitted.left) * f.sx / (st.fitted.right - st.fitted.left - 1) + f.x0;
  y = f.y1 - (at.v - st.fitted.top) * f.sy / (st.fitted.bottom - st.fitted.top - 1);
}

void frame_circle(ShortPoint centre, int16_t radius) {
  // The right and bottom edges of a rectangle are exclusive, hence the added 1: radius 3 spans 7
  // pixels with the centre in the middle.
  const ShortRect r{static_cast<int16_t>(centre.v - radius), static_cast<int16_t>(centre.h - radius),
                    static_cast<int16_t>(centre.v + radius + 1), static_cast<int16_t>(centre.h + radius + 1)};
  tbx_frame_oval(&r);
}

// A drag in the preview: the circle follows the pointer with the radius the field will have.
void drag_new_field(const TbxEventRecord& event) {
  WarpDialogState& st = state();
  const double factor = warp_factor();
  // The exact comparison works because mouse_is_on_slider stores kLeastFactor itself when the
  // slider is at or near zero. A drag would otherwise get a radius a thousand times its length.
  if (factor == kLeastFactor) return;
  PortScope scope(&st.dialog->port);
  ShortPoint press = event.where;
  tbx_screen_to_port_point(&press);
  const WarpFrame& f = warp_frame();
  const float xs = static_cast<float>((press.h - st.fitted.left) * f.sx / (st.fitted.right - st.fitted.left - 1) + f.x0);
  const float ys = static_cast<float>(f.y1 - (press.v - st.fitted.top) * f.sy / (st.fitted.bottom - st.fitted.top - 1));
  double radius = 0, x = 0, y = 0;
  ShortPoint at = press, circle_at{};
  int16_t circle_radius = -1;
  int16_t kind = 0;
  wait_for_mouse_change(&st.dialog->port, &at, &kind);
  // Leaves before the pen is changed, so nothing has to be restored.
  if (kind != 5) return;
  // With an inverting pen, drawing the same circle a second time restores the pixels under it.
  // Each pass therefore redraws the old circle before the new one, and the last circle is redrawn
  // after the loop. A circle_radius of -1 means none is on screen yet.
  tbx_set_pen_mode(kPenModeInvert);
  tbx_set_pen_pattern(&kHalfGreyPattern);
  while (kind == 5) {
    frame_position(at, x, y);
    const double d = std::sqrt(static_cast<double>(press.v - at.v) * (press.v - at.v) +
                               static_cast<double>(press.h - at.h) * (press.h - at.h));
    // The pixel distance is turned into frame units with the horizontal scale. A drag of 50 pixels
    // at factor 0.5 gives a radius of 100 pixels and, further down, a displacement of 25.
    radius = (d / factor) * f.sx / (st.fitted.right - st.fitted.left - 1);
    if (circle_radius >= 0) frame_circle(circle_at, circle_radius);
    circle_at = at;
    circle_radius = static_cast<int16_t>(d / factor + 0.5);
    frame_circle(circle_at, circle_radius);
    wait_for_mouse_change(&st.dialog->port, &at, &kind);
  }
  if (circle_radius >= 0) frame_circle(circle_at, circle_radius);
  tbx_reset_pen();
  // A drag that ends where it began makes no field, since a zero radius has no finite inverse.
  if (radius == 0.0) return;
  // Here x and y come from the last pass of the loop, not from the point returned by the wait that
  // ended it. The displacement is the way back to the press times the factor.
  WarpField* field = append_warp_field(warp_field_type(), x, y, (xs - x) * factor, (ys - y) * factor, radius);
  if (!field) return;
  apply_field_to_preview_grid(*field);
  tbx_request_redraw_rect(&st.fitted);
}

bool mouse_is_on_slider(const TbxEventRecord& event) {
  WarpDialogState& st = state();
  ShortPoint at = event.where;
  PortScope scope(&st.dialog->port);
  tbx_screen_to_port_point(&at);
  if (!st.slider || !slider_hit_test(at, st.slider)) return false;
  slider_track_click(st.slider, &at);
  // Read after tracking, when slider_value holds the new setting. Fields already made keep the
  // radius and displacement they were given.
  warp_factor() = std::max(kLeastFactor, st.slider_value / 65536.0);
  return true;
}

}  // namespace

// Static, like the factor below, so the next dialog opens with the settings last used.
int16_t& warp_field_type() {
  static int16_t type = kWarpSmooth;
  return type;
}

double& warp_factor() {
  static double factor = 0.5;
  return factor;
}

void free_warp_preview_grid() {
  WarpDialogState& st = state();
  if (st.grid) tbx_free_block(st.grid);
  st.grid = nullptr;
  // Zero sizes go with a null grid; draw_preview draws nothing in that state.
  st.columns = st.rows = 0;
}

// On OK the field list, the frame and the grid stay for the caller. Cancel frees the list and the
// grid, and a failed set-up returns false after closing whatever had been opened.
bool run_image_warp_dialog(int16_t width, int16_t height) {
  WarpDialogState& st = state();
  set_cursor_by_id(kDefaultCursorId, 0);
  st.dialog = new_dialog_centered(kImageWarpDialog, nullptr, kTbxInFront);
  if (!st.dialog) return false;
  install_user_item_proc(st.dialog, kPreviewItem, draw_warp_dialog_item);
  install_user_item_proc(st.dialog, kSliderItem, draw_warp_dialog_item);
  set_cursor_by_id(kDefaultCursorId, 0);
  fit_preview(width, height);
  if (!make_slider()) {
    error_alert(kOutOfMemoryAlert);
    close_dialog();
    return false;
  }
  set_type(warp_field_type());
  free_warp_fields();
  // Must be worked out before the old grid is freed, because free_warp_preview_grid sets columns
  // and rows to zero. They are set again from the fitted rectangle further down.
  const uint64_t grid_bytes = static_cast<uint64_t>(st.columns) * st.rows * sizeof(PreviewPosition);
  free_warp_preview_grid();
  if (IRIP::GetTileManager().memory_prep(grid_bytes + kGridMemoryMargin))
    st.grid = reinterpret_cast<PreviewPosition*>(tbx_alloc_block(static_cast<int32_t>(grid_bytes)));
  if (!st.grid) {
    error_alert(kOutOfMemoryAlert);
    close_dialog();
    return false;
  }
  // The fitted size is the grid's, whatever the layout rounded.
  st.columns = static_cast<int16_t>(st.fitted.right - st.fitted.left);
  st.rows = static_cast<int16_t>(st.fitted.bottom - st.fitted.top);
  init_warp_preview_grid();
  tbx_show_window(st.dialog);
  draw_default_button_ring(st.dialog);
  disable_main_menus(true);

  TbxEventRecord event{};
  for (;;) {
    get_next_event(kTbxEveryEvent, &event);
    int16_t item = 0;
    // Update, system and null events go to dispatch_event instead of the dialog, so the rest of
    // the program keeps being served while this loop runs.
    const bool for_dialog =
        event.what != kTbxUpdateEvent && event.what != kTbxOsEvent && tbx_event_is_for_dialog(&event);
    if (for_dialog && event.what != kTbxNullEvent) {
      // The key filter sees a key press first; the dialog's own handling gets it only if the
      // filter does not take it.
      bool hit = event.what == kTbxKeyDown && dialog_key_filter(&event, st.dialog, &item);
      TbxDialogPtr which = nullptr;
      if (!hit) hit = tbx_dialog_handle_event(&event, &which, &item) && which == st.dialog;
      if (!hit) continue;
    } else if (!dispatch_event(&event, st.dialog, 1, nullptr)) {
      // A false result from dispatch_event ends the dialog as Cancel would.
      item = kCancelItem;
    } else {
      continue;
    }
    switch (item) {
      case kOkItem:
        close_dialog();
        return true;
      case kCancelItem:
        close_dialog();
        free_warp_fields();
        free_warp_preview_grid();
        return false;
      case kPreviewItem:
        // Tracking needs a real press, so other events that name this item do nothing.
        if (event.what == kTbxMouseDown) drag_new_field(event);
        break;
      case kSliderItem:
        if (event.what == kTbxMouseDown) mouse_is_on_slider(event);
        break;
      case kFirstTypeItem:
      case kFirstTypeItem + 1:
      case kFirstTypeItem + 2:
        set_type(static_cast<int16_t>(item - kFirstTypeItem));
        break;
      default:
        break;
    }
  }
}
