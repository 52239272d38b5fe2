// A test's document shown in a document window on a headless desktop, as a person's documents
// are: the commands edit only documents open in their windows. Once shown, the window owns the
// document and frees it when it closes.
#pragma once

#include <memory>

#include "desktop.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "windows/document_lifecycle.h"

namespace testkit {

class ShownDocument {
 public:
  // On a headless desktop of its own, unless the test already runs one.
  explicit ShownDocument(bool own_desktop = true)
      : desktop_(own_desktop ? std::make_unique<plat::test::Desktop>() : nullptr) {}
  ShownDocument(const ShownDocument&) = delete;
  ShownDocument& operator=(const ShownDocument&) = delete;
  ~ShownDocument() { close(); }

  // True when the window opened.
  bool show(canvas* c) {
    shown_ = c && open_document_window(c, false, "");
    document_ = shown_ ? c : nullptr;
    return shown_;
  }
  bool shown() const { return shown_; }
  // The window closes and the document goes with it: the caller's pointer is stale afterwards.
  void close() {
    if (!shown_) return;
    // A window closes as the current one only: the test may have let go of its document already,
    // or made it current behind the windows' back, which would leave its window open and its
    // tiles behind the tile engine's end.
    if (current_canvas == document_) current_canvas = nullptr;
    set_current_document(document_);
    close_all_documents(false);
    set_current_document(nullptr);
    shown_ = false;
  }
  // Only with a desktop of its own.
  plat::test::Desktop& desktop() { return *desktop_; }

 private:
  std::unique_ptr<plat::test::Desktop> desktop_;
  canvas* document_ = nullptr;
  bool shown_ = false;
};

}  // namespace testkit
