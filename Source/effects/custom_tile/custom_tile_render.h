// The custom tile effect's rendering: the area is cut into tiles by the boundary source the
// settings choose, each tile takes its average colour, the grout is painted and blurred.
#pragma once

#include <cstdint>

#include "ShortRect.h"

class picture;

// The preview works on a copy grown by this much, so that tiles at the previewed edges are
// coloured as they would be in the whole area.
constexpr int16_t kCustomTilePreviewMargin = 20;

// The boundary kind the settings' source stands for. A channel source whose entry does not
// exist renders bricks and the setting becomes 1.
int16_t custom_tile_boundary_kind();

// With preview false replaces the picture's pixels inside area; with preview true only reads
// it and shows the result in the current dialog's effect preview. The result carries nothing.
int32_t render_custom_tile(picture* target, const ShortRect& area, bool preview);
