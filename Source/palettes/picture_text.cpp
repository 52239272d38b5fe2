/*
 * Draws a length-prefixed text in black into a picture through a port held for the call; null
 * arguments, an empty text or a port that fails to open draw nothing.
 */
#include "palettes/picture_text.h"

#include "palettes/small_pixmap.h"
#include "RgbColor16.h"
#include "tbx_draw.h"
#include "tbx_port.h"

void draw_pstring_in_picture(TbxHandle picture, int16_t h, int16_t v, const unsigned char* text) {
  if (!picture || !text || text[0] == 0) return;
  const SmallPixmapPort port(picture);
  if (!port.Open()) return;
  const RgbColor16 black{0, 0, 0};
  tbx_set_fore_color(&black);
  tbx_set_text_font(kPictureLabelFont);
  tbx_set_text_size(kPictureLabelSize);
  tbx_move_pen_to(h, v);
  tbx_draw_text(reinterpret_cast<const char*>(text + 1), text[0]);
}
