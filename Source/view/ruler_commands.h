// The commands of the rulers and guides: showing them, snapping to ruler ticks and to guides, the
// names of the show/hide menu items by the current state, and the ruler options dialog in which
// the ruler unit is chosen. They act on the current document.
#pragma once

#include <cstdint>
#include <string>

class canvas;

// Menu conditions these commands report.
constexpr int16_t kHasRulersCondition = 87;
constexpr int16_t kSnapToTicksCondition = 88;
constexpr int16_t kRulersShownCondition = 89;
constexpr int16_t kHasGuidesCondition = 90;
constexpr int16_t kSnapToGuidesCondition = 91;
constexpr int16_t kGuidesShownCondition = 92;

// The ruler options: OK, Cancel and the unit pop-up, whose menu lists the units in code order.
constexpr int16_t kRulerOptionsDialog = 149;
constexpr int16_t kRulerOptionsUnitItem = 3;
constexpr int16_t kRulerUnitMenu = 180;

// The front document window's rulers shown or hidden; the image moves to make room.
void toggle_rulers();
void toggle_snap_to_ruler_ticks();
void toggle_guides(canvas* document);
void toggle_snap_to_guides(canvas* document);
// "Hide Rulers" while the current document shows its rulers, else "Show Rulers"; likewise for
// the guides.
void rulers_menu_text(std::wstring& text);
void guides_menu_text(std::wstring& text);
// Chooses the current document's ruler unit; the rulers follow every choice at once, Cancel
// puts the unit it opened with back.
void ruler_options_dialog();
