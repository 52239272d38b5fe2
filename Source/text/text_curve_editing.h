// The shape tools' presses on a text layer: the remove-point tool deletes an anchor of the text's
// curve, the add-point tool adds and drags one, the direct selection drags a handle or the whole
// curve, or works on the text itself when it follows no curve.
#pragma once

#include "tools/DocMousePoint.h"

struct TextRecord;

// The text of the document's current layer when that is a text layer laid out with its text; such
// a layer takes the shape tools' presses for itself.
TextRecord* current_layer_text(const Vantyr::Brisal::Tools::DocMousePoint& press);
// Nothing happens for a text that follows no curve or a press off its curve.
void text_curve_remove_point_click(TextRecord* text, Vantyr::Brisal::Tools::DocMousePoint& press);
void text_curve_add_point_click(TextRecord* text, Vantyr::Brisal::Tools::DocMousePoint& press);
// The whole press, tracking included: the curve's handles for a text on a curve, else the text.
void text_layer_mouse_down(TextRecord* text, Vantyr::Brisal::Tools::DocMousePoint& press);
