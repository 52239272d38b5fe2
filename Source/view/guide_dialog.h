// The guide dialog, opened by a double click on a guide's marker: the guide's position in the
// document's ruler unit, its colour (optionally given to every guide), its lock, and a button
// that deletes every guide of the document. Nothing changes until OK or a confirmed delete.
#pragma once

#include <cstdint>

#include "tbx_dialog.h"

struct Guide;

constexpr int16_t kGuideDialog = 142;
// Its items.
constexpr int16_t kGuideDialogOk = 1;
constexpr int16_t kGuideDialogCancel = 2;
constexpr int16_t kGuideDirectionLabel = 3;
constexpr int16_t kGuidePositionField = 4;
constexpr int16_t kGuideUnitLabel = 5;
constexpr int16_t kGuideSwatch = 6;
constexpr int16_t kGuideLockedBox = 7;
constexpr int16_t kGuideColourAllBox = 8;
constexpr int16_t kGuideDeleteAllButton = 9;
// The texts: the direction labels and the colour picker's prompt in the message list, the unit
// names by unit code in their own list; the alert that confirms deleting every guide.
constexpr int16_t kGuideMessages = 1;
constexpr int16_t kVerticalGuideLabel = 493;
constexpr int16_t kHorizontalGuideLabel = 494;
constexpr int16_t kGuideColourPrompt = 495;
constexpr int16_t kRulerUnitNames = 1953;
constexpr int16_t kDeleteAllGuidesAlert = 1143;

// Runs the dialog for a guide of the current document; nothing without its template.
void guide_dialog(Guide* guide, bool vertical);
// Item 6's drawing: the colour the dialog would give the guide, framed.
void draw_guide_swatch(TbxDialogPtr dialog, int16_t item);
// Whether OK last gave the colour to every guide; the next dialog starts from it.
uint8_t& guide_colour_to_all();
