/*
 * Guards and shortcuts shared by the widgets, each coping with an object that has no palette, no
 * clip or no event.
 */
#include "palettes/objects/object_drawing.h"

#include "commands/menu_commands.h"
#include "palettes/PaletteRecord.h"
#include "palettes/palette_obj.h"
#include "palettes/palette_redraw.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "TbxWindowRecord.h"

bool meets(const ShortRect& rect, const ShortRect* clip) {
  ShortRect common;
  return clip && tbx_intersect_rect(&rect, clip, &common);
}

void make_palette_current(const palette_obj* object) {
  // Without a palette window the current port stays as it was.
  if (object->palette && object->palette->window) tbx_set_current_port(&object->palette->window->port);
}

void redraw_now(palette_obj* object) {
  if (object->palette) redraw_palette_rect(object->palette, &object->draw_rect, 0);
}

void perform(const unsigned char* command_name, palette_obj* object, const TbxEventRecord* event) {
  // A null event counts as a click with no modifier keys held.
  perform_menu_command_by_text(command_name, object, 0, static_cast<int16_t>(event ? event->modifiers : 0));
}
