/*
 * Edits the lights of the surface texture map through a sphere on which each light appears as a
 * round marker. light_indicator turns a light's direction into a marker position by halving its
 * angle from the viewer, and sphere_point_direction goes back by doubling it. The editing
 * functions write straight into the map's light array and finish with refresh_lights, which
 * recomputes the map, marks the sphere picture as stale and rebuilds the markers.
 * draw_light_sphere renders the picture again only when it is marked so. They share one
 * LightSphereState, whose selected_light has to be a valid index into the map's lights when an
 * edit uses it.
 */
#include "effects/light_sphere.h"

#include <algorithm>
#include <cmath>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/effect_preview.h"
#include "app/graphics/packed_colours.h"
#include "app/text/key_script.h"
#include "app/text/string_lists.h"
#include "app/values/roundings.h"
#include "color/colour_picker.h"
#include "CEmap.h"
#include "effects/emap_impasto.h"
#include "effects/surface_texture.h"
#include "effects/surface_texture_dialog.h"
#include "tbx_control.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_window.h"

namespace {

// The eight direction buttons are consecutive dialog items, so preset 0 is item 19 and preset 7 is
// item 26.
constexpr int16_t kFirstDirectionButton = 19;
constexpr int16_t kColourPrompt = 384;  // string list 1
constexpr float kNewLightBrightness = 1.15f;
constexpr int16_t kNewLightConc = 4;
// Just inside the edge: at radius 1 the normal's z would be 0 and the doubled angle would point
// the light straight away from the viewer.
constexpr float kRimRadius = 0.99f;

// The unchecked cast relies on the dialog's map being an emap_impasto, which render_light_sphere
// needs. A null map stays null and is tested by the caller.
emap_impasto* sphere_map() { return static_cast<emap_impasto*>(surface_texture_map()); }

// A preset of -1, meaning none chosen, falls out at the range test, so callers can pass the stored
// preset without checking it.
void set_direction_button(int16_t preset, int16_t value) {
  LightSphereState& st = light_sphere_state();
  if (!st.dialog || preset < 0 || preset > 7) return;
  if (void* b = dialog_item_handle(st.dialog, static_cast<int16_t>(kFirstDirectionButton + preset)))
    tbx_set_control_value(static_cast<TbxControlHandle>(b), value);
}

ShortRect grown(const ShortRect& r, int16_t by) {
  return ShortRect{static_cast<int16_t>(r.top - by), static_cast<int16_t>(r.left - by), static_cast<int16_t>(r.bottom + by),
                   static_cast<int16_t>(r.right + by)};
}

// Closes the gap by moving the later lights down one slot, which keeps their order but changes
// their indices. The index must name an existing light; the callers check the light count first
// and correct selected_light afterwards.
void remove_light(int16_t index) {
  CEmap* map = surface_texture_map();
  for (int16_t i = index; i + 1 < map->light_count; ++i) map->lights[i] = map->lights[i + 1];
  --map->light_count;
}

}  // namespace

void erase_sphere_frame(const ShortRect& r, int16_t by) {
  // The top and bottom strips span the full grown width and so cover the corners, while the side
  // strips fill only the height between them. The sphere itself is not erased. With a rectangle
  // from 10 to 110 both ways and a width of 7, the top strip covers rows 3 to 9 and columns 3 to
  // 116.
  const ShortRect g = grown(r, by);
  const ShortRect strips[4] = {{g.top, g.left, r.top, g.right},
                               {r.bottom, g.left, g.bottom, g.right},
                               {r.top, g.left, r.bottom, r.left},
                               {r.top, r.right, r.bottom, g.right}};
  for (const ShortRect& s : strips) tbx_erase_rect(&s);
}

LightSphereState& light_sphere_state() {
  static LightSphereState state;
  return state;
}

// A mirror highlight sits where the surface normal lies halfway between the viewer and the light,
// hence the half angle. A light from the right, (1, 0, 0), is 90 degrees off the view axis, so its
// normal is at 45 degrees and l is 0.707; in a sphere 101 pixels wide the marker lands 85 pixels
// from the left edge.
light_marker light_indicator(const ShortRect& rect, float x, float y, float z, float red,
                             float green, float blue) {
  float l = 0.0f, m = 0.0f;
  // A light almost straight ahead keeps its marker in the centre. The test also keeps a z that
  // rounding pushed above 1 away from acos, which would return a NaN.
  if (z < 0.99999f) {
    const float t = std::fabs(std::acos(z)) * 0.5f;
    const float phi = std::atan2(y, x);
    l = std::sin(t) * std::cos(phi);
    m = std::sin(t) * std::sin(phi);
  }
  const int32_t w = rect.right - rect.left, ht = rect.bottom - rect.top;
  light_marker out;
  out.h = static_cast<int16_t>(rect.left + static_cast<int32_t>((l + 1.0f) * 0.5f * static_cast<float>(w - 1)));
  // y points up in light space but down on the screen, so m is subtracted here where l is added
  // above.
  out.v = static_cast<int16_t>(rect.top + static_cast<int32_t>((1.0f - m) * 0.5f * static_cast<float>(ht - 1)));
  out.marker = ShortRect{static_cast<int16_t>(out.v - 5), static_cast<int16_t>(out.h - 5), static_cast<int16_t>(out.v + 6),
                         static_cast<int16_t>(out.h + 6)};
  // Channels above 1.0 saturate at 255 instead of spilling into the neighbouring byte.
  auto c = [](float v) { return static_cast<uint32_t>(std::clamp(round_to_nearest(v * 255.0), 0, 255)); };
  out.colour = c(red) << 16 | c(green) << 8 | c(blue);
  return out;
}

void sphere_point_direction(const ShortRect& rect, int16_t h, int16_t v, float direction[3]) {
  const int32_t w = rect.right - rect.left, ht = rect.bottom - rect.top;
  // Dividing by w - 1 maps the first pixel to -1 and the last to 1, matching the scale in
  // light_indicator. The rectangle must therefore be more than one pixel wide and high.
  float x = static_cast<float>(h - rect.left) * 2.0f / static_cast<float>(w - 1) - 1.0f;
  float y = 1.0f - static_cast<float>(v - rect.top) * 2.0f / static_cast<float>(ht - 1);
  float nz = 0.0f;
  if (x * x + y * y < 1.0f) {
    nz = std::sqrt(1.0f - x * x - y * y);
  } else {
    // Only the length changes, so the light keeps its compass direction: the corner (1, 1) becomes
    // (0.7, 0.7). Without this the root above would get a negative number.
    const float k = kRimRadius / std::sqrt(x * x + y * y);
    x *= k;
    y *= k;
    nz = std::sqrt(1.0f - kRimRadius * kRimRadius);
  }
  // nz is the cosine of the normal's angle, and the light lies at twice that angle. At radius 0.99
  // nz is about 0.141 and the resulting z about -0.96, so a light near the rim shines from behind
  // the picture.
  const float t = std::fabs(std::acos(nz)), phi = std::atan2(y, x);
  direction[0] = std::sin(2.0f * t) * std::cos(phi);
  direction[1] = std::sin(2.0f * t) * std::sin(phi);
  direction[2] = std::cos(2.0f * t);
}

void place_light_indicators() {
  LightSphereState& st = light_sphere_state();
  const CEmap* map = surface_texture_map();
  if (!map) return;
  // Sized by capacity rather than by count, so an index stays valid while lights are added.
  // Entries past light_count may be left over from removed lights, which is why readers also take
  // the count.
  st.indicators.resize(static_cast<size_t>(map->light_capacity));
  for (int16_t i = 0; i < map->light_count; ++i) {
    const SurfaceLight& l = map->lights[i];
    st.indicators[static_cast<size_t>(i)] =
        light_indicator(st.sphere_rect, l.direction_x, l.direction_y, l.direction_z, l.red, l.green, l.blue);
  }
}

void draw_light_sphere() {
  LightSphereState& st = light_sphere_state();
  emap_impasto* map = sphere_map();
  SurfaceTextureSettings& settings = surface_texture_settings();
  if (!map || !st.dialog) return;
  // Markers near the edge reach outside the sphere's rectangle, where the copy below does not
  // paint over their old positions.
  erase_sphere_frame(st.sphere_rect, 7);
  if (settings.sphere_needs_rendering && st.sphere_pixmap) {
    map->render_light_sphere(st.sphere_pixmap, map->table, settings.sphere_display_scale);
    settings.sphere_needs_rendering = 0;
  }
  if (st.sphere_pixmap) {
    // The back colour is white only for the copy and is put back afterwards, so later drawing in
    // the dialog keeps its own.
    RgbColor16 back;
    tbx_get_back_color(&back);
    const RgbColor16 white{0xFFFF, 0xFFFF, 0xFFFF};
    tbx_set_back_color(&white);
    const ShortRect from = (*st.sphere_pixmap)->bounds;
    tbx_copy_pixels(reinterpret_cast<const TbxBitMap*>(*st.sphere_pixmap),
                    reinterpret_cast<TbxBitMap*>(*st.dialog->port.portPixMap), &from, &st.sphere_rect, kTbxDitherCopy,
                    nullptr);
    tbx_set_back_color(&back);
  }
  if (map->light_count <= 0 || !settings.show_indicators) return;
  draw_light_markers(st.indicators, map->light_count, st.selected_light);
}

int16_t light_marker_at(const std::vector<light_marker>& markers, int16_t count, ShortPoint where) {
  // A negative count becomes 0 before the cast, since as a size_t it would turn into a huge
  // number. The smaller of count and vector size then bounds the search.
  const int16_t n = static_cast<int16_t>(std::min<size_t>(static_cast<size_t>(std::max<int16_t>(count, 0)), markers.size()));
  for (int16_t i = 0; i < n; ++i)
    if (tbx_point_in_rect(where, &markers[static_cast<size_t>(i)].marker)) return i;
  return -1;
}

void draw_light_markers(const std::vector<light_marker>& markers, int16_t count, int16_t current) {
  for (int16_t i = 0; i < count && static_cast<size_t>(i) < markers.size(); ++i) {
    const light_marker& m = markers[static_cast<size_t>(i)];
    set_fore_color_packed(m.colour);
    tbx_fill_oval(&m.marker);
    set_fore_color_packed(0);
    const int16_t pen = i == current ? 2 : 1;
    tbx_set_pen_size(pen, pen);
    tbx_frame_oval(&m.marker);
  }
  // The pen belongs to the port, so it goes back to 1 for whatever is drawn next.
  tbx_set_pen_size(1, 1);
}

void redraw_sphere_area() {
  LightSphereState& st = light_sphere_state();
  if (!st.dialog) return;
  tbx_set_current_port(&st.dialog->port);
  // A marker centred on the edge extends 5 pixels past the rectangle, so growing it by 6 covers
  // every marker.
  const ShortRect around = grown(st.sphere_rect, 6);
  tbx_request_redraw_rect(&around);
  erase_sphere_frame(st.sphere_rect, 6);
  invalidate_effect_preview();
}

void refresh_lights() {
  LightSphereState& st = light_sphere_state();
  CEmap* map = surface_texture_map();
  if (!map) return;
  // The map is recomputed before the stale flag is set, so the next draw_light_sphere renders from
  // the new table. The sphere is not rendered here, only marked.
  map->compute_map();
  surface_texture_settings().sphere_needs_rendering = 1;
  place_light_indicators();
  if (st.selected_light >= 0 && st.selected_light < map->light_count) set_light_sliders(map->lights[st.selected_light]);
  if (st.dialog) {
    tbx_set_current_port(&st.dialog->port);
    tbx_request_redraw_rect(&st.swatch_rect);
  }
  redraw_sphere_area();
}

void clear_direction_preset() {
  SurfaceTextureSettings& settings = surface_texture_settings();
  set_direction_button(settings.direction_preset, 0);
  settings.direction_preset = -1;
}

// A hit on a visible marker selects that light and follows the mouse; any other click adds a
// light. With the indicators hidden nothing can be hit, so each click tries to add one.
void click_light_sphere(ShortPoint where) {
  LightSphereState& st = light_sphere_state();
  CEmap* map = surface_texture_map();
  if (!map) return;
  const ShortRect& r = st.sphere_rect;
  int16_t found = -1;
  ShortPoint last = where;
  if (surface_texture_settings().show_indicators) found = light_marker_at(st.indicators, map->light_count, where);
  if (found >= 0) {
    st.selected_light = found;
    const light_marker& ind = st.indicators[static_cast<size_t>(found)];
    // The distance from pointer to marker centre, at most 5 pixels each way, is kept so that the
    // marker does not jump when the drag starts.
    const int16_t dv = static_cast<int16_t>(ind.v - where.v), dh = static_cast<int16_t>(ind.h - where.h);
    ShortPoint at = where;
    int16_t kind = 0;
    wait_for_mouse_change(nullptr, &at, &kind);
    while (kind == 5) {
      // Keeps the pointer 6 pixels inside the rectangle, so that even with the offset of up to 5
      // added the marker's centre stays within it.
      last.h = std::clamp<int16_t>(at.h, static_cast<int16_t>(r.left + 6), static_cast<int16_t>(r.right - 7));
      last.v = std::clamp<int16_t>(at.v, static_cast<int16_t>(r.top + 6), static_cast<int16_t>(r.bottom - 7));
      light_marker& moved = st.indicators[static_cast<size_t>(found)];
      moved.h = static_cast<int16_t>(last.h + dh);
      moved.v = static_cast<int16_t>(last.v + dv);
      moved.marker = ShortRect{static_cast<int16_t>(moved.v - 5), static_cast<int16_t>(moved.h - 5),
                               static_cast<int16_t>(moved.v + 6), static_cast<int16_t>(moved.h + 6)};
      SurfaceLight& l = map->lights[found];
      float d[3];
      sphere_point_direction(r, last.h, last.v, d);
      l.direction_x = d[0];
      l.direction_y = d[1];
      l.direction_z = d[2];
      // The map and sphere are rebuilt at each drag step, so the shading follows the mouse. The
      // sliders and the preview wait for refresh_lights at the end.
      map->compute_map();
      surface_texture_settings().sphere_needs_rendering = 1;
      draw_light_sphere();
      wait_for_mouse_change(nullptr, &at, &kind);
    }
  }
  float d[3];
  sphere_point_direction(r, last.h, last.v, d);
  if (found >= 0) {
    SurfaceLight& l = map->lights[found];
    l.direction_x = d[0];
    l.direction_y = d[1];
    l.direction_z = d[2];
  } else {
    // A full table is left as it was: the click only beeps, and the selection and preset stay.
    if (map->light_count >= map->light_capacity) {
      tbx_beep(1);
      return;
    }
    SurfaceLight l;
    l.word = 0;
    l.brightness = kNewLightBrightness;
    l.concentration = kNewLightConc;
    l.direction_x = d[0];
    l.direction_y = d[1];
    l.direction_z = d[2];
    l.red = l.green = l.blue = 1.0f;
    map->lights[map->light_count] = l;
    // The new light's index is the count before it is raised.
    st.selected_light = map->light_count;
    ++map->light_count;
  }
  clear_direction_preset();
  refresh_lights();
}

bool delete_selected_light() {
  LightSphereState& st = light_sphere_state();
  CEmap* map = surface_texture_map();
  // The last remaining light cannot be deleted, so the selection has a light to fall back on.
  if (!map || map->light_count < 2) return false;
  remove_light(st.selected_light);
  // After a removal the same index names the next light. Only when the last one went does it step
  // back: deleting index 2 of three lights selects index 1.
  if (st.selected_light >= map->light_count) st.selected_light = static_cast<int16_t>(map->light_count - 1);
  refresh_lights();
  return true;
}

void choose_direction_preset(int16_t preset) {
  // Pairs of x and y, starting at the top and going clockwise: 0 is up, 1 upper right, 2 right.
  // With z fixed at 4, the straight presets stand 45 degrees off the view axis and the diagonal
  // ones about 55.
  static const float kCompass[8][2] = {{0, 4}, {4, 4}, {4, 0}, {4, -4}, {0, -4}, {-4, -4}, {-4, 0}, {-4, 4}};
  LightSphereState& st = light_sphere_state();
  CEmap* map = surface_texture_map();
  SurfaceTextureSettings& settings = surface_texture_settings();
  if (!map || preset < 0 || preset > 7 || map->light_count <= 0) return;
  set_direction_button(settings.direction_preset, 0);
  settings.direction_preset = preset;
  set_direction_button(preset, 1);
  invalidate_effect_preview();
  // A copy, because remove_light overwrites this slot. Removing first also frees a place for
  // add_light when the table is full.
  const SurfaceLight kept = map->lights[st.selected_light];
  remove_light(st.selected_light);
  const float direction[3] = {kCompass[preset][0], kCompass[preset][1], 4.0f};
  const float colour[3] = {kept.red, kept.green, kept.blue};
  map->add_light(kept.brightness, direction, colour, kept.concentration);
  st.selected_light = static_cast<int16_t>(map->light_count - 1);
  refresh_lights();
}

void choose_selected_light_colour() {
  LightSphereState& st = light_sphere_state();
  CEmap* map = surface_texture_map();
  if (!map || map->light_count <= 0) return;
  SurfaceLight& l = map->lights[st.selected_light];
  unsigned char prompt[256] = {0};
  get_indexed_pstring(prompt, 1, kColourPrompt);
  auto byte = [](float v) { return static_cast<uint32_t>(static_cast<int32_t>(v * 255.0f)) & 0xFF; };
  const uint32_t start = byte(l.red) << 16 | byte(l.green) << 8 | byte(l.blue);
  uint32_t chosen = start;
  int16_t saved_script = 0;
  const bool switched = force_roman_key_script(&saved_script);
  const bool picked = ask_user_for_color(start, &chosen, prompt, nullptr);
  if (switched) restore_key_script(saved_script);
  // Done before the test for a cancelled choice, so the ring is drawn again either way.
  if (st.dialog) draw_default_button_ring(st.dialog);
  if (!picked) return;
  l.red = static_cast<float>(chosen >> 16 & 0xFF) / 255.0f;
  l.green = static_cast<float>(chosen >> 8 & 0xFF) / 255.0f;
  l.blue = static_cast<float>(chosen & 0xFF) / 255.0f;
  clear_direction_preset();
  refresh_lights();
}

void take_main_colour(PackedRgb colour) {
  LightSphereState& st = light_sphere_state();
  CEmap* map = surface_texture_map();
  if (!map || map->light_count <= 0) return;
  SurfaceLight& l = map->lights[st.selected_light];
  l.red = static_cast<float>(colour >> 16 & 0xFF) / 255.0f;
  l.green = static_cast<float>(colour >> 8 & 0xFF) / 255.0f;
  l.blue = static_cast<float>(colour & 0xFF) / 255.0f;
  refresh_lights();
}
