// The Equalize dialog: the area's levels histogram with a black and a white marker dragged
// along its foot, their clip percentages, the gamma slider and the entire-image box. Every change
// only refills the tonal tables and asks for a redraw, so the canvas shows the result without a
// pixel pass until OK.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_loop.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/legacy_slider.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "color/adjust/brightness_contrast.h"
#include "color/adjust/colour_target.h"
#include "color/adjust/tonal_tables.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "effects/equalize/equalize.h"
#include "selection/ChannelEntry.h"
#include "selection/channels/channel_display_solo.h"
#include "selection/operation_rect.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_fixed.h"
#include "tbx_port.h"
#include "tbx_region.h"
#include "tbx_window.h"

namespace {

// The numbers pick items out of the dialog made from kEqualizeDialog, so the two must change
// together.
enum : int16_t {
  kOkItem = 1,
  kCancelItem = 2,
  kHistogramItem = 3,
  kGammaItem = 4,
  kBlackTextItem = 5,
  kWhiteTextItem = 6,
  kEntireImageItem = 7,
};
constexpr int16_t kSliderTitles = 2;
constexpr int16_t kGammaTitle = 34;
constexpr int32_t kDragCursor = 2;
constexpr int16_t kMarkerStrip = 8;  // below the histogram's frame
// The highlight value that draws a control as disabled.
constexpr int16_t kDimmed = 255;

// The state of the one open dialog. It is reset at each opening, not at closing, because confirm
// and cancel still read entire_image and selection_in_force after close_dialog.
struct EqualizeDialog {
  TbxDialogPtr dialog = nullptr;
  LegacySlider* gamma = nullptr;
  ShortRect histogram_rect{};
  // -1 is not a level, so the first drawing writes both texts.
  int16_t shown_black = -1, shown_white = -1;  // what the percentage texts show
  bool entire_image = false;
  // Set only when this dialog turned the solo display on, so that closing does not switch off one
  // it did not start.
  bool channel_view = false;
  // The canvas's selection_active at opening. The entire-image box changes the canvas's own value
  // while the dialog runs.
  uint8_t selection_in_force = 0;
};

// Static because the item drawing procedures receive only the dialog and an item number.
EqualizeDialog& dialog_state() {
  static EqualizeDialog state;
  return state;
}

ShortRect inset(ShortRect r, int16_t by) {
  return ShortRect{static_cast<int16_t>(r.top + by), static_cast<int16_t>(r.left + by),
                   static_cast<int16_t>(r.bottom - by), static_cast<int16_t>(r.right - by)};
}

bool contains(const ShortRect& r, ShortPoint p) { return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom; }

// The strip starts where the histogram's frame ends, 8 pixels above the item's bottom, so erasing
// the markers leaves the frame whole.
ShortRect marker_strip(const ShortRect& item) {
  const ShortRect inner = inset(item, 1);
  return ShortRect{static_cast<int16_t>(inner.bottom - 7), inner.left, static_cast<int16_t>(inner.bottom + 1), inner.right};
}

// Dims but does not undo dimming: with dimmed false the control's highlight stays as it was. A
// missing item is passed over.
void set_check(TbxDialogPtr d, int16_t item, bool on, bool dimmed) {
  auto* box = static_cast<TbxControlHandle>(dialog_item_handle(d, item));
  if (!box) return;
  tbx_set_control_value(box, on ? 1 : 0);
  if (dimmed) tbx_set_control_highlight(box, kDimmed);
}

// While a canvas mask is edited, shows that channel alone, so the preview is seen on the mask.
// Other kinds of channel entry change nothing here.
void show_channel_view(canvas* c) {
  const ChannelEntry* e = c->current_channel;
  if (!e || e->kind != kChannelEntryCanvasMask) return;
  set_channel_display_solo(true);
  dialog_state().channel_view = true;
  update_canvas_area(c, ShortRect{0, 0, c->height, c->width});
}

// Does nothing unless show_channel_view switched the display, so every way out of the dialog can
// call it without checking.
void end_channel_view() {
  EqualizeDialog& st = dialog_state();
  if (!st.channel_view) return;
  st.channel_view = false;
  set_channel_display_solo(false);
  if (canvas* c = current_canvas) update_canvas_area(c, ShortRect{0, 0, c->height, c->width});
}

void redraw_preview_area(bool entire_image) {
  canvas* c = current_canvas;
  if (!c) return;
  if (entire_image) {
    update_canvas_area(c, ShortRect{0, 0, c->height, c->width});
    return;
  }
  uint8_t plain = 0, on_layer = 0;
  // Computed afresh on each redraw because the entire-image box switches the selection on and off
  // in between.
  compute_operation_rect(c, &plain, &on_layer, nullptr, nullptr, false);
  update_canvas_area(c, c->operation_rect);
}

// The slider goes first, as it was created on the dialog's port. Clearing both pointers keeps
// later code, such as the test of st.gamma in the preview, from using freed objects.
void close_dialog() {
  EqualizeDialog& st = dialog_state();
  slider_dispose(st.gamma);
  st.gamma = nullptr;
  tbx_free_dialog(st.dialog);
  st.dialog = nullptr;
  disable_main_menus(false);
}

// The marker nearer the click follows the pointer (a tie takes the white one) until the button
// goes up; the black point stays below the white point.
void drag_marker(TbxDialogPtr d, ShortPoint click) {
  EqualizeParameters& p = equalize_parameters();
  EqualizeDialog& st = dialog_state();
  tbx_set_current_port(&d->port);
  // Inside the frame one pixel stands for one level, so the distance from the left edge is the
  // level itself.
  const ShortRect inner = inset(st.histogram_rect, 1);
  ShortRect erase = marker_strip(st.histogram_rect);
  // A marker at level 0 reaches two pixels left of the first column, and one at 255 sticks out on
  // the right, so the strip is widened before it is erased.
  erase.left = static_cast<int16_t>(erase.left - 2);
  erase.right = static_cast<int16_t>(erase.right + 2);
  set_cursor_by_id(kDragCursor, 0);
  int16_t x = static_cast<int16_t>(click.h - inner.left);
  // Chosen once from the click, so the drag cannot change over to the other marker when the two
  // come close.
  const bool black = std::abs(x - p.black_point) < std::abs(x - p.white_point);
  for (;;) {
    ShortPoint at{};
    int16_t result = 0;
    if (wait_for_mouse_change(&d->port, &at, &result) != 0 || result == 2) break;
    x = static_cast<int16_t>(at.h - inner.left);
    if (black) {
      if (x < 0) x = 0;
      // Holds the black point to 0 .. white - 1. The other branch holds the white point to black +
      // 1 .. 255, so the map has a positive range to divide by.
      p.black_point = x >= p.white_point ? static_cast<int16_t>(p.white_point - 1) : x;
    } else {
      if (x <= p.black_point) x = static_cast<int16_t>(p.black_point + 1);
      if (x >= 255) x = 255;
      p.white_point = x;
    }
    // The erase wipes both markers, and the drawing call puts both back, not only the one that
    // moved.
    tbx_erase_rect(&erase);
    draw_equalize_markers(d, st.histogram_rect);
  }
  // The table and the canvas follow once the drag has ended; during it only the markers and their
  // percentages change.
  update_equalize_preview(d, st.entire_image);
}

// Runs as the dialog loop's idle hook and shows the drag cursor over the marker strip and the
// slider.
void set_cursor_over(TbxDialogPtr d) {
  EqualizeDialog& st = dialog_state();
  tbx_set_current_port(&d->port);
  ShortPoint at{};
  tbx_mouse_position(&at);
  const ShortRect inner = inset(st.histogram_rect, 1);
  const ShortRect strip{static_cast<int16_t>(inner.bottom - 9), inner.left, inner.bottom, inner.right};
  const bool on_slider = st.gamma && contains(st.gamma->frame_rect, at);
  set_cursor_by_id(contains(strip, at) || on_slider ? kDragCursor : kDefaultCursorId, 0);
}

// Draws a closed stepped outline around column p: 1 pixel wide at the top, then 3, then 5, each
// step 2 or 3 rows high. The points are listed vertical first. It is meant to run between
// tbx_begin_region and tbx_end_region, which turn the lines into a region.
void outline_marker(int16_t p, int16_t t) {
  const ShortPoint points[] = {{static_cast<int16_t>(t - 9), static_cast<int16_t>(p + 1)},
                               {static_cast<int16_t>(t - 7), static_cast<int16_t>(p + 1)},
                               {static_cast<int16_t>(t - 7), static_cast<int16_t>(p + 2)},
                               {static_cast<int16_t>(t - 4), static_cast<int16_t>(p + 2)},
                               {static_cast<int16_t>(t - 4), static_cast<int16_t>(p + 3)},
                               {static_cast<int16_t>(t - 1), static_cast<int16_t>(p + 3)},
                               {static_cast<int16_t>(t - 1), static_cast<int16_t>(p - 2)},
                               {static_cast<int16_t>(t - 4), static_cast<int16_t>(p - 2)},
                               {static_cast<int16_t>(t - 4), static_cast<int16_t>(p - 1)},
                               {static_cast<int16_t>(t - 7), static_cast<int16_t>(p - 1)},
                               {static_cast<int16_t>(t - 7), p},
                               {static_cast<int16_t>(t - 9), p}};
  tbx_move_pen_to(p, static_cast<int16_t>(t - 9));
  for (const ShortPoint& q : points) tbx_draw_line_to(q.h, q.v);
}

void set_rgb(bool fore, uint16_t value) {
  const RgbColor16 c{value, value, value};
  if (fore)
    tbx_set_fore_color(&c);
  else
    tbx_set_back_color(&c);
}

// Ends the dialog as OK does: the pass, and its record unless it was stopped.
void confirm(TbxDialogPtr) {
  EqualizeParameters& p = equalize_parameters();
  EqualizeDialog& st = dialog_state();
  // Taken before close_dialog, which disposes of the slider. The pass and the record both use this
  // position.
  p.gamma_position = st.gamma ? st.gamma->thumb_pos : p.gamma_position;
  // The dialog and the solo display are gone before the pass starts; st.entire_image outlives
  // them.
  close_dialog();
  end_channel_view();
  equalize_levels(st.entire_image);
  canvas* c = current_canvas;
  if (user_abort_requested) {
    // Cleared here so that the stop does not carry over into whatever tests the flag next.
    user_abort_requested = 0;
    if (c) c->selection_active = st.selection_in_force;
    return;
  }
  if (c) update_canvas_area(c, c->operation_rect);
  record_equalize(st.entire_image);
  set_tonal_tables_identity();
  // Put back only after the pass, which has to run with the selection off when the entire image is
  // asked for.
  if (c) c->selection_active = st.selection_in_force;
  update_menu_state();
}

// What Cancel puts back, held by equalize_dialog for as long as its loop runs.
struct CancelState {
  int16_t black = 0, white = 255;
  int32_t slider = 0x8000;
  std::vector<uint32_t> histogram;
};

// No pixel has changed before OK, so cancelling only has to restore the parameters, the display
// and the selection that the box may have switched off.
void cancel(const CancelState& kept) {
  EqualizeParameters& p = equalize_parameters();
  EqualizeDialog& st = dialog_state();
  end_channel_view();
  close_dialog();
  reset_brightness_contrast();
  if (canvas* c = current_canvas) c->selection_active = st.selection_in_force;
  update_menu_state();
  p.black_point = kept.black;
  p.white_point = kept.white;
  p.gamma_slider_value = kept.slider;
  // The loop that can lead here starts after the kept copy has been filled, so it holds
  // kEqualizeLevels counts and fits the array exactly.
  if (p.histogram) std::memcpy(p.histogram.get(), kept.histogram.data(), kept.histogram.size() * sizeof(uint32_t));
}

}  // namespace

// The single path from a changed setting to the canvas: take over the thumb's position, rebuild
// the tables, ask for a redraw. It changes no pixels.
void update_equalize_preview(TbxDialogPtr dialog, bool entire_image) {
  EqualizeParameters& p = equalize_parameters();
  EqualizeDialog& st = dialog_state();
  // Set only with both points at the ends and the slider at one half, the setting that stands for
  // no change.
  tonal_tables_identity = p.black_point == 0 && p.white_point == 255 && p.gamma_slider_value == 0x8000 ? 1 : 0;
  // Must come before the map is built, which works from the thumb's position and not from the
  // slider's value.
  if (st.gamma) p.gamma_position = st.gamma->thumb_pos;
  build_equalize_map();
  redraw_preview_area(entire_image);
  // Drawing that follows expects the dialog's port, and the canvas redraw may have left another
  // one current.
  if (dialog) tbx_set_current_port(&dialog->port);
}

void draw_equalize_markers(TbxDialogPtr dialog, const ShortRect& rect) {
  const EqualizeParameters& p = equalize_parameters();
  EqualizeDialog& st = dialog_state();
  unsigned char text[8] = {};
  if (p.black_point != st.shown_black) {
    // The level turned round, in tenths of a percent: black at 0 shows 100.0%, 51 gives 204 * 1000
    // / 255 = 800 or 80.0%, and 255 shows 0.0%. The text is rewritten only when the point has
    // moved.
    format_tenths_percent((255 - p.black_point) * 1000 / 255, text);
    if (void* h = dialog_item_handle(dialog, kBlackTextItem)) tbx_set_item_text(h, text);
    st.shown_black = p.black_point;
  }
  if (p.white_point != st.shown_white) {
    format_tenths_percent((255 - p.white_point) * 1000 / 255, text);
    if (void* h = dialog_item_handle(dialog, kWhiteTextItem)) tbx_set_item_text(h, text);
    st.shown_white = p.white_point;
  }
  tbx_set_current_port(&dialog->port);
  TbxRgnHandle marker = tbx_new_region();
  if (!marker) return;
  // Black first, so the white marker lies on top where the two overlap.
  for (const bool black : {true, false}) {
    // The 1 steps over the frame, which puts the marker's centre under the column of its level.
    const auto at = static_cast<int16_t>(rect.left + (black ? p.black_point : p.white_point) + 1);
    tbx_begin_region(marker);
    outline_marker(at, rect.bottom);
    tbx_end_region(marker);
    set_rgb(true, black ? 0 : 0xFFFF);
    tbx_fill_region(marker);
    // A white marker would vanish on the white ground without its black frame.
    if (!black) {
      set_rgb(true, 0);
      tbx_frame_region(marker);
    }
  }
  set_rgb(true, 0);
  tbx_free_region(marker);
}

// Called for both user items: the slider redraws itself, and the histogram is drawn here with the
// markers last.
void draw_equalize_user_item(TbxDialogPtr dialog, int16_t item) {
  EqualizeDialog& st = dialog_state();
  if (item == kGammaItem) {
    slider_sync_to_value(st.gamma);
    return;
  }
  if (item != kHistogramItem) return;
  const EqualizeParameters& p = equalize_parameters();
  // The erase below needs a white background, so the dialog's own is kept and put back before the
  // markers are drawn.
  RgbColor16 back{};
  tbx_get_back_color(&back);
  set_rgb(true, 0);
  set_rgb(false, 0xFFFF);
  tbx_set_current_port(&dialog->port);
  ShortRect r = st.histogram_rect;
  r.bottom = static_cast<int16_t>(r.bottom - kMarkerStrip);
  tbx_erase_rect(&r);
  tbx_frame_rect(&r);
  const ShortRect inner = inset(r, 1);
  if (p.histogram) {
    const uint32_t* counts = p.histogram.get();
    // Bars are scaled to the fullest level. If all counts are 0 the loop draws nothing, which also
    // avoids a division by zero.
    uint32_t most = 0;
    for (int i = 0; i < kEqualizeLevels; ++i) most = std::max(most, counts[i]);
    // The 5 leaves some room above the tallest bar.
    const int32_t height = inner.bottom - inner.top - 5;
    for (int i = 0; i < kEqualizeLevels && most > 0; ++i) {
      const auto m = static_cast<int64_t>(tbx_fixed_div(static_cast<Fixed>(counts[i]), static_cast<Fixed>(most)));
      // Skips bars shorter than one whole pixel. At a height of 60, a count of 1 against a peak of
      // 100 gives about 655 * 60 = 39300 and is skipped; a count of 2 gives about 78600, one
      // pixel.
      if (m * height <= 0xFFFF) continue;
      const auto h = static_cast<int16_t>(inner.left + i);
      tbx_move_pen_to(h, static_cast<int16_t>(inner.bottom - 1));
      tbx_draw_line_to(h, static_cast<int16_t>(inner.bottom - ((m * height) >> 16)));
    }
  }
  tbx_set_back_color(&back);
  draw_equalize_markers(dialog, st.histogram_rect);
}

// Measures the area, which also proposes the points, then opens the window and runs its loop until
// OK or Cancel. The exits before the loop must undo whatever was set up by then, above all the
// solo display.
void equalize_dialog() {
  canvas* c = current_canvas;
  if (!c || !tonal_tables.red) return;
  EqualizeParameters& p = equalize_parameters();
  EqualizeDialog& st = dialog_state();
  st = EqualizeDialog{};
  // Read before anything below can change it; confirm and cancel restore the canvas from it.
  st.selection_in_force = c->selection_active;
  show_channel_view(c);
  // Allocated here already, and zeroed, so a lack of memory ends the command before any window
  // appears.
  if (!p.histogram) p.histogram.reset(new (std::nothrow) uint32_t[kEqualizeLevels]());
  if (!p.histogram) {
    end_channel_view();
    return;
  }
  bool plain = false, on_layer = false;
  if (!prepare_operation_area(c, LayerConversion::ask, &plain, &on_layer)) {
    end_channel_view();
    return;
  }
  picture* target = c;
  ShortRect area = c->operation_rect;
  if (on_layer) {
    // A layer is measured in its own coordinates, hence the local rectangle. Should the cast give
    // null, the measurement returns without counting.
    target = dynamic_cast<picture*>(c->current_layer);
    area = c->op_rect_local;
  } else {
    // A plain area covering the whole canvas already is the entire image, so the box starts out
    // checked.
    st.entire_image = plain && area.top == 0 && area.left == 0 && area.bottom == c->height && area.right == c->width;
  }
  // Taken before the measurement, which moves both points, so Cancel returns to the earlier ones.
  CancelState kept{p.black_point, p.white_point, p.gamma_slider_value, {}};
  clear_user_abort();
  compute_equalize_histogram(target, area);
  if (user_abort_requested) {
    user_abort_requested = 0;
    end_channel_view();
    return;
  }
  kept.histogram.assign(p.histogram.get(), p.histogram.get() + kEqualizeLevels);
  set_cursor_by_id(kDefaultCursorId, 0);

  TbxDialogPtr d = new_dialog_centered(kEqualizeDialog, nullptr, kTbxInFront);
  if (!d) {
    end_channel_view();
    return;
  }
  st.dialog = d;
  tbx_set_current_port(&d->port);
  tbx_reset_pen();
  st.histogram_rect = dialog_item_rect(d, kHistogramItem);
  install_user_item_proc(d, kHistogramItem, draw_equalize_user_item);
  // Room for the title left of the well and the value right of it.
  const ShortRect slider_at = slider_well_rect(d, kGammaItem, kSliderTitles, {kGammaTitle});
  unsigned char title[256] = {};
  get_indexed_pstring(title, kSliderTitles, kGammaTitle);
  // The title is a Pascal string: its length is in byte 0 and its text starts at byte 1.
  const std::string title_text(reinterpret_cast<const char*>(title + 1), title[0]);
  st.gamma = slider_create(&slider_at, 0, 0x10000, &p.gamma_slider_value, &d->port, nullptr, title_text.c_str(),
                           format_gamma_percent, 0x100, 1);
  if (!st.gamma) {
    close_dialog();
    end_channel_view();
    return;
  }
  // The gamma starts at neutral on each opening, whatever value the last use left.
  slider_set_value(st.gamma, 0x8000, 0);
  // The real track may differ from the default of 178. The map divides by this width, so it must
  // be known before the first preview.
  p.gamma_width = st.gamma->track_width;
  install_user_item_proc(d, kGammaItem, draw_equalize_user_item);
  update_equalize_preview(d, st.entire_image);
  if (st.entire_image)
    set_check(d, kEntireImageItem, true, true);
  else
    set_check(d, kEntireImageItem, false, on_layer);
  set_cursor_by_id(kDefaultCursorId, 0);
  tbx_show_window(d);
  draw_default_button_ring(d);
  // close_dialog enables the menus again, and both ways out of the loop go through it.
  disable_main_menus(true);

  DialogLoopHooks hooks;
  hooks.idle = [d] { set_cursor_over(d); };
  TbxEventRecord event{};
  for (;;) {
    switch (next_dialog_item(d, &event, kCancelItem, hooks)) {
      case kOkItem:
        confirm(d);
        return;
      case kCancelItem:
        cancel(kept);
        return;
      case kHistogramItem: {
        ShortPoint click = event.where;
        tbx_set_current_port(&d->port);
        // The event carries screen coordinates, while the histogram's rectangle is in the dialog's
        // own.
        tbx_screen_to_port_point(&click);
        drag_marker(d, click);
        break;
      }
      case kGammaItem:
        track_slider_under_pointer(d, st.gamma);
        update_equalize_preview(d, st.entire_image);
        break;
      case kEntireImageItem:
        st.entire_image = !st.entire_image;
        // With the box checked the selection is switched off on the canvas itself, so that the
        // preview covers everything; unchecking brings back the state from the opening.
        c->selection_active = st.entire_image ? 0 : st.selection_in_force;
        set_check(d, kEntireImageItem, st.entire_image, false);
        update_equalize_preview(d, st.entire_image);
        break;
      default:
        break;
    }
  }
}
