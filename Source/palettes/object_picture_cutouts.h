// A palette object's image and mask cut out of its palette's picture: the area of its bounds,
// read through its picture offset.
#pragma once

#include "tbx_basics.h"

class palette_obj;

// A new picture of the object's bounds holding the palette picture's pixels there; null for no
// object, an object without a palette picture, an empty area or when memory is short.
TbxHandle pixmap_from_object_picture(const palette_obj* object);
// A new mask of the object's bounds holding the top (transparency) byte of each of those pixels;
// null in the same cases and when no row buffer can be had (nothing stays allocated then).
TbxHandle mask_from_object_picture(const palette_obj* object);
