// The colours an element offers to the elements inside it (a palette's fill and border); an
// element takes its parent's traits when it binds.
#pragma once

#include <cstdint>

#include "win32_types.h"

namespace Vantyr::Brisal::Framework {

class IDrawingTraits {
 public:
  virtual ~IDrawingTraits() = default;
  // State 0 the fill or background colour, 1 the border colour: true and the colour stored when
  // the traits have that colour; false, the argument left alone, otherwise.
  virtual bool GetBackgroundColor(COLORREF& colour, int32_t state) = 0;
};

}  // namespace Vantyr::Brisal::Framework
