// The shape tools' presses on a text layer that lies on a curve: the remove-point tool deletes
// an anchor, the add-point tool adds and drags one, the direct selection drags a handle or the
// whole curve.
#pragma once

#include "tools/DocMousePoint.h"

enum class TextCurvePress { kRemoveAnchor, kAddAnchor, kDragHandle };

// True when the document's current layer is a text layer following a curve, which then took
// the press; false leaves the press to the tool.
bool hand_press_to_text_curve(Vantyr::Brisal::Tools::DocMousePoint& press, TextCurvePress kind);
