// A document window on the headless desktop showing a canvas, for the tests that redraw it and
// read back what the window shows.
#pragma once

#include <gtest/gtest.h>

#include "desktop.h"
#include "document/compositing/compositor.h"
#include "document/compositing/redraw.h"
#include "document_fixture.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "windows/view_settings.h"

namespace doctest {

class DocumentWindowTest : public DocumentTest {
 protected:
  // Services start empty; the window background behind the canvas is the one given.
  void start(uint32_t background) {
    DocumentTest::SetUp();
    surround_color() = background & 0x00FFFFFFu;
  }
  // A window whose content area of client_w x client_h pixels shows the canvas c.
  void open_window(int16_t client_w, int16_t client_h) {
    const ShortRect bounds{40, 40, static_cast<int16_t>(40 + client_h), static_cast<int16_t>(40 + client_w)};
    static const unsigned char title[] = "\x03" "Doc";
    window = tbx_new_window(&bounds, title, true, kTbxPlainBoxProc, kTbxInFront, false, 0);
    ASSERT_NE(window, nullptr);
    area.doc = c;
    area.native = tbx_get_native_window(window);
    area.client = ShortRect{0, 0, client_h, client_w};
    area.canvas_area = area.client;
    area.view = &c->view.viewTransform;
    // The window's own first paint comes before the document is drawn into it.
    desktop.run_until_idle();
  }
  void TearDown() override {
    surround_color() = kDefaultSurroundColor;
    free_composite_buffer();
    while (TbxWindowRecord* w = tbx::first_window()) tbx_dispose_window(w);
    tbx_flush_events(kTbxEveryEvent, 0);
    tbx_set_current_port(nullptr);
    release_cruiser(c);
    DocumentTest::TearDown();
  }

  plat::test::Desktop desktop;
  canvas* c = nullptr;
  TbxWindowRecord* window = nullptr;
  EditAreaView area;
};

}  // namespace doctest
