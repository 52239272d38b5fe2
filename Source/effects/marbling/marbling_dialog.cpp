/*
 * Lets the user build a list of marbling passes and shows each edit as tines over a reduced
 * picture of the target. A single static state connects the event loop, the slider rows and the
 * drawing callback, which gets no context of its own. Buttons and sliders change one set of edit
 * values; these enter the working list through Add or Set, or through OK when the list is empty.
 * Stepping and loading go the other way, from the list into the edit values. The caller's passes
 * and quality are replaced on OK alone.
 */
#include "effects/marbling/marbling_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/graphics/packed_colours.h"
#include "app/graphics/pixmaps.h"
#include "commands/menu_state.h"
#include "effects/focus/slider_effect_dialog.h"
#include "paint/picture_sampling.h"
#include "tbx_control.h"
#include "tbx_draw.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"
#include "tbx_paint.h"
#include "tbx_port.h"
#include "tbx_resource.h"
#include "tbx_text.h"
#include "tbx_window.h"
#include "TbxBitMap.h"
#include "TbxCGrafPort.h"
#include "TbxPattern.h"

namespace {

enum : int16_t {
  kFirstDirectionItem = 3,  // horizontal +, horizontal -, vertical +, vertical -
  kPreviewItem = 7,
  kSpacingItem = 8,
  kQualityItem = 14,
  kAddItem = 15,
  kClearItem = 16,
  kPreviousItem = 17,
  kNextItem = 18,
  kNumberItem = 19,
  kCountItem = 20,
  kSetItem = 21,
  kLoadItem = 22,
  kSaveItem = 23,
};
constexpr int16_t kFirstSliderTitle = 48;
constexpr int16_t kNoDialogMessage = 217;
constexpr uint32_t kPatternList = 0x50415423;  // 'PAT#'
// One full turn in radians as 16.16 fixed point: 411776 / 65536 is about 6.2832.
constexpr int32_t kFullTurn = 411776;
constexpr int16_t kMostPasses = 32767;

// Pull is split into a magnitude and a sign, because its slider runs from 0 to 10 while the
// direction buttons choose the sign. The defaults are a pull and waviness of 0.5, a spacing of
// about 1/6 and a wavelength of 0.25.
struct EditValues {
  uint8_t horizontal = 1, negative = 0;
  int32_t pull = 0x8000, spacing = 0x2AAB, offset = 0, waviness = 0x8000, wavelength = 0x4000, phase = 0;
};

// The slider rows are given the addresses of the edit values and of quality, so these must stay in
// place while the dialog is up; assigning a new EditValues to edit keeps the addresses. number
// counts from 1 and is 0 when there are no passes. open is true just while everything the drawing
// needs exists.
struct MarblingDialogState {
  SliderEffectDialog frame;
  bool open = false;
  picture* target = nullptr;
  TbxHandle patterns[4] = {};  // lists 2 to 5
  TbxPixMapHandle preview = nullptr;
  ShortRect fitted;
  std::vector<int32_t> wave;
  std::vector<MarblingPass> working;
  int16_t number = 0, count = 0;
  EditValues edit;
  int32_t quality = 0x10000;
};

MarblingDialogState& state() {
  static MarblingDialogState s;
  return s;
}

// Runs from 0 to 7 and is kept from one dialog to the next.
int16_t& pattern_phase() {
  static int16_t phase = 0;
  return phase;
}

int32_t to_fixed(float v) { return static_cast<int32_t>(std::trunc(v * 65536.0 + 0.5)); }

EditValues values_of(const MarblingPass& p) {
  EditValues e;
  e.horizontal = p.horizontal != 0 ? 1 : 0;
  const int32_t pull = to_fixed(p.pull);
  e.negative = pull < 0 ? 1 : 0;
  e.pull = std::abs(pull);
  e.spacing = to_fixed(p.spacing);
  e.wavelength = to_fixed(p.wavelength);
  e.offset = to_fixed(p.offset);
  e.waviness = to_fixed(p.waviness);
  e.phase = to_fixed(p.phase);
  return e;
}

// The inverse of values_of, which puts the sign back on the pull: a magnitude of 0x8000 with
// negative set becomes -0.5.
MarblingPass pass_of(const EditValues& e) {
  MarblingPass p;
  p.horizontal = e.horizontal;
  p.pull = static_cast<float>((e.negative ? -e.pull : e.pull) / 65536.0);
  p.spacing = static_cast<float>(e.spacing / 65536.0);
  p.offset = static_cast<float>(e.offset / 65536.0);
  p.waviness = static_cast<float>(e.waviness / 65536.0);
  p.wavelength = static_cast<float>(e.wavelength / 65536.0);
  p.phase = static_cast<float>(e.phase / 65536.0);
  return p;
}

void show_number(int16_t item, int16_t value) {
  unsigned char text[32] = {};
  tbx_number_to_pstr(value, text);
  tbx_set_item_text(dialog_item_handle(state().frame.dialog(), item), text);
}

void show_pass_numbers() {
  show_number(kNumberItem, state().number);
  show_number(kCountItem, state().count);
}

void show_direction() {
  const EditValues& e = state().edit;
  // The four buttons act as one radio group. A vertical pass with negative pull gives 3 + 2 + 1,
  // item 6.
  const int16_t chosen = static_cast<int16_t>(kFirstDirectionItem + (e.horizontal ? 0 : 2) + (e.negative ? 1 : 0));
  for (int16_t item = kFirstDirectionItem; item < kFirstDirectionItem + 4; ++item)
    if (TbxControlHandle c = state().frame.control(item)) tbx_set_control_value(c, item == chosen ? 1 : 0);
}

void show_edit_values() {
  show_direction();
  for (int16_t item = kSpacingItem; item <= kQualityItem; ++item) state().frame.sync_slider(item);
  invalidate_marbling_preview();
}

// The working copy's pass at the number (from 1) becomes the current one; its values are shown
// when it was not current before.
void step_to(int16_t number) {
  // A changed number must lie between 1 and the count, since it indexes the working copy. The edit
  // values are overwritten here, so slider changes that were not stored with Set or Add are lost
  // on stepping.
  MarblingDialogState& st = state();
  const int16_t before = st.number;
  st.number = number;
  show_number(kNumberItem, st.number);
  if (number != before) {
    st.edit = values_of(st.working[static_cast<size_t>(number - 1)]);
    show_edit_values();
  }
}

// An empty recipe shows as pass 0 of 0 with the default values. The edit values are replaced in
// memory without touching the controls; once the dialog is up, the caller has to refresh them with
// show_pass_numbers and show_edit_values.
void take_recipe(const std::vector<MarblingPass>& passes) {
  MarblingDialogState& st = state();
  st.working = passes;
  st.count = static_cast<int16_t>(std::min<size_t>(st.working.size(), kMostPasses));
  st.number = st.count > 0 ? 1 : 0;
  st.edit = st.count > 0 ? values_of(st.working.front()) : EditValues{};
}

// Used on failure as well as on normal closing, so it copes with a partly built state. Each
// pointer is set to null after its release, so a second call finds nothing left to free.
void release_dialog_resources() {
  MarblingDialogState& st = state();
  if (st.preview) dispose_pixmap32(st.preview);
  st.preview = nullptr;
  st.wave.clear();
  for (TbxHandle& p : st.patterns) {
    if (p) tbx_release_resource_memory(p);
    p = nullptr;
  }
}

const TbxPattern* tine_pattern() {
  const MarblingDialogState& st = state();
  // Lists 4 and 5 for horizontal passes, 2 and 3 for vertical ones; the second of each pair for a
  // negative pull.
  const int list = (st.edit.horizontal ? 2 : 0) + (st.edit.negative ? 1 : 0);
  TbxHandle h = st.patterns[list];
  if (!h || !*h) return &tbx::kBlackPattern;
  // The list begins with a big-endian count, followed by patterns of 8 bytes each, so phase 3
  // starts at byte 2 + 24 = 26. A missing list or a phase beyond its count falls back to solid
  // black.
  const auto* bytes = reinterpret_cast<const uint8_t*>(*h);
  const int16_t count = static_cast<int16_t>(bytes[0] << 8 | bytes[1]);
  if (pattern_phase() >= count) return &tbx::kBlackPattern;
  return reinterpret_cast<const TbxPattern*>(bytes + 2 + 8 * pattern_phase());
}

}  // namespace

void fill_marbling_preview(picture* target, const ShortRect& area, TbxPixMapHandle map) {
  if (!target || !map) return;
  const int32_t n = (*map)->bounds.right - (*map)->bounds.left, m = (*map)->bounds.bottom - (*map)->bounds.top;
  if (n <= 0 || m <= 0) return;
  const int32_t W = area.right - area.left, H = area.bottom - area.top;
  auto* pixels = static_cast<uint32_t*>((*map)->baseAddr);
  // A map one pixel across samples the middle of the area.
  auto position = [](int32_t k, int32_t size, int32_t extent) {
    // Adding half the divisor rounds to the nearest pixel. Five samples over 100 pixels take (2 +
    // 99k) / 4, which gives 0, 25, 50, 74 and 99, so both edges are hit exactly.
    return size > 1 ? ((size - 1) / 2 + k * (extent - 1)) / (size - 1) : extent / 2;
  };
  // Rows are written n pixels apart, so the map's rows must be exactly as long as its width. The
  // mask clears the top byte of each pixel.
  for (int32_t i = 0; i < m; ++i)
    for (int32_t j = 0; j < n; ++j)
      pixels[static_cast<size_t>(i) * n + j] =
          get_picture_pixel(target, static_cast<int16_t>(area.left + position(j, n, W)),
                            static_cast<int16_t>(area.top + position(i, m, H))) & 0x00FFFFFFu;
}

void invalidate_marbling_preview() {
  MarblingDialogState& st = state();
  if (!st.open) return;
  // The redraw request works on the current port, so the dialog's port is made current for it and
  // the earlier one is put back.
  TbxCGrafPort* kept = tbx_current_port();
  tbx_set_current_port(&st.frame.dialog()->port);
  tbx_request_redraw_rect(&st.fitted);
  tbx_set_current_port(kept);
}

void draw_marbling_tines(TbxDialogPtr dialog, int16_t) {
  MarblingDialogState& st = state();
  const EditValues& e = st.edit;
  const ShortRect& r = st.fitted;
  const bool horizontal = e.horizontal != 0;
  const int32_t across = (horizontal ? r.bottom - r.top : r.right - r.left) << 16;
  const int32_t along_pixels = horizontal ? r.right - r.left : r.bottom - r.top;
  if (along_pixels <= 0 || across <= 0 || static_cast<size_t>(along_pixels) > st.wave.size()) return;
  // Each length is a fraction of the one before it. With 120 pixels across, a spacing of 0x2AAB
  // puts tines about 20 pixels apart, and a waviness of 0.5 then swings them by about 10. The
  // wavelength is a fraction of the length along the tine, and the phase a fraction of that
  // wavelength.
  const int32_t D = tbx_fixed_mul(e.spacing, across);
  const int32_t amplitude = tbx_fixed_mul(e.waviness, D);
  const int32_t L = tbx_fixed_mul(e.wavelength, along_pixels << 16);
  const int32_t P = tbx_fixed_mul(e.phase, L);
  tbx_clip_rect(&r);
  tbx_reset_pen();
  tbx_set_pen_pattern(tine_pattern());
  int32_t smallest = 0, largest = 0;
  for (int32_t i = 0; i < along_pixels; ++i) {
    int32_t w = 0;
    // A wavelength of zero draws straight tines and must not reach the division.
    if (L != 0) {
      const int32_t angle = tbx_fixed_div(tbx_fixed_mul((i << 16) + P, kFullTurn), L);
      w = tbx_fraction_mul(amplitude, tbx_fixed_sin(angle));
    }
    st.wave[static_cast<size_t>(i)] = w;
    smallest = std::min(smallest, w);
    largest = std::max(largest, w);
  }
  const int32_t near_edge = (horizontal ? r.top : r.left) << 16, far_edge = (horizontal ? r.bottom : r.right) << 16;
  // The offset places one tine, then the start moves back for as long as the crest of the tine
  // before it would still show. With edge 0, distance 20, offset 0.5 and waviness 0.75, E starts
  // at 10 and the crest is 15: 15 + 10 - 20 is above 0, so E becomes -10, and there 15 - 10 - 20
  // stops the loop.
  int32_t E = near_edge + tbx_fixed_mul(e.offset, D);
  if (D > 0)
    while (largest + E - D > near_edge) E -= D;
  const int16_t start = horizontal ? r.left : r.top;
  // Goes on until even the lowest trough lies past the far edge. A distance of zero would loop
  // without end here and in the step back above, hence both tests of D.
  while (D > 0 && smallest + E < far_edge) {
    for (int32_t i = 0; i < along_pixels; ++i) {
      // Adding 0x8000 before the shift rounds to the nearest pixel.
      const auto across_at = static_cast<int16_t>((E + st.wave[static_cast<size_t>(i)] + 0x8000) >> 16);
      const auto along_at = static_cast<int16_t>(start + i);
      const int16_t h = horizontal ? along_at : across_at, v = horizontal ? across_at : along_at;
      if (i == 0) tbx_move_pen_to(h, v);
      else tbx_draw_line_to(h, v);
    }
    E += D;
  }
  tbx_set_pen_pattern(&tbx::kBlackPattern);
  // The clip was narrowed to the fitted preview; without this, later drawing in the dialog would
  // be cut to it.
  tbx_clip_rect(&dialog->port.portRect);
}

void draw_marbling_item(TbxDialogPtr dialog, int16_t item) {
  MarblingDialogState& st = state();
  // Draw requests can come while the dialog is still being built or taken down, and are ignored
  // then.
  if (!st.open) return;
  if (item == kPreviewItem) {
    tbx_set_current_port(&dialog->port);
    if (st.target && st.preview) {
      const ShortRect from = (*st.preview)->bounds;
      tbx_copy_pixels(reinterpret_cast<const TbxBitMap*>(*st.preview), reinterpret_cast<TbxBitMap*>(*dialog->port.portPixMap),
                      &from, &st.fitted, kTbxDitherCopy, nullptr);
    } else {
      set_fore_color_packed(0x808080);
      tbx_fill_rect(&st.fitted);
      set_fore_color_packed(0);
    }
    draw_marbling_tines(dialog, pattern_phase());
    // Moving the phase on after each draw makes the next redraw pick the following pattern of the
    // list.
    pattern_phase() = static_cast<int16_t>((pattern_phase() + 1) % 8);
  } else if (item >= kSpacingItem && item <= kQualityItem) {
    st.frame.sync_slider(item);
  }
}

bool marbling_dialog(picture* target, canvas*, const ShortRect& area, std::vector<MarblingPass>& passes,
                     int16_t* quality) {
  MarblingDialogState& st = state();
  TbxCGrafPort* kept_port = tbx_current_port();
  if (!st.frame.open(kMarblingDialog, nullptr, area, kPreviewItem, 0, draw_marbling_item)) {
    error_alert(kNoDialogMessage);
    return false;
  }
  st.frame.pan_preview = false;
  st.target = target;
  for (int16_t i = 0; i < 4; ++i) st.patterns[i] = tbx_find_resource(kPatternList, static_cast<int16_t>(2 + i));
  const ShortRect box = st.frame.item_rect(kPreviewItem);
  const int32_t Wp = box.right - box.left, Hp = box.bottom - box.top;
  bool made = true;
  try {
    // Sized for the longer side of the preview box, so turning a pass from horizontal to vertical
    // needs no new allocation.
    st.wave.assign(static_cast<size_t>(std::max(Wp, Hp)), 0);
  } catch (const std::bad_alloc&) {
    made = false;
  }
  st.fitted = box;
  const int32_t W = area.right - area.left, H = area.bottom - area.top;
  if (made && target && W > 0 && H > 0) {
    // A wide area takes the full width of the box, any other the full height, and the rest is
    // split evenly on both sides. In a box of 200 by 200, an area of 400 by 100 gets a height of
    // 20200 / 400 = 50 and starts 75 pixels down.
    if (W > H) {
      const auto h = static_cast<int16_t>((Wp * H + W / 2) / W);
      st.fitted.top = static_cast<int16_t>(box.top + (Hp - h) / 2);
      st.fitted.bottom = static_cast<int16_t>(st.fitted.top + h);
    } else {
      const auto w = static_cast<int16_t>((Hp * W + H / 2) / H);
      st.fitted.left = static_cast<int16_t>(box.left + (Wp - w) / 2);
      st.fitted.right = static_cast<int16_t>(st.fitted.left + w);
    }
    st.preview = new_pixmap32(static_cast<int16_t>(st.fitted.bottom - st.fitted.top),
                              static_cast<int16_t>(st.fitted.right - st.fitted.left));
    made = st.preview != nullptr;
  }
  if (!made) {
    release_dialog_resources();
    error_alert(kOutOfMemoryAlert);
    st.frame.close();
    tbx_set_current_port(kept_port);
    return false;
  }
  if (target) fill_marbling_preview(target, area, st.preview);
  take_recipe(passes);
  st.quality = *quality * 65536;
  const int32_t hundredth = tbx_fixed_ratio(1, 100);
  // These arrays run in item order from 8 to 14, so a slider moved in the dialog has to move in
  // all four. Quality uses the same 16.16 sliders with a step of a whole 1.0.
  int32_t* values[7] = {&st.edit.spacing, &st.edit.offset, &st.edit.waviness, &st.edit.wavelength,
                        &st.edit.phase,   &st.edit.pull,   &st.quality};
  const int32_t lower[7] = {0x100, 0, 0, 0, 0, 0, 0x10000};
  const int32_t upper[7] = {0x10000, 0x10000, 0xA0000, 0x10000, 0x10000, 0xA0000, 0x40000};
  const int32_t steps[7] = {0x100, hundredth, hundredth, hundredth, hundredth, hundredth, 0x10000};
  std::vector<EffectSliderRow> sliders;
  std::vector<int16_t> titles;
  for (int16_t i = 0; i < 7; ++i) {
    sliders.push_back({static_cast<int16_t>(kSpacingItem + i), static_cast<int16_t>(kFirstSliderTitle + i), lower[i],
                       upper[i], steps[i], slider_text_fixed2, nullptr, values[i]});
    titles.push_back(static_cast<int16_t>(kFirstSliderTitle + i));
  }
  if (!st.frame.add_sliders(sliders, titles, "99.00")) {
    release_dialog_resources();
    tbx_set_current_port(kept_port);
    return false;
  }
  st.open = true;
  show_direction();
  show_pass_numbers();
  st.frame.show();
  bool accepted = false;
  for (bool running = true; running;) {
    const int16_t item = st.frame.next_item();
    if (item >= kFirstDirectionItem && item < kFirstDirectionItem + 4) {
      // The inverse of show_direction: item 4 is one past the first, so it means horizontal with a
      // negative pull.
      st.edit.horizontal = item < kFirstDirectionItem + 2 ? 1 : 0;
      st.edit.negative = (item - kFirstDirectionItem) % 2 == 1 ? 1 : 0;
      show_direction();
      invalidate_marbling_preview();
    } else if (item >= kSpacingItem && item <= kQualityItem) {
      // The last two sliders, pull and quality, don't change the shape of the tines, so moving
      // them needs no redraw of the preview.
      if (st.frame.track_slider(item) && item < kSpacingItem + 5) invalidate_marbling_preview();
    } else if (item == kAddItem) {
      if (st.count < kMostPasses) {
        // The new pass goes to the end of the list, wherever the current number stood, and becomes
        // the current one.
        st.working.push_back(pass_of(st.edit));
        st.count = static_cast<int16_t>(st.working.size());
        st.number = st.count;
        show_pass_numbers();
      }
    } else if (item == kClearItem) {
      // The edit values stay, so the sliders keep their positions and Add can start a new list
      // from them.
      st.working.clear();
      st.number = st.count = 0;
      show_pass_numbers();
    } else if (item == kPreviousItem) {
      // Stepping stops at the first pass and does not wrap round; Next stops at the last in the
      // same way.
      if (st.count > 0 && st.number != 1)
        step_to(st.number == 0 ? 1 : static_cast<int16_t>(std::min<int32_t>(st.number - 1, st.count)));
    } else if (item == kNextItem) {
      if (st.count > 0 && st.number != st.count)
        step_to(st.number >= kMostPasses ? 1 : static_cast<int16_t>(std::min<int32_t>(st.number + 1, st.count)));
    } else if (item == kSetItem) {
      if (st.number > 0) st.working[static_cast<size_t>(st.number - 1)] = pass_of(st.edit);
    } else if (item == kLoadItem) {
      std::vector<MarblingPass> loaded;
      int16_t loaded_quality = 1;
      if (load_marbling_recipe(loaded, &loaded_quality)) {
        take_recipe(loaded);
        st.quality = loaded_quality * 65536;
        show_pass_numbers();
        show_edit_values();
      }
    } else if (item == kSaveItem) {
      // Saves the stored passes, not values still being edited. Quality is rounded to a whole
      // number, so a slider at 2.5 gives (0x28000 + 0x8000) / 65536 = 3.
      save_marbling_recipe(st.working, static_cast<int16_t>((st.quality + 0x8000) / 65536));
    } else if (item == SliderEffectDialog::kOk) {
      // OK on an empty list applies the values on show, so an accepted recipe holds at least one
      // pass. With passes in the list, edits that were not stored are left out.
      if (st.working.empty()) st.working.push_back(pass_of(st.edit));
      *quality = static_cast<int16_t>((st.quality + 0x8000) / 65536);
      passes = std::move(st.working);
      accepted = true;
      running = false;
    } else if (item == SliderEffectDialog::kCancel) {
      running = false;
    }
  }
  // Cleared first, so a draw request that arrives during closing finds the dialog shut and does
  // not touch the list, wave or preview about to go.
  st.open = false;
  st.working.clear();
  st.frame.close();
  release_dialog_resources();
  update_menu_state();
  tbx_set_current_port(kept_port);
  return accepted;
}
