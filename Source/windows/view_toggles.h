// Small operations the document views offer to the menus, tools and session scripts: the
// impasto display, tracing paper and full-screen switches, the painting cursor, the selection
// tools' modes, an edit area's content rectangle, the handle hit test of rectangles, a port guard
// and the session commands "view_mask" and "delay".
#pragma once

#include <cstdint>

#include "document/tree/FixedPoint.h"
#include "ShortPoint.h"
#include "ShortRect.h"

class BrslEditArea;
class canvas;
struct ScriptRecordHeader;
struct ScriptSession;
struct TbxCGrafPort;

// The front document's impasto lighting shown or hidden (its surface map made first when it has
// none); false without a document or when the map cannot be made.
bool toggle_impasto_display();
// The document window's impasto button and the menus show the canvas's impasto switch as it
// now stands; for every change of the switch, also those made without the toggle.
void show_impasto_switch(canvas* c);
// Tracing paper on or off; unless forced, only when it is available for the front canvas. The
// grid overlay goes when tracing paper comes on; every document is repainted.
void toggle_tracing_paper(bool force);
// The tracing paper's opacity (0 to 1), kept in the preferences too.
void set_tracing_paper_opacity(float opacity);
// With a front document: its window leaves full-screen mode when in it, else enters it.
void toggle_screen_mode();
// The painting cursor of the preferences: cursor 155 while its switch is set, else the cursor of
// the kind (0 to 8; another kind is stored back as 0).
void set_brush_cursor_from_prefs();
// The cursor of the enhanced brush ghost.
constexpr int16_t kEnhancedGhostCursor = 155;

// "Selection Mode" (control 293), 0 to 2, 2 at start; the magic wand's own mode beside it.
constexpr int16_t kSelectionModeControl = 293;
void set_selection_mode(int16_t mode);
int16_t selection_mode();
void set_magic_wand_mode(int16_t mode);
int16_t magic_wand_mode();

// The view rectangle, less the ruler bands when the canvas shows rulers.
ShortRect& edit_area_content_rect(BrslEditArea* area, ShortRect& out);
// The window point the view centres the image on: the middle of the content rectangle as the
// scroll space counts it, so that the image is laid out, scrolled and fitted in the room beside
// the rulers.
FixedPoint edit_area_content_centre(BrslEditArea* area);

// A window point near a document rectangle's handles: tolerance in screen pixels.
struct HandleHitQuery {
  BrslEditArea* area = nullptr;
  ShortPoint point{};
  ShortRect rect{};  // document pixels
  int16_t tolerance = 0;
};
// 0 outside, 9 inside, else the handle clockwise from the top-left corner: 1 top-left, 2 top,
// 3 top-right, 4 right, 5 bottom-right, 6 bottom, 7 bottom-left, 8 left.
int16_t hit_test_rect_handles(const HandleHitQuery& query);
// The crop rectangle's handle under a window point, the margin in screen pixels (codes above).
int16_t crop_rect_hit_test(BrslEditArea* area, ShortPoint window_point, const ShortRect& rect, int16_t margin);
enum RectHandlePart : int16_t {
  kCropOutside = 0,
  kCropTopLeft = 1,
  kCropTop = 2,
  kCropTopRight = 3,
  kCropRight = 4,
  kCropBottomRight = 5,
  kCropBottom = 6,
  kCropBottomLeft = 7,
  kCropLeft = 8,
  kCropInside = 9,
};

// A port guard: the current port when it was made, made current again at its end.
struct SavedPortGuard {
  TbxCGrafPort* port = nullptr;
};
SavedPortGuard save_current_port();
void restore_saved_port(const SavedPortGuard& guard);

// Session records of these commands.
constexpr int16_t kViewMaskOpcode = 219;
constexpr int16_t kDelaySetting = 51;
constexpr int16_t kImpastoCondition = 10;
constexpr int16_t kTracingPaperCondition = 11;
constexpr int16_t kTracingPaperShownCondition = 86;
constexpr int16_t kGridShownCondition = 93;
constexpr int16_t kGridMenuCondition = 94;
constexpr int16_t kTracingPaperUpdateControl = 474;
constexpr int16_t kPaletteUpdateControl = 471;
bool view_mask_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool delay_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
// Both handlers registered with the script engine; false when a registration failed.
bool register_view_session_commands();
// Records the "delay" setting with the seconds ("MenuOther|Insert_Script_Delay" records 5).
void insert_script_delay(int16_t seconds);

// The painting tools' name for the cursor of the preferences; one routine.
inline constexpr auto& set_brush_cursor = set_brush_cursor_from_prefs;
