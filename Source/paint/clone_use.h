// Whether the current brush paints with the clone source's colour instead of the current colour
// (the use-clone-colour switch of the colour panel, kept in the brush record).
#pragma once

bool brush_uses_clone_colour();
