// The Toolbox's help tags through the whole program: the pointer resting on a tool's button shows
// a tag with the tool's name just below it, and moving away closes it.
#include <cstring>
#include <string>

#include "palettes/PaletteRecord.h"
#include "palettes/palette_help_tags.h"
#include "palettes/palette_list.h"
#include "program_run.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
using plat::test::ms;

palette_obj* toolbox_button(PaletteRecord* toolbox, const char* name) {
  for (TQueue* n = toolbox->page_record->objects.next; n != &toolbox->page_record->objects; n = n->next) {
    auto* object = static_cast<palette_obj*>(n);
    if (object->control_name[0] == std::strlen(name) && std::memcmp(object->control_name + 1, name, object->control_name[0]) == 0)
      return object;
  }
  return nullptr;
}

TEST_F(ProgramRun, RestingOnAToolShowsItsNameAndMovingAwayClosesIt) {
  int step = 0;
  int waits = 0;
  POINT pointer{};
  std::string text;
  bool shown = false, gone = false;
  ShortRect tag{};
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main || step >= 100) return;
    switch (step++) {
      case 0:
        return;
      case 1: {
        PaletteRecord* toolbox = find_palette_by_id(1);
        palette_obj* brush = toolbox ? toolbox_button(toolbox, "Brush") : nullptr;
        if (!brush) break;
        unsigned char help[256] = {};
        const ShortPoint centre{static_cast<int16_t>((brush->bounds.top + brush->bounds.bottom) / 2),
                                static_cast<int16_t>((brush->bounds.left + brush->bounds.right) / 2)};
        palette_object_help_text(brush, help, centre);
        text.assign(reinterpret_cast<const char*>(help + 1), help[0]);
        ShortRect content{};
        tbx_window_screen_rect(toolbox->window, kTbxContentRect, &content);
        pointer = POINT{content.left + centre.h, content.top + centre.v};
        desktop->input().at(ms(0)).move_to(pointer);
        return;
      }
      case 2: {
        // The pointer rests until the tag shows (a second at most).
        TbxWindowRecord* window = help_tag_window();
        if (!window && ++waits < 8) {
          step = 2;
          return;
        }
        if (window) {
          shown = window->visible;
          tbx_window_screen_rect(window, kTbxContentRect, &tag);
        }
        desktop->input().at(ms(0)).move_to(POINT{pointer.x + 40, pointer.y + 300});
        waits = 0;
        return;
      }
      case 3:
        // No window takes the pointer there, so the move alone wakes nothing: the tag goes at the
        // program's next idle pass, which comes 17 ticks at most after the last one while a tag
        // shows, so it can come after this test's next tick.
        gone = help_tag_window() == nullptr;
        if (!gone && ++waits < 3) {
          step = 3;
          return;
        }
        break;
      default:
        break;
    }
    step = 100;
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run("");
  Ticker::stop();
  EXPECT_EQ(text, "Brush");
  EXPECT_TRUE(shown);
  EXPECT_GE(tag.top, pointer.y + 20);
  EXPECT_LE(tag.top, pointer.y + 22);  // the frame may lie around the text
  EXPECT_GE(tag.left, pointer.x + 5);
  EXPECT_TRUE(gone);
}

}  // namespace
