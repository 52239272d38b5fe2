// Effects > Surface Control > Distress: the target becomes a grainy black-and-white print with
// soft edges. Its luminance is optionally pushed away from its blur (edge emphasis), smoothed,
// roughened by the paper grain or the clone source's luminance, and cut at a threshold with
// each pixel's coverage of the part above it. The script command is "distress" (opcode 305).
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "effects/distress/DistressSettings.h"

class picture;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kDistressOpcode = 305;
constexpr int16_t kDistressDialog = 532;
constexpr int16_t kDistressSourceMenu = 530;
constexpr int32_t kDistressRecordLength = 30;

DistressSettings& distress_settings();

// The menu row's entry: the dialog, then the effect with undo and its record.
void distress_command();
// From a script no dialog is shown and a layer is made plain pixels without asking.
void run_distress(bool from_script);
// The pixel routine over the rectangle of the target (its own coordinates); the preview's
// output goes to the dialog's preview instead of the target. False when its planes or rows
// cannot be had (alert 11 shown) or the user stopped it. A preview composes only the shown part
// of the rectangle when one is given.
bool distress_effect(picture* target, const ShortRect& rect, bool use_mask, bool preview,
                     const ShortRect* shown = nullptr);
// The dialog's preview: the effect over the area shown grown by the reach of its stages, the
// shown part composed into the preview.
void render_distress_preview(bool use_mask);
// The dialog over the rectangle of the target; true on OK with the settings it shows.
bool distress_dialog(picture* target, const ShortRect& rect, bool use_mask);
void record_distress();
void dispose_distress_sliders();

bool distress_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
