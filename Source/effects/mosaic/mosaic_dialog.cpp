/*
 * Runs the dialog from which mosaic tiles are laid, erased, recoloured and selected on the current
 * canvas. mosaic_dialog builds it, fills the canvas with grout when it holds no tiles yet, and
 * passes control to run_loop, which answers the dialog's items while MosaicEventDelegate turns
 * presses in the document into strokes of the chosen mode. Both work on one shared
 * MosaicDialogState; its mode, slider set and window position outlast an opening, while its
 * dialog, view and slider pointers are cleared at the end. An opening that fails must leave
 * through abandon_opening, and a dialog that was shown through end_dialog, because the two have
 * different things to undo.
 */
#include "effects/mosaic/mosaic_dialog.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/legacy_popup.h"
#include "app/dialogs/legacy_slider.h"
#include "app/graphics/cursor_registry.h"
#include "app/graphics/packed_colours.h"
#include "app/text/string_lists.h"
#include "color/colour_picker.h"
#include "color/current_colours.h"
#include "color/packed_hls.h"
#include "color/working_colours.h"
#include "commands/main_dispatcher.h"
#include "commands/menu_state.h"
#include "document/compositing/redraw.h"
#include "document/compositing/selection_blends.h"
#include "document/layers/dynamic_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/MosaicTile.h"
#include "document/undo/tile_loss_watch.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "effects/effect_dialog_faults.h"
#include "effects/focus/document_dialog_events.h"
#include "effects/mosaic/mosaic_laying.h"
#include "effects/mosaic/mosaic_model.h"
#include "effects/mosaic/mosaic_outlines.h"
#include "effects/mosaic/mosaic_render.h"
#include "effects/mosaic/mosaic_scripts.h"
#include "effects/pen/pen_samples.h"
#include "effects/tile_outlines/tile_outline.h"
#include "effects/tile_outlines/tile_rasteriser.h"
#include "paint/clone_point_marker.h"
#include "paint/clone_points.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_fixed.h"
#include "tbx_menu.h"
#include "tbx_picture.h"
#include "tbx_port.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "text/text_record.h"
#include "tools/delegates/event_delegate.h"
#include "tools/DocMousePoint.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"
#include "windows/view_toggles.h"

namespace {

constexpr int16_t kMosaicDialog = 301;
constexpr int16_t kClearAlert = 302;
constexpr int16_t kActionsMenu = 3;
constexpr int16_t kSliderSetMenu = 4;
constexpr int16_t kRecolourMenu = 20;
constexpr int16_t kSliderTitles = 2;
constexpr int16_t kGroutPrompt = 534;
constexpr uint32_t kPictureType = 0x50494354;  // 'PICT'
constexpr int16_t kModePictures[4] = {130, 131, 132, 162};
constexpr int32_t kTileCursor = 142;
constexpr int32_t kColourSelectCursor = 139;
constexpr int32_t kBusyCursorId = 4;
constexpr int16_t kInvertingPen = 10;
// 0x1999 is 6553, and 6553 / 65536 is just under a tenth in 16.16.
constexpr int32_t kBlendTenth = 0x1999;

// The sliders hold items 2 to 5 and the modes 6 to 9 without gaps. Code below subtracts the first
// item to get an index, so both runs must stay consecutive and in order: item 8 is 8 - 6 + 1 = 3,
// kRecolourMode.
enum : int16_t {
  kDoneItem = 1,
  kFirstSliderItem = 2,
  kFirstModeItem = 6,
  kGroutSwatchItem = 10,
  kActionsItem = 11,
  kSliderSetTitleItem = 12,
  kSliderSetItem = 13,
  kTileCountItem = 14,
  kTracingPaperItem = 15,
  kRecolourItem = 16,
};
enum : int16_t { kApplyMode = 1, kEraseMode = 2, kRecolourMode = 3, kSelectMode = 4 };
// These are also the item numbers of the actions menu: do_action receives the pop-up's value as it
// is and ticks menu items by the same numbers.
enum : int16_t { kClearAction = 1, kRerenderAction, kMaskAction, kPointedStartAction, kRespectEdgeAction,
                 kFillSelectionAction, kConcentricAction };
enum : int16_t { kApplyColour = 1, kDarken, kLighten, kTint, kVary };

// One slider's description. The member pointer lets the table stay constant while make_sliders
// finds the field in the current parameters. upper and step are in the units of the field, so for
// a 16.16 width a step of 6554 is about a tenth of a pixel.
struct SliderRow {
  int16_t title;
  int32_t TileParameters::*value;
  int32_t upper, step;
  SliderTextProc text;
};

// Turns 16.16 radians into whole degrees as a length-prefixed string. Adding 0.5 before the cut
// rounds values from 0 up: 0x4000 is 0.25 radians, 14.32 degrees, shown as 14. The table's upper
// limit of 102944 comes out as 90.
void slider_text_angle(int32_t value, unsigned char* out, uint8_t) {
  const std::string text = std::to_string(static_cast<int>(value * 180.0 / 3.14159265 / 65536.0 + 0.5)) + "\xB0";
  out[0] = static_cast<unsigned char>(text.size());
  std::memcpy(out + 1, text.data(), text.size());
}

// The two slider sets: values, then randomness.
const SliderRow kSliderSets[2][4] = {
    {{122, &TileParameters::width, 32 << 16, 6554, slider_text_fixed1},
     {123, &TileParameters::length, 32 << 16, 6554, slider_text_fixed1},
     {124, &TileParameters::pressure, 1 << 16, 655, slider_text_percent},
     {125, &TileParameters::grout, 32 << 16, 6554, slider_text_fixed1}},
    {{126, &TileParameters::width_random, 1 << 16, 655, slider_text_percent},
     {127, &TileParameters::length_random, 1 << 16, 655, slider_text_percent},
     {128, &TileParameters::random_cut, 102944, 1143, slider_text_angle},
     {129, &TileParameters::grout_random, 1 << 16, 655, slider_text_percent}}};

// The colour-selection tables: sampled hues, the lightness and saturation ranges.
struct ColourSelection {
  // hues marks the exact hues sampled. The other two tables are filled by select_connected from
  // the ranges below, so they are out of date while sampling goes on.
  std::array<uint8_t, 256> hues{}, saturations{}, lightnesses{};
  int32_t least_lightness = 0, most_lightness = 0, least_saturation = 0, most_saturation = 0;
};

// The one state of the dialog, kept from one opening to the next. The pop-ups are given pointers
// to slider_set, action and recolour and write the user's choice there.
struct MosaicDialogState {
  TbxDialogPtr dialog = nullptr;
  BrslEditArea* view = nullptr;
  int16_t mode = kApplyMode;
  int16_t slider_set = 1;
  // 0 stands for no action; the pop-up returns to it after each use.
  int16_t action = 0;
  int16_t recolour = kApplyColour;
  // Kept with the top byte at 0xFF, which is masked off wherever the colour is drawn or passed to
  // the picker.
  uint32_t grout = 0;
  // Set once a dialog was closed by Done; until then position holds nothing to reopen at.
  bool placed = false;
  ShortPoint position{};
  bool open = false;
  // The canvas's newest undo record, and when it was taken from the pool, as the dialog opened: a
  // failure takes back only a step begun since, never one of the user's from before.
  canvas* opened_on = nullptr;
  void* newest_before = nullptr;
  uint32_t newest_taken_before = 0;
  // The step the opening began for a new mosaic, and when it was taken; null when it began none.
  // A failure in the loop takes back this step only: the steps laid since are the user's.
  const UndoRecord* own_step = nullptr;
  uint32_t own_taken = 0;
  LegacySlider* sliders[4] = {};
  LegacyPopup actions_popup, set_popup, recolour_popup;
  ColourSelection selection;
};

MosaicDialogState& state() {
  // Built on first use and at a fixed address from then on, which the pointers handed to the
  // pop-ups rely on.
  static MosaicDialogState s;
  return s;
}

void* item_handle(int16_t item) { return dialog_item_handle(state().dialog, item); }

void set_check(int16_t item, bool on) {
  if (auto* c = static_cast<TbxControlHandle>(item_handle(item))) tbx_set_control_value(c, on ? 1 : 0);
}

LongPoint point_of(const Vantyr::Brisal::Tools::DocMousePoint& p) {
  FixedPoint at{};
  // The window position is in whole pixels, so it is shifted to 16.16 before the view maps it to
  // the document.
  p.view->WindowFixedToDocFixed(FixedPoint{p.window_h << 16, p.window_v << 16}, at);
  return LongPoint{at.x, at.y};
}

void refresh_view() {
  if (state().view) state().view->RefreshView();
}

// Clears each pointer as it goes, so a second call finds nothing left to dispose, and
// draw_user_item skips the missing sliders.
void dispose_sliders() {
  for (LegacySlider*& s : state().sliders) {
    if (s) slider_dispose(s);
    s = nullptr;
  }
}

// The sliders need a callback, but each holds the address of its parameter, so there is nothing to
// pass on here.
int slider_moved() { return 0; }

// Makes all four sliders of the chosen set or none: when one fails, those made before it are
// disposed.
bool make_sliders() {
  MosaicDialogState& st = state();
  TbxDialogPtr d = st.dialog;
  const SliderRow* rows = kSliderSets[st.slider_set == 2 ? 1 : 0];
  for (int k = 0; k < 4; ++k) {
    // The titles of both sets are passed whichever is shown, so a slider's well stays the same
    // when the set changes.
    const ShortRect well =
        slider_well_rect(d, static_cast<int16_t>(kFirstSliderItem + k), kSliderTitles, {122, 123, 124, 125, 126, 127, 128, 129});
    const std::string title = indexed_string(kSliderTitles, rows[k].title);
    st.sliders[k] = effect_dialog_faults().create_slider(&well, 0, rows[k].upper, &(tile_parameters().*rows[k].value),
                                                         &d->port, slider_moved, title.c_str(), rows[k].text,
                                                         rows[k].step, 1);
    if (!st.sliders[k]) {
      dispose_sliders();
      return false;
    }
  }
  return true;
}

// Needed after the parameters were changed from elsewhere, as by pick_style, since the knobs would
// still show the old values.
void sync_sliders() {
  for (LegacySlider* s : state().sliders)
    if (s) slider_sync_to_value(s);
}

// The draw procedure of items 2 to 10. It draws into the current port, so a caller outside the
// dialog's own drawing goes through redraw_item, which sets the port.
void draw_user_item(TbxDialogPtr d, int16_t item) {
  MosaicDialogState& st = state();
  if (item >= kFirstSliderItem && item < kFirstModeItem) {
    if (LegacySlider* s = st.sliders[item - kFirstSliderItem]) slider_sync_to_value(s);
    return;
  }
  ShortRect r = dialog_item_rect(d, item);
  tbx_reset_pen();
  if (item >= kFirstModeItem && item < kGroutSwatchItem) {
    const int16_t mode = static_cast<int16_t>(item - kFirstModeItem + 1);
    ShortRect inner{static_cast<int16_t>(r.top + 2), static_cast<int16_t>(r.left + 2), static_cast<int16_t>(r.bottom - 2),
                    static_cast<int16_t>(r.right - 2)};
    if (TbxHandle picture = tbx_find_resource(kPictureType, kModePictures[mode - 1])) tbx_draw_picture_in_rect(picture, &inner);
    tbx_set_pen_size(2, 2);
    // The frame of a mode that is not chosen is drawn in white rather than left out, to cover the
    // red one it may have had.
    set_fore_color_packed(mode == st.mode ? 0xFF0000 : 0xFFFFFF);
    tbx_frame_rect(&r);
    set_fore_color_packed(0);
    tbx_reset_pen();
  } else if (item == kGroutSwatchItem) {
    set_fore_color_packed(0);
    tbx_frame_rect(&r);
    r = ShortRect{static_cast<int16_t>(r.top + 1), static_cast<int16_t>(r.left + 1), static_cast<int16_t>(r.bottom - 1),
                  static_cast<int16_t>(r.right - 1)};
    set_fore_color_packed(st.grout & 0x00FFFFFFu);
    tbx_fill_rect(&r);
    set_fore_color_packed(0);
  }
}

void redraw_item(int16_t item) {
  tbx_set_current_port(&state().dialog->port);
  draw_user_item(state().dialog, item);
}

// show_tile_count can be called with no dialog open, hence the first test. The item takes a
// length-prefixed string, so the size goes into byte 0.
void show_count_text(int32_t n) {
  if (!state().dialog) return;
  const std::string text = std::to_string(n);
  unsigned char p[256] = {};
  p[0] = static_cast<unsigned char>(text.size());
  std::memcpy(p + 1, text.data(), text.size());
  if (void* h = item_handle(kTileCountItem)) tbx_set_item_text(h, p);
}

// Walks the circular list whose head sits in the canvas itself and is no tile. The link to the
// next tile is read after fn returns, so fn must not unlink or free the tile it is given.
template <typename Fn>
void each_tile(canvas* c, Fn fn) {
  if (!c || list_head_empty(c->mosaic_tiles)) return;
  for (ListNode* n = c->mosaic_tiles.next; n != &c->mosaic_tiles; n = n->next) fn(mosaic_tile_from_link(n));
}

// Darken, lighten and tint start from the tile's colour and move it about a tenth of the way to
// black, white or the painting colour. Vary jitters the tile's own colour, and the default, which
// serves kApplyColour, ignores it and jitters the painting colour.
uint32_t apply_recolour(int16_t kind, uint32_t colour) {
  const uint32_t current = painting_colour() & 0x00FFFFFFu;
  switch (kind) {
    case kDarken: return blend_rgb(colour, 0, kBlendTenth) & 0x00FFFFFFu;
    case kLighten: return blend_rgb(colour, 0xFFFFFF, kBlendTenth) & 0x00FFFFFFu;
    case kTint: return blend_rgb(colour, current, kBlendTenth) & 0x00FFFFFFu;
    case kVary: return jitter_tile_color(colour);
    default: return jitter_tile_color(current);
  }
}

// Recolours every selected tile by the kind, as one undo step and one record.
void recolour_selected(canvas* c, int16_t kind) {
  if (!c) return;
  // Rows the tile engine could not paint would leave tiles recoloured over pixels that show their
  // old colours: the step is then taken back whole, unrecorded.
  const TileLossWatch watch(c);
  // begun is shared by the calls for all tiles, which is what joins them into one undo step.
  bool begun = false, any = false;
  LongRect area{};
  each_tile(c, [&](MosaicTile* t) {
    if (!(t->flags & kTileSelected) || !t->outline) return;
    recolour_mosaic_tile(t, apply_recolour(kind, t->colour), &begun);
    // The first tile sets the area outright; uniting it with the empty start rectangle would
    // stretch the area to the origin.
    if (!any) area = t->outline->bounds;
    else unite_long_rect(t->outline->bounds, &area);
    any = true;
  });
  if (!any) return;
  // The tiles are painted in one pass over their common area once all have their new colours, so
  // overlapping neighbours are not painted twice.
  render_mosaic_rect(c, area, true);
  if (!watch.take_back_if_lost()) record_color_tiles();
}

void set_selected(canvas* c, bool on) {
  each_tile(c, [on](MosaicTile* t) {
    t->flags = static_cast<uint16_t>(on ? (t->flags | kTileSelected) : (t->flags & ~kTileSelected));
  });
  refresh_view();
}

// Follows the pen, calling fn with each sample's document point (the press first).
template <typename Fn>
void follow(Vantyr::Brisal::Tools::DocMousePoint& p, Fn fn) {
  // Hands on just the position of each sample, which is all that erasing, recolouring and
  // selecting need.
  follow_pen(p.view, p.port, p.window_h, p.window_v, p.ticks,
             [&fn](const PenSample& s) { fn(LongPoint{s.x, s.y}); });
}

void erase_along(Vantyr::Brisal::Tools::DocMousePoint& p) {
  canvas* c = current_canvas;
  // A stroke whose rows the tile engine could not paint is taken back whole, unrecorded.
  const TileLossWatch watch(c);
  bool begun = false;
  follow(p, [&](LongPoint at) {
    if (MosaicTile* t = find_laid_tile_at_point(c, at)) {
      erase_mosaic_tile(t, &begun);
      // Counted after each tile, so the number falls while the pen is still down.
      show_tile_count();
    }
  });
  // Taking the stroke back returns its tiles, so the count shown during it has to be corrected.
  // Otherwise it is recorded, provided that a tile was erased at all.
  if (watch.take_back_if_lost()) show_tile_count();
  else if (begun) record_erase_tiles();
}

// Each pick is one whole change: a text layer's colour step closes with it.
void pick_colour(LongPoint at) {
  MosaicTile* t = find_tile_at_point(current_canvas, at);
  if (!t) return;
  set_active_color(t->colour, true);
  end_text_layer_color_drag();
}

void pick_style(LongPoint at) {
  MosaicTile* t = find_tile_at_point(current_canvas, at);
  // Ends quietly both when no tile lies under the point and when the tile's style can't be found.
  const TileStyle* style = t ? find_tile_style(t->style_id) : nullptr;
  if (!style) return;
  set_tile_parameters_from_style(*style);
  sync_sliders();
}

// swap, the Shift key, exchanges darken and lighten for this stroke and leaves the other kinds
// alone. The pop-up's setting is not changed, since kind is a copy.
void recolour_along(Vantyr::Brisal::Tools::DocMousePoint& p, bool swap) {
  canvas* c = current_canvas;
  int16_t kind = state().recolour;
  if (swap && kind == kDarken) kind = kLighten;
  else if (swap && kind == kLighten) kind = kDarken;
  // A stroke whose rows the tile engine could not paint is taken back whole, unrecorded.
  const TileLossWatch watch(c);
  bool begun = false;
  follow(p, [&](LongPoint at) {
    MosaicTile* t = find_laid_tile_at_point(c, at);
    if (!t) return;
    recolour_mosaic_tile(t, apply_recolour(kind, t->colour), &begun);
    // Painted at each sample, unlike in recolour_selected, so the new colour shows under the
    // moving pen.
    render_mosaic_rect(c, t->outline->bounds, false);
  });
  // The watch is asked first, so its check takes place even when the stroke touched no tile.
  if (!watch.take_back_if_lost() && begun) record_color_tiles();
}

PackedHls hls_of(const MosaicTile& t) { return rgb_to_hls(t.colour); }

// Adds one tile's colour to the selection; first starts it afresh. Samples with saturation 80 and
// lightness 100, then 60 and 140, give the ranges 60 to 80 and 100 to 140. Hues are gathered one
// by one rather than as a range, since they run in a circle.
void sample_colour(ColourSelection& s, const MosaicTile& t, bool first) {
  const PackedHls hls = hls_of(t);
  const int32_t hue = hls >> 24 & 0xFF, saturation = hls >> 16 & 0xFF, lightness = hls >> 8 & 0xFF;
  if (first) {
    s.hues.fill(0);
    s.least_lightness = s.most_lightness = lightness;
    s.least_saturation = s.most_saturation = saturation;
    s.hues[static_cast<size_t>(hue)] = 1;
    return;
  }
  s.least_lightness = std::min(s.least_lightness, lightness);
  s.most_lightness = std::max(s.most_lightness, lightness);
  // Black and white have no meaningful hue or saturation, so past the first sample they widen the
  // lightness range alone.
  if (lightness == 0 || lightness == 255) return;
  s.least_saturation = std::min(s.least_saturation, saturation);
  s.most_saturation = std::max(s.most_saturation, saturation);
  // A grey widens the saturation range down to 0 but adds no hue, for the same reason.
  if (saturation != 0) s.hues[static_cast<size_t>(hue)] = 1;
}

// Applies the same exceptions as sample_colour: black or white needs a fitting lightness alone,
// and a grey is not asked for its hue. Other colours need a hue that was sampled exactly: with 20
// and 24 sampled, 22 does not match.
bool matches(const ColourSelection& s, const MosaicTile& t) {
  const PackedHls hls = hls_of(t);
  const uint32_t hue = hls >> 24 & 0xFF, saturation = hls >> 16 & 0xFF, lightness = hls >> 8 & 0xFF;
  if (!s.lightnesses[lightness]) return false;
  if (lightness == 0 || lightness == 255) return true;
  return s.saturations[saturation] && (saturation == 0 || s.hues[hue]);
}

// Grows a selection outwards from the tile at the given point, in rounds, over tiles that match
// the sampled colours. Tiles count as neighbours when the bounding rectangles of their grout
// outlines meet, not when the shapes themselves touch.
void select_connected(canvas* c, LongPoint at) {
  ColourSelection& s = state().selection;
  // The ranges are spread into tables once, so that matches, which runs for many tiles in each
  // round, needs lookups alone.
  for (int v = 0; v < 256; ++v) {
    s.lightnesses[static_cast<size_t>(v)] = v >= s.least_lightness && v <= s.most_lightness;
    s.saturations[static_cast<size_t>(v)] = v >= s.least_saturation && v <= s.most_saturation;
  }
  set_cursor_by_id(kBusyCursorId, 0);
  // The old selection is dropped before the search, because the rounds below take each selected
  // tile as part of the connected group.
  each_tile(c, [](MosaicTile* t) { t->flags = static_cast<uint16_t>(t->flags & ~(kTileSelected | kTileCandidate)); });
  refresh_view();
  MosaicTile* first = find_tile_at_point(c, at);
  if (first && first->grout_outline) {
    first->flags |= kTileSelected;
    // region bounds the whole selection so far. A tile outside it can't meet a selected one, which
    // spares the inner walk over all tiles.
    LongRect region = first->grout_outline->bounds;
    for (;;) {
      bool any = false;
      each_tile(c, [&](MosaicTile* t) {
        if ((t->flags & kTileSelected) || !t->grout_outline || !matches(s, *t)) return;
        const LongRect& b = t->grout_outline->bounds;
        if (!long_rects_meet(b, region)) return;
        bool touches = false;
        each_tile(c, [&](MosaicTile* o) {
          if (!touches && (o->flags & kTileSelected) && o->grout_outline) touches = long_rects_meet(b, o->grout_outline->bounds);
        });
        if (!touches) return;
        // Found tiles wait as candidates until the round is over, so the whole round is judged
        // against the same selection. In a chain of three tiles A, B and C starting at A, the
        // first round takes B, the second C, and the third finds none and ends the loop.
        t->flags |= kTileCandidate;
        any = true;
      });
      if (!any) break;
      each_tile(c, [&](MosaicTile* t) {
        if (!(t->flags & kTileCandidate)) return;
        t->flags = static_cast<uint16_t>((t->flags & ~kTileCandidate) | kTileSelected);
        unite_long_rect(t->grout_outline->bounds, &region);
      });
    }
  }
  refresh_view();
  set_cursor_by_id(kTileCursor, 0);
}

// With by_colour the stroke gathers colours and the selection is made when it ends. Otherwise the
// stroke selects or deselects the tiles it crosses, depending on the tile first pressed.
void select_along(Vantyr::Brisal::Tools::DocMousePoint& p, bool by_colour) {
  canvas* c = current_canvas;
  if (by_colour) {
    MosaicTile* first = find_tile_at_point(c, point_of(p));
    if (!first) return;
    sample_colour(state().selection, *first, true);
    set_cursor_by_id(kColourSelectCursor, 0);
    // Follows the pen to its last sample, since the connected selection grows from the tile where
    // the stroke ends, not where it began.
    LongPoint last = point_of(p);
    follow(p, [&](LongPoint at) {
      last = at;
      if (MosaicTile* t = find_tile_at_point(c, at)) sample_colour(state().selection, *t, false);
    });
    select_connected(c, last);
    return;
  }
  MosaicTile* pressed = find_tile_at_point(c, point_of(p));
  if (!pressed) return;
  // Read once before anything changes: the pressed tile's state decides for the whole stroke, so
  // one stroke can't both select and deselect.
  const bool deselecting = (pressed->flags & kTileSelected) != 0;
  if (deselecting) {
    pressed->flags = static_cast<uint16_t>(pressed->flags & ~kTileSelected);
    draw_tile_outline(p.view, pressed, false);
  }
  bool first = true;
  follow(p, [&](LongPoint at) {
    // A press alone only deselects: selecting begins with the first movement.
    if (first) {
      first = false;
      if (!deselecting) return;
    }
    MosaicTile* t = find_tile_at_point(c, at);
    // Passes over empty ground and tiles already in the wanted state, so a tile crossed twice is
    // not drawn again.
    if (!t || ((t->flags & kTileSelected) != 0) != deselecting) return;
    t->flags = static_cast<uint16_t>(deselecting ? (t->flags & ~kTileSelected) : (t->flags | kTileSelected));
    draw_tile_outline(p.view, t, !deselecting);
  });
  // Outlines drawn while selecting can stay as they are; after deselecting the view is drawn
  // afresh.
  if (deselecting) refresh_view();
}

// Receives the presses in the document window while the dialog runs and starts the stroke that
// fits the mode and the modifier keys.
class MosaicEventDelegate final : public IEventDelegate {
 public:
  int32_t MouseDown(Vantyr::Brisal::Tools::DocMousePoint& p) override {
    if (HandleSpaceBar(p) || !current_canvas) return 0;
    const uint32_t m = p.modifiers;
    const LongPoint at = point_of(p);
    switch (state().mode) {
      case kApplyMode:
        // The keys are tested in this order, so with several held Shift wins over Option, and
        // Option over Command.
        if (m & kTbxShiftKey) erase_along(p);
        else if (m & kTbxOptionKey) pick_colour(at);
        else if (m & kTbxCmdKey) pick_style(at);
        else {
          set_cursor_by_id(kTileCursor, 0);
          // The sliders go down to 0, and a tile without width or length can't be laid, so no
          // stroke begins.
          if (tile_parameters().width != 0 && tile_parameters().length != 0)
            track_tile_stroke(p.view, p.port, p.window_h, p.window_v, p.ticks);
        }
        break;
      case kEraseMode: erase_along(p); break;
      case kRecolourMode:
        if (m & kTbxCmdKey) pick_colour(at);
        else recolour_along(p, (m & kTbxShiftKey) != 0);
        break;
      case kSelectMode: select_along(p, (m & kTbxCmdKey) != 0); break;
      default: break;
    }
    show_tile_count();
    RestoreOwnerPort();
    return 0;
  }
};

// Must run before the opening begins its own undo step, since whatever is newest now counts as the
// user's. Clearing own_step also drops the one noted for an earlier dialog.
void note_newest_undo_record(canvas* c) {
  MosaicDialogState& st = state();
  st.opened_on = c;
  st.newest_before = newest_undo_record_or_canvas(c);
  const UndoRecord* r = newest_undo_record(c);
  st.newest_taken_before = r ? r->taken_order : 0;
  st.own_step = nullptr;
}

// To be called right after the step was begun, while it is still the canvas's newest.
void note_own_undo_step(canvas* c) {
  MosaicDialogState& st = state();
  st.own_step = newest_undo_record(c);
  st.own_taken = st.own_step ? st.own_step->taken_order : 0;
}

// Whether the canvas's newest step is still the one noted (the canvas itself when it had none). A
// record recycled from the pool can come back at the same address, and within one tick with the
// same stamp: only the order it was taken in tells the new step from the old.
bool newest_is(canvas* c, const void* noted, uint32_t noted_taken) {
  const UndoRecord* r = newest_undo_record(c);
  return newest_undo_record_or_canvas(c) == noted && (r ? r->taken_order : 0) == noted_taken;
}

// True while nothing newer lies on top of the grout step, which is the condition for close_dialog
// to take it back.
bool own_step_is_newest() {
  const MosaicDialogState& st = state();
  return st.opened_on && st.own_step && newest_is(st.opened_on, st.own_step, st.own_taken);
}

// Compares with the state before the opening rather than with own_step, so it also notices a step
// that was begun without being noted.
bool dialog_began_undo_step() {
  const MosaicDialogState& st = state();
  return st.opened_on && !newest_is(st.opened_on, st.newest_before, st.newest_taken_before);
}

// Closes a dialog that was shown, by Done or for a failure in its loop. A failure takes back the
// new mosaic's grout while it is the last step; once the user laid, erased or recoloured tiles on
// it, those steps and the grout under them stay, to be undone by hand.
void close_dialog(bool failed) {
  MosaicDialogState& st = state();
  // Comes first because the test needs opened_on and own_step, which are cleared below.
  if (failed && own_step_is_newest()) undo_last_operation(false);
  dispose_sliders();
  if (st.dialog) {
    dispose_dialog_popups(st.dialog);
    // The position is read while the window still exists, and remembered on Done alone; a failure
    // keeps the earlier one.
    if (!failed) window_global_origin(st.dialog, &st.position.h, &st.position.v);
    st.placed = st.placed || !failed;
    tbx_free_dialog(st.dialog);
  }
  st.dialog = nullptr;
  disable_main_menus(false);
  // Shown after the dialog is gone and the menus are back.
  if (failed) error_alert(kOutOfMemoryAlert);
  st.open = false;
  st.opened_on = nullptr;
  st.own_step = nullptr;
}

// An opening that fails leaves nothing behind. The dialog was never shown: it took no menus and
// has no place to remember, and no view may stay named for the keys' refreshes once its document
// can close. A step it began is freed rather than put on the redo list, where a redo would paint
// the grout with no dialog open. alert: false when the memory message was already shown.
void abandon_opening(bool alert, bool changed_before) {
  MosaicDialogState& st = state();
  // When the sliders could not be made, opened_on is still null, as nothing was noted yet, and the
  // undo is skipped.
  if (canvas* c = st.opened_on; c && dialog_began_undo_step()) {
    undo_last_operation(true);
    update_canvas_rect(c, nullptr, nullptr, true, false);
    redraw_canvas_rect(c, nullptr, nullptr);
    // The opening may have marked the document as changed; if it was not so before, the mark is
    // taken off along with the step.
    if (!changed_before) set_document_changed(c->document_changed, false);
  }
  dispose_sliders();
  if (st.dialog) {
    dispose_dialog_popups(st.dialog);
    tbx_free_dialog(st.dialog);
  }
  st.dialog = nullptr;
  st.view = nullptr;
  st.open = false;
  st.opened_on = nullptr;
  if (alert) error_alert(kOutOfMemoryAlert);
}

// Ends a dialog that was shown, by Done or for a failure: what it set up for laying tiles goes
// with it (the edge strips, the rasteriser's buffers, the open undo step), and only Done keeps
// the grout as the canvas's paper.
void end_dialog(bool failed) {
  MosaicDialogState& st = state();
  canvas* c = current_canvas;
  if (mosaic_options().respect_edge) remove_edge_tiles();
  if (c && !failed) c->paper_colour = (st.grout & 0x00FFFFFFu) | 0xFF000000u;
  close_dialog(failed);
  free_tile_render_buffers();
  refresh_view();
  update_menu_state();
  end_undo_checkpoint();
  // Cleared last, because refresh_view above still needs the view.
  st.view = nullptr;
}

void clear_mosaic() {
  // Button 2 of the alert alone goes ahead; any other answer leaves the mosaic as it is.
  if (show_alert(kClearAlert) != 2) return;
  reset_mosaic(true);
}

void do_action(int16_t action) {
  canvas* c = current_canvas;
  if (!c) return;
  MosaicOptions& o = mosaic_options();
  switch (action) {
    case kClearAction: clear_mosaic(); break;
    case kRerenderAction: rerender_mosaic(c); break;
    case kMaskAction:
      // Recorded and marked as a change just when the mask was really made.
      if (render_tiles_into_mask(c)) {
        record_render_tiles_into_mask();
        set_document_changed(c->document_changed, true);
      }
      break;
    case kPointedStartAction: o.pointed_start = !o.pointed_start; break;
    case kRespectEdgeAction: set_respect_edge(!o.respect_edge); break;
    case kFillSelectionAction: fill_selection_with_tiles(c); break;
    case kConcentricAction: fill_selection_concentric(c); break;
    default: break;
  }
  // The ticks are set from the options after the action, not from what was clicked, so they show
  // what set_respect_edge left in place.
  if (TbxMenuHandle menu = state().actions_popup.menu) {
    tbx_check_menu_item(menu, kPointedStartAction, o.pointed_start);
    tbx_check_menu_item(menu, kRespectEdgeAction, o.respect_edge);
  }
  show_tile_count();
}

// The pop-up offers actions, not a setting: it shows none again once one was chosen (an action
// whose question or progress let the dialog repaint drew the chosen one).
void reset_actions_popup() {
  MosaicDialogState& st = state();
  st.action = 0;
  popup_invalidate(&st.actions_popup);
}

void choose_grout() {
  MosaicDialogState& st = state();
  unsigned char prompt[256] = {};
  get_indexed_pstring(prompt, 1, kGroutPrompt);
  uint32_t chosen = 0;
  if (!ask_user_for_color(st.grout & 0x00FFFFFFu, &chosen, prompt)) return;
  // The swatch shows the new colour before the grout is changed. If that change fails, the old
  // colour is put back and drawn again, so swatch and canvas agree.
  const uint32_t kept = st.grout;
  st.grout = (chosen & 0x00FFFFFFu) | 0xFF000000u;
  redraw_item(kGroutSwatchItem);
  if (change_grout_colour(chosen)) return;
  st.grout = kept;
  redraw_item(kGroutSwatchItem);
}

void choose_mode(int16_t mode) {
  MosaicDialogState& st = state();
  const int16_t old = st.mode;
  // Stored before the redraws, because draw_user_item compares each item with it. Going from mode
  // 1 to 3 redraws items 6 and 8, the first in white and the second in red.
  st.mode = mode;
  redraw_item(static_cast<int16_t>(kFirstModeItem + old - 1));
  redraw_item(static_cast<int16_t>(kFirstModeItem + mode - 1));
  if (mode == kRecolourMode) popup_enable(&st.recolour_popup);
  else popup_disable(&st.recolour_popup);
}

// Erases the four wells before the new sliders draw there. When it returns false no slider is
// left, and run_loop ends the dialog as failed.
bool change_slider_set() {
  MosaicDialogState& st = state();
  tbx_set_current_port(&st.dialog->port);
  for (int k = 0; k < 4; ++k) {
    const ShortRect r = dialog_item_rect(st.dialog, static_cast<int16_t>(kFirstSliderItem + k));
    tbx_erase_rect(&r);
  }
  dispose_sliders();
  return make_sliders();
}

void handle_key(const TbxEventRecord& e) {
  canvas* c = current_canvas;
  // The low byte of a key event's message is its character code.
  const char key = static_cast<char>(e.message & 0xFF);
  if (key == 8 || key == 127) return;
  if (key == '#' || key == '$') {
    draw_grout_outlines(state().view);
    return;
  }
  if (key == '%') {
    repair_grout_outlines();
    return;
  }
  // With Command held, y and z act and other letters end here, so Command-A does not fall through
  // to the plain a below.
  if (e.modifiers & kTbxCmdKey) {
    if (key == 'y') redo_last_operation();
    else if (key == 'z') undo_last_operation(false);
    // Undo and redo can add or remove tiles.
    show_tile_count();
    return;
  }
  switch (key) {
    case 'a': select_all_tiles(c); break;
    case 'c': fill_selected_tiles(c); break;
    case 't': tint_selected_tiles(c); break;
    case 'v': vary_selected_tiles(c); break;
    case 'd': deselect_all_tiles(c); break;
    default: break;
  }
}


// The dialog's own loop until Done; false when the sliders could not be made again.
bool run_loop(MosaicEventDelegate& delegate) {
  MosaicDialogState& st = state();
  TbxWindowRecord* document_window = st.view ? st.view->GetToolboxWindow() : nullptr;
  DocumentDialogHooks hooks;
  hooks.document_cursor = [] { return space_bar_cursor(kTileCursor); };
  // Return and Enter are Done; the other keys are the mosaic's own.
  hooks.key = [](const TbxEventRecord& e) {
    const char key = static_cast<char>(e.message & 0xFF);
    // 3 is the code of the Enter key. Returning false leaves the key to the dialog, which was
    // given kDoneItem as its default.
    if (key == '\r' || key == 3) return false;
    handle_key(e);
    return true;
  };
  for (;;) {
    const int16_t item = next_document_dialog_item(st.dialog, document_window, delegate, kTileCursor, false, kDoneItem, hooks);
    switch (item) {
      case kDoneItem: return true;
      case kFirstSliderItem: case kFirstSliderItem + 1: case kFirstSliderItem + 2: case kFirstSliderItem + 3:
        track_slider_under_pointer(st.dialog, st.sliders[item - kFirstSliderItem]);
        break;
      case kFirstModeItem: case kFirstModeItem + 1: case kFirstModeItem + 2: case kFirstModeItem + 3:
        choose_mode(static_cast<int16_t>(item - kFirstModeItem + 1));
        break;
      case kGroutSwatchItem: choose_grout(); break;
      case kActionsItem:
        // The pop-up writes the choice into st.action before do_action reads it. The reset runs
        // even when nothing was chosen.
        if (popup_track_click(&st.actions_popup)) do_action(st.action);
        reset_actions_popup();
        break;
      case kSliderSetItem:
        if (popup_track_click(&st.set_popup) && !change_slider_set()) return false;
        break;
      case kTracingPaperItem:
        toggle_tracing_paper(true);
        // The check mark is set from the state after the toggle rather than flipped, so it can't
        // drift from what the view shows.
        set_check(kTracingPaperItem, tracing_paper_shown != 0);
        refresh_view();
        break;
      case kRecolourItem: popup_track_click(&st.recolour_popup); break;
      default: break;
    }
  }
}

}  // namespace

bool mosaic_dialog_is_open() { return state().open; }

// Counts by walking the whole list each time, so no running total has to be kept right through
// undo, redo and erasing. Without a canvas the count is 0.
void show_tile_count() {
  canvas* c = current_canvas;
  int32_t n = 0;
  each_tile(c, [&n](MosaicTile*) { ++n; });
  show_count_text(n);
}

void select_all_tiles(canvas* c) { set_selected(c, true); }
void deselect_all_tiles(canvas* c) { set_selected(c, false); }
// This and the two below use a fixed kind, whatever the recolour pop-up is set to.
void fill_selected_tiles(canvas* c) { recolour_selected(c, kApplyColour); }
void tint_selected_tiles(canvas* c) { recolour_selected(c, kTint); }
void vary_selected_tiles(canvas* c) { recolour_selected(c, kVary); }

// Opens the dialog at h, v, or at the remembered place when both are -1. Everything that can fail
// is done while the window is still hidden, and each failure after the dialog was made goes
// through abandon_opening.
void mosaic_dialog(int16_t h, int16_t v) {
  MosaicDialogState& st = state();
  canvas* c = current_canvas;
  BrslEditArea* view = current_edit_area();
  // There is one shared state, so a second opening would overwrite the pointers of the first.
  if (!c || !view || st.open) return;
  TbxDialogPtr d = new_dialog_centered(kMosaicDialog, nullptr, kTbxInFront);
  if (!d) return;
  st.dialog = d;
  st.view = view;
  st.grout = c->paper_colour | 0xFF000000u;
  if (h != -1 || v != -1) move_window_on_screen(d, h, v);
  else if (st.placed) move_window_on_screen(d, st.position.h, st.position.v);
  popup_attach(&st.set_popup, 0, d, 0, kSliderSetItem, kSliderSetTitleItem, kSliderSetMenu, nullptr, &st.slider_set,
               popup_user_item_proc, 1, 0);
  // Read before the grout fill can mark the document, so that a failed opening can restore it.
  const bool changed_before = c->document_changed.changed;
  if (!make_sliders()) {
    abandon_opening(true, changed_before);
    return;
  }
  // Installed after the sliders exist, since the procedure draws them through their pointers.
  for (int16_t item = kFirstSliderItem; item <= kGroutSwatchItem; ++item) install_user_item_proc(d, item, draw_user_item);
  popup_attach(&st.actions_popup, 0, d, 0, kActionsItem, -1, kActionsMenu, nullptr, &st.action, popup_user_item_proc, 0, 0);
  popup_attach(&st.recolour_popup, 0, d, 0, kRecolourItem, -1, kRecolourMenu, nullptr, &st.recolour,
               popup_user_item_proc, 1, 0);
  if (st.mode != kRecolourMode) popup_disable(&st.recolour_popup);
  if (TbxMenuHandle menu = st.actions_popup.menu) {
    tbx_check_menu_item(menu, kPointedStartAction, mosaic_options().pointed_start);
    tbx_check_menu_item(menu, kRespectEdgeAction, mosaic_options().respect_edge);
  }
  const bool tracing = tracing_paper_available(c);
  set_check(kTracingPaperItem, tracing && tracing_paper_shown != 0);
  if (auto* control = static_cast<TbxControlHandle>(item_handle(kTracingPaperItem)))
    tbx_set_control_highlight(control, tracing ? 0 : 255);
  st.open = true;
  // Has to come before begin_undo_record, or the grout step would pass for one of the user's.
  note_newest_undo_record(c);
  // A canvas without tiles is filled with grout under one undo step covering its full height and
  // width. One with tiles keeps its picture and needs just the coverage plane.
  if (list_head_empty(c->mosaic_tiles)) {
    const TileLossWatch watch(c);
    if (begin_undo_record(c, undo_mosaic_init, kInitMosaicOpcode, false)) {
      note_own_undo_step(c);
      checkpoint_more_rect(c, ShortRect{0, 0, c->height, c->width}, false);
    } else if (!c->undo_off) {
      // Painting the grout over a picture that could not be saved would lose it for good.
      abandon_opening(true, changed_before);
      return;
    }
    if (!effect_dialog_faults().start_mosaic_fill()) {
      // A fill that lost rows goes back through the watch, with its message.
      abandon_opening(!watch.take_back_if_lost(), changed_before);
      return;
    }
  } else if (effect_dialog_faults().ensure_mosaic_coverage_plane(c)) {
    record_alloc_fd();
  } else {
    abandon_opening(true, changed_before);
    return;
  }
  // Made after the last step that can fail, so abandon_opening has no buffers to free; end_dialog
  // frees them.
  alloc_tile_render_buffers(c);
  // Strips a respect-edge step laid on this canvas before the dialog opened stay its edge strips,
  // to be taken away on Done; forgotten, they would stay behind as tiles of the picture.
  if (!edge_tiles_lie_in(c->mosaic_tiles)) forget_edge_tiles();
  // The option outlasts the dialog, whereas end_dialog removes the strips, so they are laid again
  // at each opening while it is on.
  if (mosaic_options().respect_edge) {
    add_edge_tiles();
    record_respect_edge(1);
  }
  tbx_show_window(d);
  show_tile_count();
  refresh_view();
  // The menus are disabled here and not earlier, which is why abandon_opening does not enable
  // them.
  disable_main_menus(true);
  MosaicEventDelegate delegate;
  delegate.Attach(view, d);
  end_dialog(!run_loop(delegate));
}
