// The surface texture's two session commands: new_apply_surface_texture, which carries every
// setting and every light and is the one recorded, and the older apply_surface_texture, which is
// still read and played back.
#pragma once

#include <cstdint>

struct ScriptSession;
struct ScriptRecordHeader;

constexpr int16_t kApplySurfaceTextureOpcode = 16;
constexpr int16_t kNewApplySurfaceTextureOpcode = 156;
constexpr int16_t kOldSurfaceTextureRecordLength = 16;
// String list 24 and menu 111: the parameter labels and the relief-source menu.
constexpr int16_t kReliefSourceMenu = 111;

// The record's length for a light count: the current layout, and the older one without refl,
// soften and inv; both computed in 16 bits as the stored header holds them.
int16_t surface_texture_record_length(int16_t lights);
int16_t old_surface_texture_record_length(int16_t lights);

// A new_apply_surface_texture record of the current settings and lights to every recording
// session.
void record_surface_texture();

bool new_apply_surface_texture_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header,
                                              void* argument);
bool apply_surface_texture_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header,
                                          void* argument);
