// The interface's vector font: the one outline font the palettes measure and draw their texts
// with, found once per run in the font collection by the interface font's name. Its glyphs
// come in em units (multiply by the size in points for pixels), y down from the baseline.
// Characters are codes of the font's character set (see to_font_character_set).
#pragma once

#include <cstdint>
#include <vector>

#include "text/fonts/CFont.h"

// The program-wide interface font; null when no font could be loaded.
CFont* interface_vector_font();

// The text's bytes in the font's character set, unless the system is Japanese (its texts are
// the fonts' own already).
uint16_t to_font_character_set(uint8_t byte);

// The contours' edges into the converter, their curves flattened, each point p going to
// (a px + b py + tx, c px + d py + ty). The trees run outer contours clockwise on a target whose
// y grows downward, as the converter takes them.
class CScanConverterBase;
void add_contour_edges(CScanConverterBase& converter, const OutlineList& contours, double a, double b, double c, double d,
                       double tx, double ty);
// A closed polygon's edges as they stand, its points already on the target; one running
// anticlockwise there is given reversed.
void add_polygon_edges(CScanConverterBase& converter, const std::vector<FloatPoint>& polygon);
// One contour and the contours inside it.
void add_outline_node_edges(CScanConverterBase& converter, const OutlineNode& node, double a, double b, double c, double d,
                            double tx, double ty);
