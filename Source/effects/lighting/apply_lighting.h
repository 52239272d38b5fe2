// Apply Lighting: coloured spotlights shone onto the flat picture. Every pixel of the current
// layer, or of the canvas, is multiplied per channel by the ambient light plus each light's
// contribution (Lambert's cosine, the inverse square and a cone that fades to its edge), and by
// the exposure. The lights live for one run; the settings for the program's run.
#pragma once

#include <cstdint>

#include "document/tree/ListNode.h"
#include "ShortRect.h"

class picture;

constexpr int16_t kApplyLightingOpcode = 62;

struct LightSource {
  ListNode link;  // first: the list walks by it
  // Stored: the aimed point as fractions of the area, the lamp's distance in area widths, the
  // unit vector toward the lamp (vz above the picture), the cone's half-angle, the intensity and
  // the colour 0x00RRGGBB.
  float x = 0.5f, y = 0.5f, dist = 2.0f;
  float vx = 1.0f, vy = 0.0f, vz = 0.0f;
  float spread = 1.5707964f, brightness = 1.0f;
  uint32_t color = 0xFFFFFFFF;
  // Worked out before every use.
  float px = 0, py = 0, D = 0, tx = 0, ty = 0, Z = 0, cos_spread = 0, Z2 = 0, vzZ = 0, K = 0;
  float cr = 0, cg = 0, cb = 0;
  float dx = 0, dy = 0, dyz2 = 0, axis = 0;

  static LightSource* from_link(ListNode* node) { return reinterpret_cast<LightSource*>(node); }
};

struct LightingSettings {
  float exposure = 1.0f;
  float ambient_red = 0.3f, ambient_green = 0.3f, ambient_blue = 0.3f;
  ListHead lights;  // of LightSource, in list order
  LightingSettings() { list_head_init(lights); }
  LightingSettings(const LightingSettings&) = delete;
  LightingSettings& operator=(const LightingSettings&) = delete;
};
LightingSettings& lighting_settings();

// Empties the light list and puts the initial exposure and ambient values back.
void init_lighting_settings();
// A new first light; its direction is normalised. Nothing when memory is short.
LightSource* add_light(float x, float y, float dist, float vx, float vy, float vz, float spread, float brightness,
                       uint32_t color);
// A new last light, its fields as given (playback); null when memory is short.
LightSource* append_light();
void remove_light(LightSource* light);
void free_all_lights();
int16_t light_count();

void place_light_in_rect(LightSource* light, const ShortRect& rect);
void prepare_light_terms(LightSource* light);
// One row of pixels lit in place: the row terms set for row y with the row's first column left.
void light_row(uint32_t* row, int32_t count, float y, float left);

// The rectangle of the target's colour plane lit in place, merged through the selection when
// the area is not a plain rectangle; the progress may be stopped.
void render_lighting(picture* target, const ShortRect& rect, uint8_t use_mask);
void apply_lighting(uint8_t silent);
void record_apply_lighting();
