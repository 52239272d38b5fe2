/*
 * Asks Windows for the pointer and splits the point into coordinates.
 */
#include "app/graphics/cursor_position.h"

#include "win32_user.h"

void get_cursor_position(int32_t& x, int32_t& y) {
  POINT point{0, 0};
  GetCursorPos(&point);
  x = point.x;
  y = point.y;
}
