#include "effects/lighting/lighting_dialog.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/effect_preview.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "color/colour_picker.h"
#include "commands/menu_state.h"
#include "document/tree/document_changes.h"
#include "document/tree/picture.h"
#include "effects/focus/slider_effect_dialog.h"
#include "effects/lighting/apply_lighting.h"
#include "PicDB/picture_database.h"
#include "RgbColor16.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_fixed.h"
#include "tbx_port.h"
#include "tbx_window.h"

namespace {

constexpr int16_t kPreviewItem = 3, kBrightnessItem = 4, kDistanceItem = 5, kElevationItem = 6, kSpreadItem = 7,
                  kLightColourItem = 8, kExposureItem = 9, kAmbientItem = 10, kAmbientColourItem = 11;
constexpr int16_t kFirstTitle = 41;  // brightness, distance, elevation, spread, ambient, exposure
constexpr int16_t kMessageList = 1;
constexpr int16_t kOutOfMemoryMessage = 11;
constexpr int16_t kAmbientPrompt = 383, kLightPrompt = 384;
constexpr int32_t kBusyCursor = 4;
constexpr int32_t kPiFixed = 0x32440, kHalfPiFixed = 0x19220;
constexpr char kDeleteKey = 127, kBackspaceKey = 8;

int32_t to_fixed(double v) { return static_cast<int32_t>(v * 65536.0 + 0.5); }

struct LightingDialogState {
  SliderEffectDialog frame;
  picture* target = nullptr;
  ShortRect area;
  uint8_t use_mask = 0;
  LightSource* current = nullptr;
  int32_t brightness = 0x10000, distance = 0x20000, elevation = 0x8000, spread = kHalfPiFixed;
  int32_t ambient = 0, exposure = 0x10000;
  float ax = 1.0f, ay = 0.0f;           // the current light's direction in the picture's plane
  float tint[3] = {1.0f, 1.0f, 1.0f};  // the ambient colour, its largest channel 1
};
LightingDialogState& state() {
  static LightingDialogState s;
  return s;
}

// The part of the target the preview shows, in the target's coordinates.
bool shown_area(picture** shown, ShortRect* rect) {
  *shown = nullptr;
  preview_source_rect(shown, rect, false);
  return *shown != nullptr;
}

void place_all_lights() {
  ListHead& head = lighting_settings().lights;
  for (ListNode* at = head.next; at != &head; at = at->next) {
    place_light_in_rect(LightSource::from_link(at), state().area);
    prepare_light_terms(LightSource::from_link(at));
  }
}

// Where a point of the target lies in the dialog, by the preview's visible area.
ShortPoint dialog_point_of(float h, float v) {
  picture* shown = nullptr;
  ShortRect visible{};
  shown_area(&shown, &visible);
  const ShortRect& at = effect_preview_state().preview_rect;
  return ShortPoint{static_cast<int16_t>(at.top + std::lround(v) - visible.top),
                    static_cast<int16_t>(at.left + std::lround(h) - visible.left)};
}

// A light's two handles in the dialog: the 7 x 7 aim and the 5 x 5 direction 16 pixels toward
// the lamp in the picture's plane.
struct LightHandles {
  ShortPoint aim_at, direction_at;
  ShortRect aim, direction;
};

LightHandles handles_of(const LightSource* l) {
  LightHandles h;
  h.aim_at = dialog_point_of(l->px, l->py);
  float length = std::sqrt(l->vx * l->vx + l->vy * l->vy);
  if (length == 0.0f) length = 1.0f;
  h.direction_at = dialog_point_of(l->px + 16.0f * l->vx / length, l->py + 16.0f * l->vy / length);
  h.aim = ShortRect{static_cast<int16_t>(h.aim_at.v - 3), static_cast<int16_t>(h.aim_at.h - 3),
                    static_cast<int16_t>(h.aim_at.v + 4), static_cast<int16_t>(h.aim_at.h + 4)};
  h.direction = ShortRect{static_cast<int16_t>(h.direction_at.v - 2), static_cast<int16_t>(h.direction_at.h - 2),
                          static_cast<int16_t>(h.direction_at.v + 3), static_cast<int16_t>(h.direction_at.h + 3)};
  return h;
}

bool contains(const ShortRect& r, ShortPoint p) { return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom; }

RgbColor16 ink_of(uint32_t colour) {
  return RgbColor16{static_cast<uint16_t>((colour >> 16 & 0xFF) * 257), static_cast<uint16_t>((colour >> 8 & 0xFF) * 257),
                    static_cast<uint16_t>((colour & 0xFF) * 257)};
}

// Every light's handles over the preview: a black line with the light's colour along it from
// the aim to the direction handle, both handles filled in the light's colour and framed black.
void draw_handles() {
  place_all_lights();
  const RgbColor16 black{0, 0, 0};
  ListHead& head = lighting_settings().lights;
  for (ListNode* at = head.next; at != &head; at = at->next) {
    const LightSource* l = LightSource::from_link(at);
    const LightHandles h = handles_of(l);
    const RgbColor16 ink = ink_of(l->color);
    tbx_set_fore_color(&black);
    tbx_set_pen_size(3, 3);
    tbx_move_pen_to(static_cast<int16_t>(h.aim_at.h - 1), static_cast<int16_t>(h.aim_at.v - 1));
    tbx_draw_line_to(static_cast<int16_t>(h.direction_at.h - 1), static_cast<int16_t>(h.direction_at.v - 1));
    tbx_set_pen_size(1, 1);
    tbx_set_fore_color(&ink);
    tbx_move_pen_to(h.aim_at.h, h.aim_at.v);
    tbx_draw_line_to(h.direction_at.h, h.direction_at.v);
    for (const ShortRect* oval : {&h.aim, &h.direction}) {
      tbx_set_fore_color(&ink);
      tbx_fill_oval(oval);
      tbx_set_fore_color(&black);
      tbx_frame_oval(oval);
    }
  }
  tbx_set_fore_color(&black);
}

void render_lighting_preview() {
  LightingDialogState& st = state();
  set_cursor_by_id(kBusyCursor, 0);
  picture* shown = nullptr;
  ShortRect rect{};
  uint32_t* out = shown_area(&shown, &rect) ? fill_preview_source_pixmap() : nullptr;
  IPictureDatabase* db = shown ? shown->plane_database(plane_colour) : nullptr;
  if (out && db) {
    place_all_lights();
    const auto n = static_cast<int16_t>(rect.right - rect.left);
    std::vector<uint32_t> unlit(static_cast<size_t>(std::max<int16_t>(n, 0)));
    for (int16_t y = rect.top; y < rect.bottom; ++y) {
      db->pb_get(y, rect.left, n, out);
      if (st.use_mask) std::copy(out, out + n, unlit.begin());
      light_row(out, n, static_cast<float>(y), static_cast<float>(rect.left));
      if (st.use_mask) merge_row_by_mask(shown, y, rect.left, n, out, unlit.data(), false);
      out += fill_row_tail_white(out, n);
    }
    finish_preview_output(out, static_cast<int16_t>(rect.bottom - rect.top));
  }
  set_cursor_by_id(kDefaultCursorId, 0);
  draw_effect_preview();
  draw_handles();
}

void draw_swatch(int16_t item, uint32_t colour) {
  const ShortRect r = state().frame.item_rect(item);
  const RgbColor16 c = ink_of(colour);
  tbx_set_fore_color(&c);
  tbx_fill_rect(&r);
  const RgbColor16 black{0, 0, 0};
  tbx_set_fore_color(&black);
  tbx_frame_rect(&r);
}

uint32_t tint_colour() {
  const float* t = state().tint;
  return static_cast<uint32_t>(t[0] * 255) << 16 | static_cast<uint32_t>(t[1] * 255) << 8 | static_cast<uint32_t>(t[2] * 255);
}

void draw_lighting_item(TbxDialogPtr, int16_t item) {
  LightingDialogState& st = state();
  if (item == kPreviewItem)
    render_lighting_preview();
  else if (item == kLightColourItem)
    draw_swatch(item, st.current ? st.current->color & 0xFFFFFF : 0xFFFFFF);
  else if (item == kAmbientColourItem)
    draw_swatch(item, tint_colour());
  else
    st.frame.sync_slider(item);
}

void select_light(LightSource* light) {
  LightingDialogState& st = state();
  st.current = light;
  if (light) {
    st.brightness = to_fixed(light->brightness);
    st.distance = to_fixed(light->dist);
    const float e = std::asin(std::clamp(light->vz, -1.0f, 1.0f));
    st.elevation = to_fixed(e);
    st.spread = to_fixed(light->spread);
    if (light->vz == 1.0f) {
      st.ax = 1.0f;
      st.ay = 0.0f;
    } else {
      st.ax = light->vx / std::cos(e);
      st.ay = light->vy / std::cos(e);
    }
    for (int16_t item : {kBrightnessItem, kDistanceItem, kElevationItem, kSpreadItem}) st.frame.sync_slider(item);
  }
  draw_lighting_item(st.frame.dialog(), kLightColourItem);
  invalidate_effect_preview();
}

int slider_moved() { return 0; }

void take_light_sliders() {
  LightingDialogState& st = state();
  LightSource* l = st.current;
  if (!l) return;
  l->brightness = static_cast<float>(st.brightness / 65536.0);
  l->dist = static_cast<float>(st.distance / 65536.0);
  const auto e = static_cast<float>(st.elevation / 65536.0);
  l->vz = std::sin(e);
  l->vx = st.ax * std::cos(e);
  l->vy = st.ay * std::cos(e);
  l->spread = static_cast<float>(st.spread / 65536.0);
}

void take_global_sliders() {
  LightingDialogState& st = state();
  LightingSettings& s = lighting_settings();
  s.exposure = static_cast<float>(st.exposure / 65536.0);
  const auto intensity = static_cast<float>(st.ambient / 65536.0);
  s.ambient_red = intensity * st.tint[0];
  s.ambient_green = intensity * st.tint[1];
  s.ambient_blue = intensity * st.tint[2];
}

// The dialog point as a fraction of the operation area.
void fraction_of(ShortPoint p, float* x, float* y) {
  picture* shown = nullptr;
  ShortRect visible{};
  shown_area(&shown, &visible);
  const ShortRect& at = effect_preview_state().preview_rect;
  const ShortRect& a = state().area;
  const float h = static_cast<float>(visible.left + std::clamp<int16_t>(p.h, at.left, static_cast<int16_t>(at.right - 1)) - at.left);
  const float v = static_cast<float>(visible.top + std::clamp<int16_t>(p.v, at.top, static_cast<int16_t>(at.bottom - 1)) - at.top);
  *x = (h - a.left) / static_cast<float>(std::max(a.right - a.left, 1));
  *y = (v - a.top) / static_cast<float>(std::max(a.bottom - a.top, 1));
}

void redraw_during_drag() {
  draw_effect_preview();
  draw_handles();
}

// A click in the preview: the first light whose aim handle holds the point follows the mouse,
// one whose direction handle holds it turns toward the mouse; elsewhere a new light is aimed
// there and turned toward the mouse until the button comes up.
void edit_lights_at(ShortPoint p) {
  LightingDialogState& st = state();
  place_all_lights();
  LightSource* hit = nullptr;
  bool moving = false;
  ListHead& head = lighting_settings().lights;
  for (ListNode* at = head.next; at != &head && !hit; at = at->next) {
    LightSource* l = LightSource::from_link(at);
    const LightHandles h = handles_of(l);
    if (contains(h.aim, p)) {
      hit = l;
      moving = true;
    } else if (contains(h.direction, p)) {
      hit = l;
    }
  }
  if (!hit) {
    const auto e = static_cast<float>(st.elevation / 65536.0);
    float x = 0, y = 0;
    fraction_of(p, &x, &y);
    const LightSource* model = st.current;
    hit = add_light(x, y, model ? model->dist : 2.0f, static_cast<float>(std::cos(static_cast<double>(e))), 0.0f,
                    std::sin(e), model ? model->spread : 1.5707964f, model ? model->brightness : 1.0f,
                    model ? model->color : 0xFFFFFFFF);
    if (!hit) return;
    redraw_during_drag();
  }
  const auto c = static_cast<float>(std::cos(st.elevation / 65536.0));
  const ShortPoint aim = handles_of(hit).aim_at;
  ShortPoint last = p;
  for (;;) {
    ShortPoint now{};
    int16_t result = 0;
    wait_for_mouse_change(&st.frame.dialog()->port, &now, &result);
    if (result == 2) break;
    if (now.h == last.h && now.v == last.v) continue;
    last = now;
    if (moving) {
      fraction_of(now, &hit->x, &hit->y);
    } else if (now.h != p.h || now.v != p.v) {
      const float dh = static_cast<float>(now.h - aim.h), dv = static_cast<float>(now.v - aim.v);
      float length = std::sqrt(dh * dh + dv * dv);
      if (length == 0.0f) length = 1.0f;
      hit->vx = dh / length * c;
      hit->vy = dv / length * c;
    }
    redraw_during_drag();
  }
  select_light(hit);
}

bool delete_current_light(char key) {
  if (key != kDeleteKey && key != kBackspaceKey) return false;
  LightingDialogState& st = state();
  if (!st.current) return true;
  remove_light(st.current);
  st.current = nullptr;
  ListHead& head = lighting_settings().lights;
  select_light(list_head_empty(head) ? nullptr : LightSource::from_link(head.next));
  return true;
}

void choose_colour(int16_t item) {
  LightingDialogState& st = state();
  unsigned char prompt[256] = {};
  get_indexed_pstring(prompt, kMessageList, item == kLightColourItem ? kLightPrompt : kAmbientPrompt);
  uint32_t chosen = 0;
  if (item == kLightColourItem) {
    if (!st.current || !ask_user_for_color(st.current->color & 0xFFFFFF, &chosen, prompt)) return;
    st.current->color = chosen & 0xFFFFFF;
  } else {
    if (!ask_user_for_color(tint_colour(), &chosen, prompt)) return;
    st.tint[0] = static_cast<float>(chosen >> 16 & 0xFF) / 255.0f;
    st.tint[1] = static_cast<float>(chosen >> 8 & 0xFF) / 255.0f;
    st.tint[2] = static_cast<float>(chosen & 0xFF) / 255.0f;
    take_global_sliders();
  }
  draw_lighting_item(st.frame.dialog(), item);
  invalidate_effect_preview();
}

}  // namespace

bool run_lighting_dialog(picture* target, const ShortRect& area, uint8_t use_mask) {
  LightingDialogState& st = state();
  st.target = target;
  st.area = area;
  st.use_mask = use_mask;
  if (!st.frame.open(kLightingDialog, target, area, kPreviewItem, 0, draw_lighting_item)) {
    error_alert(kOutOfMemoryMessage);
    return false;
  }
  st.frame.pan_preview = false;
  st.frame.key_handler = delete_current_light;
  LightingSettings& s = lighting_settings();
  const float largest = std::max({s.ambient_red, s.ambient_green, s.ambient_blue});
  st.ambient = to_fixed(largest);
  if (largest > 0.0f) {
    st.tint[0] = s.ambient_red / largest;
    st.tint[1] = s.ambient_green / largest;
    st.tint[2] = s.ambient_blue / largest;
  } else {
    st.tint[0] = st.tint[1] = st.tint[2] = 1.0f;
  }
  st.exposure = static_cast<int32_t>(0.5 + 65536.0 * s.exposure);
  st.brightness = 0x10000;
  st.distance = 0x20000;
  st.elevation = 0x8000;
  st.spread = kHalfPiFixed;
  st.ax = 1.0f;
  st.ay = 0.0f;
  st.current = list_head_empty(s.lights) ? nullptr : LightSource::from_link(s.lights.next);
  const std::vector<EffectSliderRow> sliders = {
      {kBrightnessItem, kFirstTitle, 0, 0x20000, 512, slider_text_fixed2, slider_moved, &st.brightness},
      {kDistanceItem, kFirstTitle + 1, 0x1999, 0xA0000, tbx_fixed_ratio(1, 10), slider_text_fixed2, slider_moved,
       &st.distance},
      {kElevationItem, kFirstTitle + 2, tbx_fixed_div(kPiFixed, 0xB40000), kHalfPiFixed, tbx_fixed_ratio(1, 100),
       slider_text_degrees, slider_moved, &st.elevation},
      {kSpreadItem, kFirstTitle + 3, 0x28F, kPiFixed, tbx_fixed_ratio(1, 100), slider_text_degrees, slider_moved,
       &st.spread},
      {kExposureItem, kFirstTitle + 5, 0, 0x20000, tbx_fixed_ratio(1, 100), slider_text_fixed2, slider_moved,
       &st.exposure},
      {kAmbientItem, kFirstTitle + 4, 0, 0x10000, tbx_fixed_ratio(1, 100), slider_text_fixed2, slider_moved,
       &st.ambient},
  };
  if (!st.frame.add_sliders(sliders, {41, 42, 43, 44, 45, 46}, "99.00")) return false;
  if (st.current) select_light(st.current);
  st.frame.show();
  for (;;) {
    const int16_t item = st.frame.next_item();
    switch (item) {
      case SliderEffectDialog::kOk:
        st.frame.close();
        update_menu_state();
        return true;
      case SliderEffectDialog::kCancel:
        st.frame.close();
        return false;
      case kPreviewItem: {
        ShortPoint p{};
        tbx_set_current_port(&st.frame.dialog()->port);
        tbx_mouse_position(&p);
        edit_lights_at(p);
        break;
      }
      case kBrightnessItem:
      case kDistanceItem:
      case kElevationItem:
      case kSpreadItem:
        if (st.frame.track_slider(item) && st.current) {
          take_light_sliders();
          invalidate_effect_preview();
        }
        break;
      case kExposureItem:
      case kAmbientItem:
        if (st.frame.track_slider(item)) {
          take_global_sliders();
          invalidate_effect_preview();
        }
        break;
      case kLightColourItem:
      case kAmbientColourItem:
        choose_colour(item);
        break;
      default:
        break;
    }
  }
}
