/*
 * Lights a picture with a list of lamps, each a cone of coloured light over the image plane, on
 * top of an ambient level. apply_lighting picks the target, shows the dialog unless it runs
 * silently, takes an undo checkpoint and calls render_lighting. That places the lamps in the
 * rectangle, prepares their terms and sends the pixels through light_row one row at a time. The
 * lamps live in the shared lighting_settings list, which also holds their working values, so two
 * renderings must not overlap. After a run that reached the dialog or the rendering, the list is
 * emptied.
 */
#include "effects/lighting/apply_lighting.h"

#include <cmath>
#include <new>
#include <vector>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/progress_stack.h"
#include "app/text/string_lists.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/focus/focus_target.h"
#include "effects/lighting/lighting_dialog.h"
#include "PicDB/picture_database.h"
#include "scripts/session_script.h"

namespace {

constexpr int16_t kMessageList = 1;
constexpr int16_t kLightingProgressTitle = 176;
constexpr float kByteScale = 0.003921569f;  // 1/255

uint8_t lit_channel(float value) {
  // Written so that a value that is not a number also gives 0: no light, and no undefined
  // conversion.
  if (!(value >= 0.0f)) return 0;
  // Tested before the conversion, because casting a float too large for the integer type is
  // undefined.
  if (value > 255.0f) return 255;
  return static_cast<uint8_t>(static_cast<int32_t>(value + 0.5f));
}

}  // namespace

LightingSettings& lighting_settings() {
  static LightingSettings settings;
  return settings;
}

// With no lamps these values dim the picture to 30 percent: a channel of 200 becomes 60.
void init_lighting_settings() {
  free_all_lights();
  LightingSettings& s = lighting_settings();
  s.exposure = 1.0f;
  s.ambient_red = s.ambient_green = s.ambient_blue = 0.3f;
}

LightSource* add_light(float x, float y, float dist, float vx, float vy, float vz, float spread, float brightness,
                       uint32_t color) {
  auto* light = new (std::nothrow) LightSource;
  if (!light) return nullptr;
  float length = std::sqrt(vx * vx + vy * vy + vz * vz);
  // A zero direction is kept as zero instead of being divided by zero. Any other is scaled to unit
  // length, which light_row needs for its cosines.
  if (length == 0.0f) length = 1.0f;
  light->x = x;
  light->y = y;
  light->dist = dist;
  light->vx = vx / length;
  light->vy = vy / length;
  light->vz = vz / length;
  light->spread = spread;
  light->brightness = brightness;
  light->color = color;
  list_prepend(lighting_settings().lights, light->link);
  return light;
}

// Adds at the end, where add_light adds at the front, so lamps appended one after another keep
// their order. The caller fills in the fields and must expect null when memory runs out.
LightSource* append_light() {
  auto* light = new (std::nothrow) LightSource;
  if (light) list_append(lighting_settings().lights, light->link);
  return light;
}

void remove_light(LightSource* light) {
  if (!light) return;
  list_unlink(light->link);
  delete light;
}

// Takes the first lamp each time round, so no pointer to a freed node is followed.
void free_all_lights() {
  ListHead& head = lighting_settings().lights;
  while (!list_head_empty(head)) remove_light(LightSource::from_link(head.next));
}

int16_t light_count() {
  int16_t n = 0;
  const ListHead& head = lighting_settings().lights;
  // The null test lets a list head whose next is not set yet count as empty.
  for (const ListNode* at = head.next; at && at != &head; at = at->next) ++n;
  return n;
}

// Positions are fractions of the rectangle, and the distance is a fraction of its width even when
// it is taller than wide. In a rectangle from 100 to 300 across, an x of 0.25 gives px 150 and a
// dist of 0.5 gives D 100.
void place_light_in_rect(LightSource* light, const ShortRect& rect) {
  light->px = static_cast<float>(rect.left) + static_cast<float>(rect.right - rect.left) * light->x;
  light->py = static_cast<float>(rect.top) + static_cast<float>(rect.bottom - rect.top) * light->y;
  light->D = static_cast<float>(rect.right - rect.left) * light->dist;
}

// The lamp hangs at distance D from its aim point (px, py) along its direction, at (tx, ty) and
// height Z. place_light_in_rect has to run first to set px, py and D.
void prepare_light_terms(LightSource* l) {
  l->tx = l->px + l->D * l->vx;
  l->ty = l->py + l->D * l->vy;
  l->Z = l->D * l->vz;
  l->cos_spread = std::cos(l->spread);
  l->Z2 = l->Z * l->Z;
  l->vzZ = l->vz * l->Z;
  // Scales the weight in light_row to exactly 1 at the aim point: there the distance is D and the
  // cosine 1, so Z / D³ times (1 - cos_spread) times K cancels out.
  l->K = l->D * l->D / (l->Z / l->D) / (1.0f - l->cos_spread);
  l->cr = l->brightness * static_cast<float>(l->color >> 16 & 0xFF) * kByteScale;
  l->cg = l->brightness * static_cast<float>(l->color >> 8 & 0xFF) * kByteScale;
  l->cb = l->brightness * static_cast<float>(l->color & 0xFF) * kByteScale;
}

// Sums the ambient light and the lamps for each pixel, then multiplies the pixel by the sum and
// the exposure. y and left must be in the same coordinates as the rectangle the lamps were placed
// in.
void light_row(uint32_t* row, int32_t count, float y, float left) {
  LightingSettings& s = lighting_settings();
  ListHead& head = s.lights;
  for (ListNode* at = head.next; at != &head; at = at->next) {
    LightSource* l = LightSource::from_link(at);
    l->dy = l->ty - y;
    l->dyz2 = l->dy * l->dy + l->Z2;
    // Minus the dot product of the lamp's direction with the vector from the row's first pixel to
    // the lamp. Dividing it by the distance later gives the cosine of the angle off the cone's
    // axis.
    l->axis = -((l->tx - left) * l->vx + l->dy * l->vy + l->vzZ);
    l->dx = l->tx - left;
  }
  for (int32_t i = 0; i < count; ++i) {
    float r = s.ambient_red, g = s.ambient_green, b = s.ambient_blue;
    for (ListNode* at = head.next; at != &head; at = at->next) {
      LightSource* l = LightSource::from_link(at);
      const float d2 = l->dx * l->dx + l->dyz2;
      // The pixel coincides with the lamp, so the distance cannot be divided by; it gets the
      // lamp's full colour.
      if (d2 <= 0.0f) {
        r += l->cr;
        g += l->cg;
        b += l->cb;
      } else {
        const float inv = 1.0f / std::sqrt(d2);
        const float c = -l->axis * inv;
        if (c >= l->cos_spread) {
          // Falls off with the square of the distance and the slant of the light (Z over
          // distance), and fades to 0 at the cone's edge, so the cone has no hard border.
          const float w = inv * inv * inv * l->Z * (c - l->cos_spread) * l->K;
          // A lamp with no height, no distance or no cone (only from a script record or a stored
          // set) has no weight: it lights nothing rather than spoiling the pixel's other light.
          if (!std::isnan(w)) {
            r += w * l->cr;
            g += w * l->cg;
            b += w * l->cb;
          }
        }
      }
      // One pixel to the right shortens dx by 1 and the dot product by vx, so both are updated by
      // adding instead of being computed anew. This must also happen for pixels outside the cone.
      l->dx -= 1.0f;
      l->axis += l->vx;
    }
    const uint32_t p = row[i];
    const auto red = lit_channel(r * static_cast<float>(p >> 16 & 0xFF) * s.exposure);
    const auto green = lit_channel(g * static_cast<float>(p >> 8 & 0xFF) * s.exposure);
    const auto blue = lit_channel(b * static_cast<float>(p & 0xFF) * s.exposure);
    // The top byte passes through unchanged; only the three colour channels are lit.
    row[i] = (p & 0xFF000000u) | uint32_t{red} << 16 | uint32_t{green} << 8 | blue;
  }
}

void render_lighting(picture* target, const ShortRect& rect, uint8_t use_mask) {
  const int32_t w = rect.right - rect.left;
  IPictureDatabase* db = target ? target->plane_database(plane_colour) : nullptr;
  if (!db || rect.top >= rect.bottom || w < 1) return;
  std::vector<uint32_t> row, unlit;
  try {
    row.assign(static_cast<size_t>(w), 0);
    if (use_mask) unlit.assign(static_cast<size_t>(w), 0);
  } catch (const std::bad_alloc&) {
    // Without memory for the rows nothing has been drawn and no progress display opened.
    return;
  }
  ListHead& head = lighting_settings().lights;
  for (ListNode* at = head.next; at != &head; at = at->next) {
    place_light_in_rect(LightSource::from_link(at), rect);
    prepare_light_terms(LightSource::from_link(at));
  }
  unsigned char title[256] = {};
  get_indexed_pstring(title, kMessageList, kLightingProgressTitle);
  begin_progress(title);
  clear_user_abort();
  const float step = 1.0f / static_cast<float>(rect.bottom - rect.top);
  float done = 0.0f;
  for (int16_t y = rect.top; y < rect.bottom; ++y) {
    db->pb_get(y, rect.left, static_cast<int16_t>(w), row.data());
    // Keeps the row as it was before lighting, for the merge by mask. The sizes match, so this
    // copy needs no new memory outside the try block.
    if (use_mask) unlit = row;
    light_row(row.data(), w, static_cast<float>(y), static_cast<float>(rect.left));
    if (use_mask) merge_row_by_mask(target, y, rect.left, static_cast<int16_t>(w), row.data(), unlit.data(), false);
    db->pb_put(y, rect.left, static_cast<int16_t>(w), row.data());
    done += step;
    // Stopping leaves the rows above already lit; apply_lighting then undoes the whole operation.
    if (set_progress_fraction(done, true)) break;
  }
  end_progress();
}

void record_apply_lighting() {
  const LightingSettings& s = lighting_settings();
  const int16_t n = light_count();
  // The length is 26 bytes for the 8-byte header, four floats and the count, plus 36 for each
  // lamp's eight floats and colour: two lamps make 98. It must change along with the fields
  // written below.
  const ScriptRecordHeader h{kApplyLightingOpcode, 0, 26 + 36 * n};
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
  const float globals[4] = {s.exposure, s.ambient_red, s.ambient_green, s.ambient_blue};
  record_to_all_sessions(globals, sizeof globals, kScriptFloats);
  record_to_all_sessions(&n, sizeof n, kScriptWords);
  const ListHead& head = s.lights;
  for (const ListNode* at = head.next; at != &head; at = at->next) {
    // Holds only while link is at the very start of LightSource.
    const auto* l = reinterpret_cast<const LightSource*>(at);
    const float fields[8] = {l->x, l->y, l->dist, l->vx, l->vy, l->vz, l->spread, l->brightness};
    record_to_all_sessions(fields, sizeof fields, kScriptFloats);
    record_to_all_sessions(&l->color, sizeof l->color, kScriptLongs);
  }
}

void apply_lighting(uint8_t silent) {
  FocusTarget t;
  if (!current_canvas) return;
  if (!choose_focus_target(silent != 0, &t)) return;
  const uint8_t use_mask = t.plain ? 0 : 1;
  // A silent run skips the dialog and uses the lamps already in the list.
  if (silent || run_lighting_dialog(t.target, t.area, use_mask)) {
    clear_user_abort();
    t.watch = TileLossWatch();
    if (t.on_layer)
      checkpoint_current_layer(t.owner, &t.area, kApplyLightingOpcode);
    else
      checkpoint_canvas_pixels(t.owner, t.area, kApplyLightingOpcode);
    render_lighting(t.target, t.area, use_mask);
    if (check_user_abort()) {
      undo_last_operation(true);
      clear_user_abort();
    } else {
      finish_focus_run(t, false, record_apply_lighting);
    }
  }
  // Comes last because record_apply_lighting, handed over above, reads the lamps from this list.
  free_all_lights();
}
