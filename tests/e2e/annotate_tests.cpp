// Annotations > Annotate through the whole program: with the dialog up, a drag in the view from a
// red part of the picture to the right makes an annotation named after the colour there, drawn
// over the view with its line and label; Done ends the command and the document counts as
// changed. Annotating again, a click on the label selects it and Delete takes it away.
#include <cstdint>
#include <vector>

#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "effects/annotations/annotations.h"
#include "input_script.h"
#include "PicDB/picture_database.h"
#include "program_run.h"
#include "tbx_dialog.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "view_events.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
using plat::test::ms;

constexpr uint32_t kPaper = 0xFFFFFF, kRed = 0xFF0000;

void run_menu_command(const char* name) {
  CommandInvocation invocation = performed_invocation();
  run_command_by_name(name, &invocation);
}

POINT done_button(TbxWindowRecord* dialog) {
  ShortRect done{};
  tbx_get_dialog_item(dialog, 1, nullptr, nullptr, &done);
  return POINT{(done.left + done.right) / 2 + dialog->port.globalOriginH,
               (done.top + done.bottom) / 2 + dialog->port.globalOriginV};
}

using AnnotateRun = ProgramRun;

TEST_F(AnnotateRun, ADragMakesANamedAnnotationAndDeleteTakesTheSelectedOneAway) {
  int step = 0, dialogs = 0, wanted = 0;
  canvas* c = nullptr;
  size_t made = 0, left = 99;
  uint8_t changed = 0, changed_by_delete = 0;
  Annotation first;
  bool dialog_was_current = false;
  bool busy = false;  // a command's dialog is up: the next step waits for it to end
  Ticker::start(300, [&] {
    HWND main = main_window();
    if (!main || step >= 100) return;
    TbxWindowRecord* front = tbx_front_window();
    // Each Annotate dialog, once: the input it is given, then Done.
    if (front && tbx_count_dialog_items(front) == 2 && dialogs < wanted) {
      ++dialogs;
      BrslEditArea* area = edit_area_of(c);
      if (dialogs == 1) {
        e2e::queue_drag(desktop->input(), e2e::screen_of(area, 20, 30), e2e::screen_of(area, 90, 34));
      } else {
        dialog_was_current = current_annotation == nullptr;
        // A click on the label, then Delete.
        const Annotation& a = c->annotations.front();
        e2e::queue_click(desktop->input(), e2e::screen_of(area, static_cast<int16_t>(a.label_h + 3), a.label_v));
        desktop->input().after(ms(200)).key(VK_DELETE, 127);
      }
      desktop->input().after(ms(300)).move_to(done_button(front)).click();
      return;
    }
    if (busy) return;
    switch (step++) {
      case 0:
        return;
      case 1: {
        c = create_canvas(100, 160, e2e::scratch_document("annotate"), kPaper, false);
        ASSERT_NE(c, nullptr);
        c->paper_colour = kPaper;
        std::vector<uint32_t> row(60, kRed);
        for (int16_t y = 0; y < 100; ++y) c->plane_database(plane_colour)->pb_put_nomask(y, 0, 60, row.data());
        ASSERT_TRUE(open_document_window(c, false, ""));
        return;
      }
      case 2:
        wanted = 1;
        busy = true;
        run_menu_command("MenuAnnotations|Annotate");
        busy = false;
        made = c->annotations.size();
        if (made) first = c->annotations.front();
        changed = c->document_changed.changed;
        return;
      case 3:
        c->document_changed.changed = 0;
        wanted = 2;
        busy = true;
        run_menu_command("MenuAnnotations|Annotate");
        busy = false;
        left = c->annotations.size();
        changed_by_delete = c->document_changed.changed;
        return;
      default:
        step = 100;
        tbxtest_push_answer(3);  // the changed document is not saved
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  run("");
  ASSERT_GE(step, 100);
  EXPECT_EQ(dialogs, 2);
  ASSERT_EQ(made, 1u);
  EXPECT_EQ(first.source_h, 20);
  EXPECT_EQ(first.source_v, 30);
  EXPECT_EQ(first.label_h, 90);
  EXPECT_EQ(first.label_v, 34);
  EXPECT_NE(first.label[0], 0) << "the label names the colour";
  EXPECT_EQ(changed, 1);
  EXPECT_TRUE(dialog_was_current) << "the dialog starts with no annotation selected";
  EXPECT_EQ(left, 0u);
  EXPECT_EQ(changed_by_delete, 0) << "deleting does not mark the document";
}

}  // namespace
