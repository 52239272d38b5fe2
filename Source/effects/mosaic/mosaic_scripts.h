// The mosaic's session-script commands: every mosaic operation leaves a record so that a session
// can be played back, and a script can build or change a mosaic. The record writers go to every
// recording session; the handlers parse, print, play back and describe the records.
#pragma once

#include <cstdint>

#include "document/tree/ListNode.h"

class canvas;
struct ScriptRecordHeader;
struct MosaicTile;
struct ScriptSession;

constexpr int16_t kLayTilesOpcode = 157;
constexpr int16_t kEraseTilesOpcode = 158;
constexpr int16_t kColorTilesOpcode = 159;
constexpr int16_t kInitMosaicOpcode = 160;
constexpr int16_t kGroutColorChangeOpcode = 161;
constexpr int16_t kResetMosaicOpcode = 222;
constexpr int16_t kRerenderMosaicOpcode = 223;
constexpr int16_t kRenderTilesIntoMaskOpcode = 224;
constexpr int16_t kRespectEdgeOpcode = 225;
constexpr int16_t kAllocFdOpcode = 226;

// tiles: a new-tile list (NewTileNode).
void record_lay_tiles(const ListHead& tiles);
// From the tile entries, or the recolour entries, of the current canvas's newest undo record.
void record_erase_tiles();
void record_color_tiles();
void record_init_mosaic();
void record_grout_color_change();
void record_reset_mosaic();
void record_rerender_mosaic();
void record_render_tiles_into_mask();
void record_respect_edge(int16_t value);
void record_alloc_fd();

bool lay_tiles_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool erase_tiles_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool color_tiles_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool init_mosaic_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool grout_color_change_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool reset_mosaic_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool rerender_mosaic_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool render_tiles_into_mask_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool respect_edge_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool alloc_fd_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

// Shared by the dialog's actions and the playback of their records.
void erase_mosaic_tile(MosaicTile* tile, bool* undo_begun);
void recolour_mosaic_tile(MosaicTile* tile, uint32_t colour, bool* undo_begun);
// Every tile removed in one step and the canvas filled with grout; a fill whose rows the tile
// engine could not write is taken back whole with the memory message and false comes back.
bool reset_mosaic(bool keep_top_bytes);
// A change whose rows the tile engine could not paint is taken back whole with the memory message,
// unrecorded: false then.
bool change_grout_colour(uint32_t colour);
// The whole canvas repainted from its tiles, the document marked changed and the repaint
// recorded; a repaint whose rows the tile engine could not all paint puts the pixels back as they
// were, shows the memory message and records nothing: false then.
bool rerender_mosaic(canvas* c);
void set_respect_edge(bool on);
