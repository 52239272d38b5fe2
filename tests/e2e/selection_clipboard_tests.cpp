// Selections, the clipboard and fills through the whole program: a rectangle dragged out with the
// rectangle selection tool over the document window, copied and pasted as a new layer, the layer
// dragged with the layer adjuster and dropped into the canvas, a region filled with the paint
// bucket; then each step undone in turn, the canvas compared with what it held before that step;
// last the clipboard pasted into a new document.
#include <cstdint>
#include <vector>

#include "color/current_colours.h"
#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "input_script.h"
#include "PicDB/picture_database.h"
#include "program_run.h"
#include "view_events.h"
#include "selection/private_clipboard.h"
#include "selection/selection_state.h"
#include "tbx_port.h"
#include "TbxWindowRecord.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "tools/toolbox/tool_selection.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
using plat::test::Button;
using plat::test::ms;
namespace tools = Vantyr::Brisal::Tools;

constexpr int16_t kW = 200, kH = 150;
constexpr uint32_t kPaper = 0x00FFFFFF;
constexpr uint32_t kRed = 0x00C02010;
constexpr uint32_t kBlue = 0x001040D0;
const ShortRect kBlock{20, 20, 50, 60};  // the painted block, and the rectangle selected over it

// The colours of the canvas (the mask byte left out).
std::vector<uint32_t> colours(canvas* c) {
  std::vector<uint32_t> out(static_cast<size_t>(kW) * kH);
  for (int16_t y = 0; y < kH; ++y) c->plane_database(plane_colour)->pb_get(y, 0, kW, out.data() + static_cast<size_t>(y) * kW);
  for (uint32_t& v : out) v &= 0x00FFFFFF;
  return out;
}

uint32_t colour_at(const std::vector<uint32_t>& pixels, int16_t h, int16_t v) {
  return pixels[static_cast<size_t>(v) * kW + h];
}

void run_menu_command(const char* command) {
  CommandInvocation invocation = performed_invocation();
  run_command_by_name(command, &invocation);
}

class SelectionClipboard : public ProgramRun {
 protected:
  // A press at one document point, the pointer moved in steps to another, the release.
  void queue_drag(BrslEditArea* area, int16_t h0, int16_t v0, int16_t h1, int16_t v1) {
    e2e::queue_drag(desktop->input(), e2e::screen_of(area, h0, v0), e2e::screen_of(area, h1, v1));
  }
  void queue_click(BrslEditArea* area, int16_t h, int16_t v) { e2e::queue_click(desktop->input(), e2e::screen_of(area, h, v)); }
};

TEST_F(SelectionClipboard, SelectCopyPasteMoveDropFillAndUndoEachStep) {
  int step = 0;
  canvas* c = nullptr;
  BrslEditArea* area = nullptr;
  std::vector<uint32_t> original, dropped, filled;
  std::vector<uint32_t> after_undo_fill, after_undo_drop, after_undo_paste;
  uint8_t rectangle = 0;
  bool selected = false, clipboard_filled = false, pasted_layer_current = false, layer_gone_after_undo = false;
  ShortRect marquee{}, pasted{}, moved{}, moved_back{}, clipboard_bounds{};
  canvas* new_document = nullptr;
  int16_t new_width = 0, new_height = 0;
  uint32_t new_pixel = 0;
  Ticker::start(500, [&] {
    HWND main = main_window();
    // A tick that comes while a drag holds the button waits for the next one.
    if (!main || step >= 100 || (GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return;
    switch (step++) {
      case 0:
        return;
      case 1: {
        c = create_canvas(kH, kW, e2e::scratch_document("selection-clipboard"), kPaper, false);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(open_document_window(c, false, ""));
        area = current_edit_area();
        ASSERT_NE(area, nullptr);
        std::vector<uint32_t> row(static_cast<size_t>(kBlock.right - kBlock.left), kRed);
        for (int16_t y = kBlock.top; y < kBlock.bottom; ++y)
          c->plane_database(plane_colour)->pb_put_nomask(y, kBlock.left, static_cast<int16_t>(row.size()), row.data());
        original = colours(c);
        set_tool_by_index(tools::kRectSelectionTool - 1);
        // The rectangle takes in the pixel under the release: the drag ends on the block's last one.
        queue_drag(area, kBlock.left, kBlock.top, kBlock.right - 1, kBlock.bottom - 1);
        return;
      }
      case 2: {
        selected = canvas_has_selection(c, &rectangle);
        marquee = c->selection_state.marquee;
        run_menu_command("MenuEdit|Copy");
        clipboard_filled = private_clipboard_layer() != nullptr;
        if (clipboard_filled) clipboard_bounds = private_clipboard_layer()->bounds;
        run_menu_command("MenuEdit|Paste");
        pasted_layer_current = c->current_layer && c->current_layer->kind == 0;
        if (!pasted_layer_current) return;
        pasted = c->current_layer->bounds;
        // The layer adjuster (which the paste chose) drags the new layer down and to the right.
        const int16_t h = static_cast<int16_t>((pasted.left + pasted.right) / 2);
        const int16_t v = static_cast<int16_t>((pasted.top + pasted.bottom) / 2);
        queue_drag(area, h, v, static_cast<int16_t>(h + 40), static_cast<int16_t>(v + 30));
        return;
      }
      case 3:
        if (!c->current_layer) return;
        moved = c->current_layer->bounds;
        run_menu_command("MenuLayers|Drop");
        dropped = colours(c);
        current_colours().current = kBlue;
        set_tool_by_index(tools::kFillTool - 1);
        queue_click(area, 180, 10);
        return;
      case 4:
        filled = colours(c);
        run_menu_command("MenuEdit|Undo");
        after_undo_fill = colours(c);
        run_menu_command("MenuEdit|Undo");
        after_undo_drop = colours(c);
        run_menu_command("MenuEdit|Undo");
        if (c->current_layer) moved_back = c->current_layer->bounds;
        run_menu_command("MenuEdit|Undo");
        layer_gone_after_undo = list_head_empty(c->children);
        after_undo_paste = colours(c);
        // The clipboard still holds the block: pasted into a document of its own.
        run_menu_command("MenuEdit|Paste_In_New_Image");
        if (current_canvas && current_canvas != c) {
          new_document = current_canvas;
          new_width = new_document->width;
          new_height = new_document->height;
          new_pixel = new_document->plane_database(plane_colour)->GetPixel(10, 10) & 0x00FFFFFF;
        }
        return;
      default:
        step = 100;
        // The quit asks about both changed documents: Don't Save, as a person done with it answers.
        quit_saving_nothing(main, 2);
        return;
    }
  });
  run("");
  ASSERT_GE(step, 100);

  // The drag made a rectangle selection of the block.
  EXPECT_TRUE(selected);
  EXPECT_EQ(rectangle, 1);
  EXPECT_EQ(marquee.top, kBlock.top);
  EXPECT_EQ(marquee.left, kBlock.left);
  EXPECT_EQ(marquee.bottom, kBlock.bottom);
  EXPECT_EQ(marquee.right, kBlock.right);
  // Copy took the block; paste made a layer of its size, current.
  ASSERT_TRUE(clipboard_filled);
  EXPECT_EQ(clipboard_bounds.right - clipboard_bounds.left, 40);
  ASSERT_TRUE(pasted_layer_current);
  EXPECT_EQ(pasted.right - pasted.left, 40);
  EXPECT_EQ(pasted.bottom - pasted.top, 30);
  // The adjuster moved it by the drag.
  EXPECT_EQ(moved.left - pasted.left, 40);
  EXPECT_EQ(moved.top - pasted.top, 30);

  // Dropped: a second red block where the layer was, the first one kept.
  ASSERT_EQ(dropped.size(), original.size());
  EXPECT_EQ(colour_at(dropped, static_cast<int16_t>(moved.left + 5), static_cast<int16_t>(moved.top + 5)), kRed);
  EXPECT_EQ(colour_at(dropped, 25, 25), kRed);
  // The bucket filled the paper around both blocks, not the blocks.
  ASSERT_EQ(filled.size(), original.size());
  EXPECT_EQ(colour_at(filled, 180, 10), kBlue);
  EXPECT_EQ(colour_at(filled, 2, 148), kBlue);
  EXPECT_EQ(colour_at(filled, 25, 25), kRed);
  EXPECT_EQ(colour_at(filled, static_cast<int16_t>(moved.left + 5), static_cast<int16_t>(moved.top + 5)), kRed);

  // Each undo gives back the canvas as it was before its step.
  EXPECT_EQ(after_undo_fill, dropped);
  EXPECT_EQ(after_undo_drop, original);  // the layer is a layer again, the canvas as painted
  EXPECT_EQ(moved_back.left, pasted.left);
  EXPECT_EQ(moved_back.top, pasted.top);
  EXPECT_TRUE(layer_gone_after_undo);
  EXPECT_EQ(after_undo_paste, original);
  // Paste In New Image made a document of the block's size and pixels.
  ASSERT_NE(new_document, nullptr);
  EXPECT_EQ(new_width, 40);
  EXPECT_EQ(new_height, 30);
  EXPECT_EQ(new_pixel, kRed);
}

constexpr int kDibWidth = 40, kDibHeight = 30;

// A red picture of kDibWidth by kDibHeight as another program puts it on the clipboard.
std::vector<uint8_t> red_dib() {
  std::vector<uint8_t> dib(40 + kDibWidth * kDibHeight * 4, 0);
  auto put = [&](size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) dib[at + i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
  };
  put(0, 40, 4);
  put(4, kDibWidth, 4);
  put(8, kDibHeight, 4);
  put(12, 1, 2);
  put(14, 32, 2);
  for (size_t at = 40; at < dib.size(); at += 4) dib[at + 2] = 0xFF;  // red
  return dib;
}

// What the paste commands offer now: whether Paste into New Image is enabled, and the size of
// the picture the program's clipboard holds (0 without one).
struct PasteOffer {
  bool into_new_image = false;
  int width = 0, height = 0;
};
PasteOffer paste_offer() {
  PasteOffer offer;
  offer.into_new_image = is_named_command_enabled("MenuEdit|Paste_In_New_Image");
  if (const cruiser* item = private_clipboard_item()) {
    offer.width = item->bounds.right - item->bounds.left;
    offer.height = item->bounds.bottom - item->bounds.top;
  }
  return offer;
}

// A picture another program left on the clipboard before the program started is taken in as it
// starts: with no document open, Paste into New Image is offered before any key is pressed.
TEST_F(SelectionClipboard, APictureOnTheClipboardBeforeStartUpCanBePastedIntoANewImage) {
  desktop->external_clipboard({{8u /* CF_DIB */, red_dib()}});
  desktop->run_until_idle();
  bool no_document = false;
  PasteOffer offer;
  bool done = false;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main || done) return;
    done = true;
    no_document = current_canvas == nullptr;
    offer = paste_offer();
    Ticker::stop();
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run_afresh();
  ASSERT_TRUE(done);
  EXPECT_TRUE(no_document);
  EXPECT_TRUE(offer.into_new_image);
  EXPECT_EQ(offer.width, kDibWidth);
  EXPECT_EQ(offer.height, kDibHeight);
}

// A picture another program copies once the program is running is taken in as the clipboard
// tells of it: Paste into New Image is offered at once, before any key is pressed or any menu is
// opened.
TEST_F(SelectionClipboard, APictureCopiedElsewhereWhileRunningIsOfferedAtOnce) {
  desktop->external_clipboard({});
  desktop->run_until_idle();
  PasteOffer before, after;
  bool copied = false, done = false;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main || done) return;
    if (!copied) {
      copied = true;
      before = paste_offer();
      desktop->external_clipboard({{8u /* CF_DIB */, red_dib()}});
      return;
    }
    done = true;
    after = paste_offer();
    Ticker::stop();
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run_afresh();
  ASSERT_TRUE(done);
  EXPECT_FALSE(before.into_new_image);
  EXPECT_TRUE(after.into_new_image);
  EXPECT_EQ(after.width, kDibWidth);
  EXPECT_EQ(after.height, kDibHeight);
}

}  // namespace
