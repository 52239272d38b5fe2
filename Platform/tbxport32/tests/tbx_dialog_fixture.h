// A headless desktop with the dialog tests' resources open (Toolbox templates in the layer's
// chain, the program's Win32 templates in its module) and a recording clipboard bridge. Every
// dialog, control and answer a test leaves behind is gone when it ends.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TbxInitRecord.h"
#include "builtin_module.h"
#include "tbx_control.h"
#include "tbx_control_internal.h"
#include "tbx_draw.h"
#include "tbx_memory.h"
#include "tbx_dialog.h"
#include "tbx_dialog_answers.h"
#include "tbx_file_sandbox.h"
#include "tbx_resource.h"
#include "tbx_window_fixture.h"
#include "win32_module.h"

namespace tbxtest {

// The program's side of the clipboard, as its bridge keeps it: bytes by type.
struct RecordingClipboard {
  std::map<uint32_t, std::string> data;
  std::vector<int> operations;
};

// One instance serves the whole test run, so SetUp empties it to keep one test's bytes and
// operations from reaching the next.
inline RecordingClipboard& clipboard() {
  static RecordingClipboard c;
  return c;
}

// Operation 1 stores the bytes under their type, replacing earlier ones; operation 0 fetches them.
// Any other operation is still logged, but returns 0.
inline int recording_bridge(int operation, int kind, HDC, void* handle, uint32_t type, void* data, int32_t* length) {
  RecordingClipboard& c = clipboard();
  c.operations.push_back(operation);
  if (operation == 1) {
    c.data[type] = std::string(static_cast<const char*>(data), static_cast<size_t>(*length));
    return 1;
  }
  if (operation == 0) {
    // Kind 1 asks for text; every other kind is answered as a picture.
    uint32_t wanted = kind == 1 ? fourcc("TEXT") : fourcc("PICT");
    auto it = c.data.find(wanted);
    if (it == c.data.end()) {
      *length = -102;
      return 0;
    }
    *length = static_cast<int32_t>(it->second.size());
    // A null handle gets the length alone, so a caller can ask for the size first.
    if (handle) {
      auto h = static_cast<TbxHandle>(handle);
      // Text is copied without resizing the handle: the caller's block must hold the bytes and the
      // closing zero, 6 bytes for "Typed".
      if (wanted == fourcc("TEXT")) {
        std::memcpy(*h, it->second.data(), it->second.size());
        (*h)[it->second.size()] = 0;
      } else {
        // Resize before reading *h, since resizing may move the block.
        tbx_set_handle_size(h, *length);
        std::memcpy(*h, it->second.data(), it->second.size());
      }
    }
    return 1;
  }
  return 0;
}

inline HMODULE fixture_module() {
  // The initializer runs once per process, and the module must be registered before LoadLibraryA
  // can find it by name.
  static HMODULE module = [] {
    plat::BuiltinModule m;
    m.name = "TBXDIALOGTESTS.DLL";
    m.resources = plat::ResourceFile::open(BRISAL_DIALOG_FIXTURE);
    plat::register_builtin_module(m);
    return LoadLibraryA("TBXDIALOGTESTS.DLL");
  }();
  return module;
}

}  // namespace tbxtest

class TbxDialogTest : public TbxDesktopTest {
 protected:
  void SetUp() override {
    if (std::string(BRISAL_DIALOG_FIXTURE).empty()) GTEST_SKIP() << "built without the resource compiler";
    // Static because the layer keeps using the record after SetUp returns. Fields other than the
    // two set below carry over between tests, so a test that changes one must restore it.
    static TbxInitRecord record;
    record.clipboardBridge = tbxtest::recording_bridge;
    record.programInstance = tbxtest::fixture_module();
    ASSERT_NE(record.programInstance, nullptr);
    tbxtest::install_hand_over(&record);
    tbxtest::clipboard() = {};
    folder_ = tbxtest::test_folder("dlg-");
    ref_ = tbxtest::open_resource_file_copy_in(folder_, "dialogs.rsr", BRISAL_DIALOG_FIXTURE, 1);
    ASSERT_GE(ref_, 0);
    tbxtest_clear_answers();
    tbxtest_clear_shown_dialogs();
  }
  void TearDown() override {
    for (TbxWindowRecord* w = tbx::first_window(); w;) {
      // Read the link first; freeing the dialog takes w with it.
      TbxWindowRecord* next = w->nextWindow;
      if (tbx_is_dialog(w)) tbx_free_dialog(w);
      else tbx_dispose_window_controls(w);
      w = next;
    }
    // Still -1 when SetUp skipped or failed before opening the file.
    if (ref_ >= 0) tbx_close_resource_file(ref_);
    tbxtest_clear_answers();
    TbxDesktopTest::TearDown();
  }
  // The global point at the centre of a dialog item.
  static ShortPoint item_centre(TbxDialogPtr d, int16_t item) {
    // A rectangle of 115, 210, 135, 280 in a port with origin 40, 40 gives v 165, h 285.
    ShortRect r;
    tbx_get_dialog_item(d, item, nullptr, nullptr, &r);
    return ShortPoint{static_cast<int16_t>((r.top + r.bottom) / 2 + d->port.globalOriginV),
                      static_cast<int16_t>((r.left + r.right) / 2 + d->port.globalOriginH)};
  }
  static std::string item_text(TbxDialogPtr d, int16_t item) {
    void* h = nullptr;
    tbx_get_dialog_item(d, item, nullptr, &h, nullptr);
    unsigned char t[256];
    tbx_get_item_text(h, t);
    return tbxtest::text_of(t);
  }
  // Only queues the event; a later modal step or event call takes it.
  static void key(uint8_t c, uint16_t modifiers = 0) { tbx::post_event(kTbxKeyDown, c, modifiers); }
  static void click(ShortPoint global, uint16_t modifiers = 0) {
    tbx::post_event(kTbxMouseDown, 0, modifiers, &global);
    tbx::post_event(kTbxMouseUp, 0, modifiers, &global);
  }
  std::string folder_;
  int16_t ref_ = -1;
};
