// Which registered brush plug-in paints the current variant. A plug-in stays locked while it
// serves the current variant and is unlocked as soon as another variant becomes current, so at
// most one brush plug-in holds a lock from here at any time. Variants store plug-ins by name;
// identifiers are handed out at registration and differ from run to run.
#pragma once

#include <cstdint>

#include "plugins/plugin_selectors.h"

struct BrushVariantRecord;
struct PluginEntry;

// Brush plug-in flags, as registered.
constexpr uint32_t kBrushPluginServesMethod = 0x1;
constexpr uint32_t kBrushPluginServesStrokeType = 0x2;
constexpr uint32_t kBrushPluginHasOptions = 0x4;
constexpr uint32_t kBrushPluginKeepsSettings = 0x8;

// Variant flags (the pen-control flags word).
constexpr uint32_t kVariantCarriesBrushPluginData = 0x100;
constexpr uint32_t kVariantCarriesLayerPluginData = 0x200;

// The first method and the first stroke type that name a plug-in.
constexpr int16_t kFirstPluginMethod = 100;
constexpr int16_t kFirstPluginStrokeType = 10;

// Settings strings of this length or more are neither stored nor handed over.
constexpr int32_t kBrushPluginDataLimit = 45;
// The host's words come first in every message; the selector's data follows them.
constexpr int32_t kPluginMessageHeadBytes = static_cast<int32_t>(sizeof(PluginMessage));
constexpr int32_t kPackMessageBytes = kPluginMessageHeadBytes + 52;
constexpr int32_t kUnpackMessageBytes = kPluginMessageHeadBytes + 48;

// The plug-in that serves the current variant, or null. Only the two selections change it.
extern PluginEntry* current_brush_plugin;

bool plugin_brush_active();
// The program reads the remembered variant before it starts the plug-ins: until they are started,
// a variant's plug-in is not looked for (not being registered yet does not make it missing).
void set_brush_plugins_awaited(bool awaited);
bool brush_plugins_awaited();
bool current_brush_plugin_has_options();
bool show_brush_plugin_options();
// Names are length-prefixed.
bool brush_plugin_exists(const unsigned char* name);
void select_brush_plugin();
// At the end of the run: the plug-in of the current variant is unlocked, so that it gives back
// what its Lock took before the host shuts it down.
void release_brush_plugin();
bool select_brush_plugin_by_name(const unsigned char* name);
bool assign_brush_plugin_id(const unsigned char* name, BrushVariantRecord& variant);
void pack_brush_plugin_data(BrushVariantRecord& variant);
void unpack_brush_plugin_data(const BrushVariantRecord& variant);
