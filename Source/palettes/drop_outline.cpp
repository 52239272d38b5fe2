#include "palettes/drop_outline.h"

#include "tbx_draw.h"
#include "tbx_globals.h"
#include "tbx_port.h"
#include "TbxGlobalsTable.h"

namespace {

// The pattern's pixels are inverted where it is set.
constexpr int16_t kInvertedPatternXor = 14;

}  // namespace

void draw_drop_outline(const ShortRect& rect) {
  tbx_reset_pen();
  if (TbxGlobalsTable* globals = tbx_program_globals(); globals && globals->gray) tbx_set_pen_pattern(globals->gray);
  tbx_set_pen_mode(kInvertedPatternXor);
  tbx_set_pen_size(2, 2);
  tbx_frame_rect(&rect);
  tbx_reset_pen();
}
