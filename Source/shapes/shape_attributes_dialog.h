// The shape attributes dialog: stroke and fill switches, colours and opacities, stroke width, cap,
// join, mitre limit, fill rule, flatness and name. In selection mode every change reaches the
// selected shapes at once inside one undo step, which OK keeps (and records) and Cancel undoes;
// in defaults mode the values become the attributes of new shapes on OK. While it is open the
// colour palette edits the swatch with the colour focus. Interface thread only.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "tbx_dialog.h"

constexpr int16_t kShapeAttributesDialog = 305;
constexpr int16_t kDefaultShapeAttributesDialog = 316;

// 1 after OK, 0 after Cancel or when the dialog did not run.
int16_t run_shape_attributes_dialog(uint8_t defaults);
void dispose_attribute_sliders();
void draw_attributes_dialog_item(TbxDialogPtr dialog, int16_t item);
// A colour swatch's frame: erased, framed in black, with the colour focus a grey patterned ring;
// r comes back as the area the colour fills.
void draw_swatch_frame(ShortRect& r, bool focused);
