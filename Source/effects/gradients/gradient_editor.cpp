#include "effects/gradients/gradient_editor.h"
#include "effects/gradients/gradient_records.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/legacy_slider.h"
#include "app/graphics/port_scopes.h"
#include "color/current_colours.h"
#include "color/edited_colour.h"
#include "color/working_colours.h"
#include "commands/control_binding.h"
#include "color/colour_controls.h"
#include "content/gradients/gradient_library.h"
#include "effects/current_gradient.h"
#include "effects/fill_settings.h"
#include "effects/focus/slider_effect_dialog.h"
#include "effects/gradients/control_point_gradients.h"
#include "effects/gradients/gradient_ramp.h"
#include "effects/working_colours_gradient.h"
#include "palettes/small_pixmap.h"
#include "selection/paint_bucket.h"
#include "text/text_record.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_event.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"
#include "tbx_menu.h"
#include "tbx_port.h"
#include "TbxEventRecord.h"
#include "tbx_draw.h"
#include "tbx_window.h"

namespace {

enum : int16_t { kStripItem = 3, kSlopeItem = 4, kBlendTitleItem = 5, kBlendItem = 6, kStraightItem = 7 };
constexpr int16_t kSlopeTitle = 100;  // of the slider titles
constexpr int32_t kOne = 0x10000;
constexpr int16_t kStripTop = 16, kStripLeft = 7, kStripBottom = 32, kStripRight = 192;
constexpr int16_t kStripSpan = 184;
constexpr uint32_t kBackdrop = 0xB0B0B0, kSelectedFill = 0x606060, kWhite = 0xFFFFFF, kLight = 0xD2D2D2,
                   kDark = 0x434343, kBlack = 0;
constexpr char kHome = 1, kEnd = 4, kTab = 9, kBackspace = 8, kDelete = 127, kLeft = 28, kRight = 29;

// The markers, row by row over columns x - 3 .. x + 3: W white, L light, D dark, K black, F fill.
constexpr const char* kPointMarker[7] = {"---W---", "--WLK--", "-WLFDK-", "WLFFFDK", "WFFFFFK", "WFFFFFK", "KKKKKKK"};
constexpr const char* kSegmentMarker[7] = {"WWWWWWW", "WFFFFFK", "WFFFFFK", "WFFFFFK", "WFFFFFK", "WFFFFFK", "WKKKKKK"};

class GradientBeforeEdit;

struct EditorState {
  SliderEffectDialog* frame = nullptr;  // the open dialog, else null
  ShortRect strip_item{};               // item 3 in dialog coordinates
  int16_t selected_point = -1, selected_segment = -1;
  bool straight = false;
  int32_t slider_value = 0;  // 16.16, 0 to 1; slope = 3 - 3 x value
  int16_t blend_value = 1;
  TbxMenuHandle blend_menu = nullptr;
  // The current gradient's replacement count as the working copy was taken from it: another
  // count means the palettes made another gradient current while the dialog was open.
  uint32_t replacements_seen = 0;
  GradientBeforeEdit* before = nullptr;  // what Cancel gives back
};
EditorState& editor() {
  static EditorState state;
  return state;
}

GradientEditCopy& copy() { return gradient_edit_copy(); }

ShortRect strip_rect() {
  const ShortRect& item = editor().strip_item;
  return ShortRect{static_cast<int16_t>(item.top + kStripTop), static_cast<int16_t>(item.left + kStripLeft),
                   static_cast<int16_t>(item.top + kStripBottom), static_cast<int16_t>(item.left + kStripRight)};
}

int32_t slope_of_slider(int32_t value) { return 0x30000 - 3 * value; }
int32_t slider_of_slope(int32_t slope) { return kOne - slope / 3; }

// The ramp follows the working copy and the strip shows it.
void refill() {
  if (uint32_t* ramp = const_cast<uint32_t*>(gradient_ramp())) {
    for (int32_t i = 0; i <= kGradientRampLast; ++i) ramp[i] = gradient_color_at(i * 16);
    std::fill(ramp + kGradientRampLast + 1, ramp + kGradientRampSize, gradient_color_at(kOne));
  }
  draw_gradient_editor_strip();
}

void store_and_refill() {
  store_gradient_edit_points();
  refill();
}

uint32_t active_colour() {
  return (editing_current_colour() ? current_colours().current : current_colours().background) & 0x00FFFFFF;
}

void show_slider(bool shown) {
  EditorState& e = editor();
  if (!e.frame) return;
  TbxDialogPtr d = e.frame->dialog();
  if (shown) {
    tbx_show_dialog_item(d, kSlopeItem);
    e.frame->sync_slider(kSlopeItem);
  } else {
    tbx_hide_dialog_item(d, kSlopeItem);
    const ShortRect r = e.frame->item_rect(kSlopeItem);
    tbx_erase_rect(&r);
  }
}

void show_blend(bool shown) {
  EditorState& e = editor();
  if (!e.frame) return;
  for (int16_t item : {kBlendTitleItem, kBlendItem}) {
    if (shown)
      tbx_show_dialog_item(e.frame->dialog(), item);
    else
      tbx_hide_dialog_item(e.frame->dialog(), item);
  }
}

void clear_selection() {
  EditorState& e = editor();
  GradientEditCopy& w = copy();
  for (int16_t i = 0; i < w.count; ++i) w.points[i].flags &= ~kSegmentSelected;
  for (int16_t i = 0; i + 1 < w.count; ++i) w.segments[i].flags &= ~kSegmentSelected;
  e.selected_point = e.selected_segment = -1;
}

void delete_selected_point() {
  EditorState& e = editor();
  GradientEditCopy& w = copy();
  const int16_t i = e.selected_point;
  if (i <= 0 || i >= w.count - 1) return;
  std::memmove(&w.points[i], &w.points[i + 1], sizeof(GradientPoint) * static_cast<size_t>(w.count - 1 - i));
  // The segment after the point goes: the one before it now reaches the next point.
  std::memmove(&w.segments[i], &w.segments[i + 1], sizeof(GradientSegment) * static_cast<size_t>(w.count - 2 - i));
  --w.count;
  clear_selection();
  show_slider(false);
  store_and_refill();
}

void nudge_selected_point(int32_t step) {
  EditorState& e = editor();
  GradientEditCopy& w = copy();
  const int16_t i = e.selected_point;
  if (i <= 0 || i >= w.count - 1) return;
  w.points[i].position = std::clamp(w.points[i].position + step, 0, kOne);
  store_and_refill();
}

// The keys that work on the selected point; true when the key deleted it (it goes no further).
bool editor_key(char key) {
  EditorState& e = editor();
  GradientEditCopy& w = copy();
  if (e.selected_point < 0) return false;
  switch (key) {
    case kHome: select_gradient_point(0); break;
    case kEnd: select_gradient_point(static_cast<int16_t>(w.count - 1)); break;
    case kTab: select_gradient_point(static_cast<int16_t>(e.selected_point + 1 < w.count ? e.selected_point + 1 : 0)); break;
    case kBackspace:
    case kDelete: {
      const int16_t before = w.count;
      delete_selected_point();
      return w.count != before;
    }
    case kLeft: nudge_selected_point(-tbx_fixed_ratio(1, kStripSpan)); break;
    case kRight: nudge_selected_point(tbx_fixed_ratio(1, kStripSpan)); break;
    default: break;
  }
  return false;
}

int gradient_slope_slider_action() {
  EditorState& e = editor();
  if (e.selected_point < 0) return 0;
  copy().points[e.selected_point].slope = slope_of_slider(e.slider_value);
  store_and_refill();
  return 0;
}

void gradient_editor_item_draw(TbxDialogPtr, int16_t item) {
  if (item == kStripItem) draw_gradient_editor_strip();
  if (item == kSlopeItem && editor().frame) editor().frame->sync_slider(kSlopeItem);
}

void put_marker(uint32_t* pixels, int16_t width, int16_t height, int16_t x, int16_t top, const char* const* rows,
                bool selected) {
  for (int16_t r = 0; r < 7; ++r)
    for (int16_t c = 0; c < 7; ++c) {
      const int16_t px = static_cast<int16_t>(x - 3 + c), py = static_cast<int16_t>(top + r);
      if (px < 0 || px >= width || py < 0 || py >= height) continue;
      uint32_t colour = 0;
      switch (rows[r][c]) {
        case 'W': colour = kWhite; break;
        case 'L': colour = kLight; break;
        case 'D': colour = kDark; break;
        case 'K': colour = kBlack; break;
        case 'F': colour = selected ? kSelectedFill : kBackdrop; break;
        default: continue;
      }
      pixels[py * width + px] = colour;
    }
}

int16_t segment_marker_column(int16_t i) {
  const GradientEditCopy& w = copy();
  const int32_t from = w.points[i].position, to = w.points[i + 1].position;
  return gradient_strip_column(from + tbx_fixed_mul(to - from, w.segments[i].marker));
}

bool in_marker(ShortPoint p, int16_t x, int16_t top) { return p.h >= x - 3 && p.h < x + 4 && p.v >= top && p.v < top + 7; }

// The point follows the mouse until the button is released, changing places with the points it
// passes; the segments stay where they are.
void drag_point() {
  EditorState& e = editor();
  GradientEditCopy& w = copy();
  const ShortRect strip = strip_rect();
  TbxCGrafPort* port = e.frame ? &e.frame->dialog()->port : nullptr;
  int16_t last_column = -1;
  for (;;) {
    ShortPoint at{};
    int16_t result = 0;
    if (wait_for_mouse_change(port, &at, &result) != 0 || result == 2) return;
    const int16_t column = std::clamp<int16_t>(at.h, strip.left, static_cast<int16_t>(strip.right - 1));
    if (column == last_column) continue;
    last_column = column;
    int16_t& i = e.selected_point;
    w.points[i].position = gradient_strip_position(column);
    while (i < w.count - 2 && w.points[i + 1].position < w.points[i].position) {
      std::swap(w.points[i], w.points[i + 1]);
      ++i;
    }
    while (i > 1 && w.points[i - 1].position > w.points[i].position) {
      std::swap(w.points[i], w.points[i - 1]);
      --i;
    }
    store_and_refill();
  }
}

// The gradient as it was before the editor turned it into points, for Cancel to put back: the
// library need not hold it (the working colours' gradient lives in none), nor hold it as the
// user last accepted it in the editor.
class GradientBeforeEdit {
 public:
  GradientBeforeEdit() { take_current(); }
  ~GradientBeforeEdit() {
    if (record_) tbx_free_handle(record_);
  }
  GradientBeforeEdit(const GradientBeforeEdit&) = delete;
  GradientBeforeEdit& operator=(const GradientBeforeEdit&) = delete;
  // The current gradient as it is now becomes what Cancel gives back.
  void take_current() {
    if (record_) tbx_free_handle(record_);
    record_ = gradient_state().current;
    entry_ = gradient_state().library_entry;
    had_none_ = !record_;
    if (record_ && tbx_duplicate_handle(&record_) != 0) record_ = nullptr;
  }
  void put_back() {
    if (had_none_) {
      // The points placed since opening made a gradient of their own: it goes again.
      replace_current_gradient(nullptr);
      gradient_state().library_entry = entry_;
      return;
    }
    if (!record_) {
      // Without memory for the copy the library's own is the best there is.
      select_gradient_by_name(current_gradient_name());
      return;
    }
    replace_current_gradient(record_);
    record_ = nullptr;
    gradient_state().library_entry = entry_;
    if (current_gradient_record()->kind == kGradientControlPoints) load_gradient_edit_points();
  }

 private:
  TbxHandle record_ = nullptr;
  uint64_t entry_ = 0;
  bool had_none_ = true;
};

// The working copy taken from the current gradient and stored back, so that the gradient is
// made of points from here on; the straight box follows its first segment, nothing is selected.
void start_editing_current() {
  EditorState& e = editor();
  begin_gradient_edit();
  store_gradient_edit_points();
  e.replacements_seen = gradient_state().replacements;
  const GradientEditCopy& w = copy();
  e.straight = w.count > 1 && (w.segments[0].flags & kSegmentStraight) != 0;
}

// After the palettes had an event: a gradient they made current (one chosen in the Gradients
// palette) is the one the editor now shows and edits, and the one Cancel gives back; the points
// of the gradient before it are no part of it.
void follow_current_gradient() {
  EditorState& e = editor();
  if (!e.frame || gradient_state().replacements == e.replacements_seen) return;
  if (e.before) e.before->take_current();
  start_editing_current();
  tbx_set_control_value(e.frame->control(kStraightItem), e.straight ? 1 : 0);
  show_slider(false);
  show_blend(false);
  refill();
}

}  // namespace

int16_t gradient_strip_column(int32_t position) {
  const int16_t left = strip_rect().left;
  return static_cast<int16_t>(left + ((tbx_fixed_mul(position, kStripSpan << 16) + 0x8000) >> 16));
}

int32_t gradient_strip_position(int16_t column) { return tbx_fixed_ratio(column - strip_rect().left, kStripSpan); }

void begin_gradient_edit() {
  mark_gradient_ramp_stale();
  build_gradient_ramp();
  clear_selection();
  GradientRecord* g = current_gradient_record();
  GradientEditCopy& w = copy();
  if (!w.points) return;
  const auto straight_rgb = [] { return GradientSegment{kSegmentStraight, kBlendRgb, 0x8000}; };
  // Without a gradient the editor starts, as for the two-point form, from the working colours:
  // the points of the last gradient edited are no part of this one.
  if (!g || g->count == kGradientFollowsColours) {
    w.count = 2;
    w.points[0] = GradientPoint{0, 0, 0, current_colours().background & 0x00FFFFFF, 0};
    w.points[1] = GradientPoint{0, 0, kOne, current_colours().current & 0x00FFFFFF, 0};
    w.segments[0] = straight_rgb();
  } else if (g->kind == kGradientControlPoints) {
    load_gradient_edit_points();
  } else {
    // A table of more colours than the editor has points (a captured edge is one) is taken at
    // evenly spaced colours, its first and last included, so that it keeps its look.
    const int16_t n = std::max<int16_t>(g->count, 1);
    w.count = std::clamp<int16_t>(n, 2, kMostGradientPoints);
    for (int16_t i = 0; i < w.count; ++i) {
      const int16_t source =
          n > w.count ? static_cast<int16_t>((i * (n - 1) + (w.count - 1) / 2) / (w.count - 1))
                      : std::min<int16_t>(i, static_cast<int16_t>(n - 1));
      const int32_t position = tbx_fixed_ratio(i, w.count - 1);
      w.points[i] = GradientPoint{0, 0, position, gradient_colours(g)[source] & 0x00FFFFFF, 0};
    }
    for (int16_t i = 0; i + 1 < w.count; ++i) w.segments[i] = straight_rgb();
  }
  clear_selection();
}

void select_gradient_point(int16_t index) {
  EditorState& e = editor();
  GradientEditCopy& w = copy();
  if (index < 0 || index >= w.count || index == e.selected_point) return;
  clear_selection();
  e.selected_point = index;
  w.points[index].flags |= kSegmentSelected;
  show_blend(false);
  if (e.straight) {
    show_slider(false);
  } else {
    e.slider_value = slider_of_slope(w.points[index].slope);
    show_slider(true);
  }
  set_active_color(w.points[index].colour & 0x00FFFFFF, true);
  // The click is the whole pick: the text's colour step ends with it.
  end_text_layer_color_drag();
  store_and_refill();
}

void select_gradient_segment(int16_t index) {
  EditorState& e = editor();
  GradientEditCopy& w = copy();
  if (index < 0 || index >= w.count - 1 || index == e.selected_segment) return;
  const bool another = e.selected_segment >= 0;
  clear_selection();
  e.selected_segment = index;
  w.segments[index].flags |= kSegmentSelected;
  e.blend_value = w.segments[index].blend;
  show_blend(true);
  if (another && e.frame) {
    const ShortRect r = e.frame->item_rect(kBlendItem);
    tbx_request_redraw_rect(&r);
  }
  show_slider(false);
  store_and_refill();
}

void gradient_strip_click(uint16_t modifiers, ShortPoint p) {
  GradientEditCopy& w = copy();
  if (!w.points || w.count < 2) return;
  const ShortRect strip = strip_rect();
  // An inner point lying on the first one can still be grabbed: the first point and the points
  // below the last one that close are passed over.
  int16_t threshold = 0;
  if (w.count > 2)
    for (int16_t k = 1; k < w.count - 1; ++k)
      if (w.points[k].position - w.points[0].position < 7) threshold = k;
  for (int16_t i = 0; i < w.count; ++i) {
    if (threshold > 0 && i < threshold) continue;
    if (!in_marker(p, gradient_strip_column(w.points[i].position), static_cast<int16_t>(strip.bottom - 4))) continue;
    select_gradient_point(i);
    if (i > 0 && i < w.count - 1) drag_point();
    return;
  }
  for (int16_t i = 0; i + 1 < w.count; ++i)
    if (in_marker(p, segment_marker_column(i), static_cast<int16_t>(strip.top - 14))) {
      select_gradient_segment(i);
      return;
    }
  if (p.h < strip.left || p.h >= strip.right || p.v < strip.top || p.v >= strip.bottom) return;
  const int32_t at = gradient_strip_position(p.h);
  if (at <= 0 || at >= kOne || w.count >= kMostGradientPoints) return;
  int16_t i = -1;
  for (int16_t k = 0; k + 1 < w.count; ++k)
    if (w.points[k].position <= at && at < w.points[k + 1].position) i = k;
  if (i < 0) return;
  const uint32_t colour = (modifiers & kTbxOptionKey) ? active_colour() : gradient_points_color_at(at);
  clear_selection();
  std::memmove(&w.points[i + 2], &w.points[i + 1], sizeof(GradientPoint) * static_cast<size_t>(w.count - 1 - i));
  std::memmove(&w.segments[i + 2], &w.segments[i + 1], sizeof(GradientSegment) * static_cast<size_t>(w.count - 2 - i));
  w.points[i + 1] = GradientPoint{0, 0, at, colour, 0};
  w.segments[i + 1] = GradientSegment{static_cast<uint16_t>(w.segments[i].flags & kSegmentStraight), w.segments[i].blend,
                                      0x8000};
  w.segments[i].marker = 0x8000;
  ++w.count;
  select_gradient_point(static_cast<int16_t>(i + 1));
  drag_point();
}

void draw_gradient_editor_strip() {
  EditorState& e = editor();
  const GradientEditCopy& w = copy();
  if (!e.frame || !gradient_ramp() || !w.points) return;
  const ShortRect item = e.strip_item;
  const auto width = static_cast<int16_t>(item.right - item.left), height = static_cast<int16_t>(item.bottom - item.top);
  TbxHandle pixmap = new_small_pixmap(height, width);
  if (!pixmap) return;
  uint32_t* pixels = small_pixmap_pixels(pixmap);
  std::fill(pixels, pixels + width * height, kBackdrop);
  const ShortRect strip = strip_rect();
  const auto local_x = [&](int16_t x) { return static_cast<int16_t>(x - item.left); };
  const auto local_y = [&](int16_t y) { return static_cast<int16_t>(y - item.top); };
  for (int16_t x = strip.left; x < strip.right; ++x) {
    const uint32_t colour = gradient_points_color_at(gradient_strip_position(x));
    for (int16_t y = strip.top; y < strip.bottom; ++y) pixels[local_y(y) * width + local_x(x)] = colour;
  }
  for (int16_t i = 0; i < w.count; ++i) {
    const int16_t x = local_x(gradient_strip_column(w.points[i].position));
    for (int16_t y = local_y(static_cast<int16_t>(strip.top - 10)); y <= local_y(static_cast<int16_t>(strip.top - 6)); ++y)
      if (x >= 0 && x < width && y >= 0 && y < height) pixels[y * width + x] = kBlack;
    put_marker(pixels, width, height, x, local_y(static_cast<int16_t>(strip.bottom - 4)), kPointMarker,
               (w.points[i].flags & kSegmentSelected) != 0);
  }
  for (int16_t i = 0; i + 1 < w.count; ++i)
    put_marker(pixels, width, height, local_x(segment_marker_column(i)), local_y(static_cast<int16_t>(strip.top - 14)),
               kSegmentMarker, (w.segments[i].flags & kSegmentSelected) != 0);
  // The strip is also drawn from colour changes made on a palette while the dialog is open; the
  // palette goes on drawing (and clipping) in its own port afterwards.
  PortScope port(&e.frame->dialog()->port);
  draw_small_pixmap_dithered(pixmap, item);
  tbx_free_handle(pixmap);
}

void gradient_stop_color_changed() {
  EditorState& e = editor();
  if (!e.frame || e.selected_point < 0) return;
  copy().points[e.selected_point].colour = active_colour();
  // Stored at once: the next build of the ramp (any palette drawing the gradient) reads the
  // points back from the record, and would take the colour back with them.
  store_and_refill();
}

void edit_gradient_command() {
  if (!ensure_gradient_edit_arrays()) return;
  EditorState& e = editor();
  if (e.frame) return;  // one editor at a time
  GradientBeforeEdit before;
  start_editing_current();
  refill();
  SliderEffectDialog frame;
  if (!frame.open_plain(kGradientEditorDialog, gradient_editor_item_draw)) {
    before.put_back();
    return;
  }
  e.frame = &frame;
  e.strip_item = frame.item_rect(kStripItem);
  frame.draw_user_item(kStripItem);
  const std::vector<EffectSliderRow> sliders = {
      {kSlopeItem, kSlopeTitle, 0, kOne, 256, slider_text_percent, gradient_slope_slider_action, &e.slider_value},
  };
  if (!frame.add_sliders(sliders, {kSlopeTitle}, "99.00")) {
    e.frame = nullptr;
    before.put_back();
    return;
  }
  e.blend_menu = tbx_load_menu(kGradientBlendMenu);
  if (e.blend_menu) {
    tbx_install_menu(e.blend_menu, -1);
    frame.attach_popup(kBlendItem, kBlendTitleItem, kGradientBlendMenu, e.blend_menu, &e.blend_value);
  }
  tbx_set_control_value(frame.control(kStraightItem), e.straight ? 1 : 0);
  tbx_hide_dialog_item(frame.dialog(), kSlopeItem);
  show_blend(false);
  frame.key_handler = editor_key;
  frame.after_dispatch = follow_current_gradient;
  e.before = &before;
  frame.show();
  bool accepted = false;
  for (bool open = true; open;) {
    const int16_t item = frame.next_item();
    switch (item) {
      case SliderEffectDialog::kOk:
        store_gradient_edit_points();
        // The edited gradient is in no library until it is saved: the script carries it whole.
        record_gradient_in_use();
        accepted = true;
        open = false;
        break;
      case SliderEffectDialog::kCancel:
        open = false;
        break;
      case kStripItem: {
        ShortPoint at{};
        tbx_set_current_port(&frame.dialog()->port);
        tbx_mouse_position(&at);
        gradient_strip_click(tbx::current_modifiers(), at);
        break;
      }
      case kSlopeItem:
        if (e.selected_point >= 0 && !e.straight && frame.track_slider(kSlopeItem)) gradient_slope_slider_action();
        break;
      case kBlendItem:
        if (e.selected_segment >= 0 && frame.track_popup()) {
          copy().segments[e.selected_segment].blend = e.blend_value;
          store_and_refill();
        }
        break;
      case kStraightItem: {
        e.straight = !e.straight;
        GradientEditCopy& edit = copy();
        for (int16_t i = 0; i + 1 < edit.count; ++i) {
          if (e.straight)
            edit.segments[i].flags |= kSegmentStraight;
          else
            edit.segments[i].flags &= ~kSegmentStraight;
        }
        tbx_set_control_value(frame.control(kStraightItem), e.straight ? 1 : 0);
        if (e.straight || e.selected_point < 0) {
          show_slider(false);
        } else {
          e.slider_value = slider_of_slope(edit.points[e.selected_point].slope);
          show_slider(true);
        }
        store_and_refill();
        break;
      }
      default:
        break;
    }
  }
  frame.close();
  e.frame = nullptr;
  e.before = nullptr;
  e.blend_menu = nullptr;
  // Cancel: the gradient as it was when the editor opened.
  if (!accepted) before.put_back();
  // Either way the palettes show the gradient that fills now; after OK it is the edited one,
  // which the previews drawn before the dialog opened do not show.
  redraw_bound_controls(kGradPreviewControl, true);
  redraw_bound_controls(kLinearGradControl, true);
  redraw_bound_controls(kFillPreviewControl, false);
  redraw_bound_controls(kBucketFillSourceControl, false);
  if (fill_with_setting == kFillWithGradient) redraw_bound_controls(kFillSelectorControl, false);
}
