// Effects > Surface Control > Express Texture: the target becomes a grey rendering in which a
// texture (the paper grain, the image's own luminance, the clone source's luminance or a
// channel) shows through the image's luminance, cut at a threshold and stretched around middle
// grey. With a mask or the transparency selected in the channel list, that 8-bit value is
// rendered instead of the colour. The script command is "express_texture" (opcode 149).
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "effects/express_texture/ExpressTextureSettings.h"
#include "tbx_dialog.h"

class picture;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kExpressTextureOpcode = 149;
constexpr int16_t kExpressTextureDialog = 22;
constexpr int16_t kExpressTextureSourceMenu = 95;
constexpr int16_t kExpressTextureScriptMenu = 123;
constexpr int32_t kExpressTextureRecordLength = 46;
constexpr int16_t kExpressPaperGrain = 1, kExpressLuminance = 2, kExpressCloneLuminance = 3, kExpressNoSource = 4;

ExpressTextureSettings& express_texture_settings();

// The grey level the rule gives a value v with texture byte s under the rendering's constants.
struct ExpressTextureRule {
  int16_t t1 = 0;
  int32_t f2 = 0, k = 0;  // 16.16
  ExpressTextureRule(double thresh1, double thresh2, double contrast);
  uint8_t grey(int32_t v, int32_t s) const;
};

// From a script no dialog is shown and a layer is made plain pixels without asking.
void run_express_texture(int16_t from_script);
// Renders the area (the target's own coordinates) with the given settings; with preview the
// rows go into the dialog's preview instead of the target.
void express_texture_rows(picture* target, const ShortRect& area, int16_t using_source, double thresh1, double thresh2,
                          double contrast, bool use_selection_mask, bool preview);
// The dialog over the area of the target; true on OK with the settings it shows.
bool express_texture_dialog(picture* target, const ShortRect& area);
void express_texture_draw_item(TbxDialogPtr dialog, int16_t item);
int express_texture_slider_changed();
void record_express_texture();
bool express_texture_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
