// The digital wet paint of a picture as the brush engine lays it: the picture's wet plane and its
// wet-paint object, made when a wet brush first paints it.
#pragma once

class DirezazIda;
class picture;

// The picture's wet paint, with the wet plane (the picture's size, dry) made when missing; null
// when memory is short.
DirezazIda* prepare_wet_paint(picture* p);
