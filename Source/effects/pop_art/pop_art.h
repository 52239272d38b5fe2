// Effects > Esoterica > Pop Art Fill: the area turned into a two-colour halftone. A tone from the
// chosen source plus a value of a tiled dot texture, stretched by the contrast about a fixed
// middle, picks the first colour, the second or a blend of them. Undoable, recorded as "pop_art"
// (opcode 275); the dialog previews it live.
#pragma once

#include <cstdint>
#include <vector>

#include "ShortRect.h"
#include "tbx_dialog.h"

class picture;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kPopArtOpcode = 275;
constexpr int16_t kPopArtDialog = 153;
constexpr int16_t kPopArtMenu = 525;
constexpr int32_t kPopArtRecordLength = 36;
constexpr uint32_t kPopArtTextureType = 0x4B575047;  // 'KWPG'
constexpr int16_t kPopArtTextureId = 1;

// The tone sources as the dialog's menu numbers them; 4 is its separator, 5 and up channel n - 4.
enum : int16_t { kPopArtOwnPixels = 1, kPopArtGradient = 2, kPopArtCloneSource = 3, kPopArtChannelSource = 4,
                 kPopArtFirstChannel = 5 };

struct PopArtParams {
  int16_t using_source = kPopArtOwnPixels;
  int32_t scale = 0x10000;  // 16.16, 0.25 to 2.0, of the texture
  uint32_t first_colour = 0x000000;
  uint32_t second_colour = 0xFFFFFFFF;  // the low 24 bits are used
  bool inverted = false;
  double contrast = 3.0;  // 0 to 4
};
// The whole run of the program; the dialog changes them and puts them back on Cancel.
PopArtParams& pop_art_params();

// The texture tiled along each row: byte j of row r is texel (r, j mod width).
struct PopArtPattern {
  std::vector<uint8_t> block;
  int16_t width = 0, height = 0, stride = 0;
};
PopArtPattern& pop_art_pattern();

// The colour (low 24 bits) of a tone t and a texel for the 16.16 contrast factor k.
uint32_t pop_art_colour(int32_t tone, uint8_t texel, int32_t k, uint32_t first, uint32_t second);
// The contrast factor: trunc(contrast^2 x 65536 + 0.5).
int32_t pop_art_contrast_factor(double contrast);

void pop_art_menu_action(uint8_t flag);
void run_pop_art_fill(bool from_script);
// Builds the pattern from the texture resource, scaled and inverted by the settings; failures are
// told by an alert, once in a run of the command however often its preview prepares it (the
// previous pattern then stays, except after a failed block).
void prepare_pop_art_pattern();
// False after message 11, without a pattern, or when the user stopped it (abort flag set, the
// rows undone).
bool render_pop_art(picture* target, const ShortRect& rect, int16_t using_source, bool merge, bool preview);

// The dialog (OK true).
bool pop_art_dialog(picture* target, const ShortRect& rect);
void draw_pop_art_dialog_item(TbxDialogPtr dialog, int16_t item);
int pop_art_slider_moved();
// What the command's preview reads: whether the area blends back by the selection.
bool& pop_art_merge();

bool pop_art_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
