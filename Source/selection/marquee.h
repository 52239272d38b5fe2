// Whether a document shows the marching-ants marquee around its selection, and the session
// commands that show and hide it.
#pragma once

#include <cstdint>
#include <string>

class BrslEditArea;
class canvas;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kMarqueeOpcode = 29;
constexpr int16_t kMarqueeCondition = 19;
constexpr int16_t kMarqueeShowSubCode = 0;
constexpr int16_t kMarqueeHideSubCode = 1;

// Switches the marquee of the canvas's window on or off. The first showing traces the outline
// of the whole mask; hiding repaints the area the ants were drawn in. The Show/Hide Marquee item
// follows; with the selection adjuster current the frisket outlines come and go with the ants.
void show_marquee(canvas* c, bool on);
// show_marquee for the edit area's canvas, recorded as "show_marquee" or "hide_marquee".
void set_marquee_visible_recorded(BrslEditArea* area, bool on);
// The Show/Hide Marquee item's text: "Hide Marquee" while the front document shows its marquee
// or when no document is open.
void marquee_menu_text(std::wstring& text);
// "show_marquee" / "hide_marquee" (opcode 29).
bool marquee_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
// The canvas's marquee hidden and its traced outline forgotten, before the segment pool's blocks
// go with the rest of the document's selection.
void clear_marquee_switch(canvas* c);
