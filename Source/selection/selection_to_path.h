// A pixel selection turned into an editable path: the selection's outline becomes a selected
// frisket of the canvas and the mask selection goes (session opcode 285).
#pragma once

#include <cstdint>

class BrslEditArea;

constexpr int16_t kSelectionToPathOpcode = 285;

// When the view's canvas has a mask selection and no frisket; otherwise nothing.
void convert_selection_to_path(BrslEditArea* view);
