// The root of a document window's view tree and the object behind every open document's window:
// it makes the edit area that shows the canvas, keeps it laid out inside the window, highlights
// the window and tears it down with its document. The platform subclass binds it to the native
// window.
#pragma once

#include <cstdint>

#include "windows/BrslWindow.h"

class BrslEditArea;
class canvas;

class BrslDocWindow : public BrslWindow {
 public:
  explicit BrslDocWindow(TbxWindowRecord* window);

  // Makes the edit area for the canvas inside the window's margins.
  void CreateControls(canvas* c, bool brush_creator);
  BrslEditArea* GetEditArea() const { return edit_area_; }
  // The edit area's view rectangle and centre from the window's rectangle, and its transform.
  void LayoutEditArea();
  // Highlights the Toolbox window or takes its highlight away, when that changes anything.
  void SetHilited(bool hilite);
  // The window's title again (the document's name or zoom changed).
  void Refresh();

  // Closes the window with its document. false when it stays open: a document with unsaved
  // changes is not closed when asked to ask (there is no save prompt in this build), so that
  // nothing is lost. The document that becomes current next is the first ordinary one behind.
  bool Close(bool ask);
  // Ends the window and its document; the object is gone afterwards.
  virtual void Dispose();

  // Set once disposal has begun; the window then takes no more messages.
  uint8_t closing = 0;

 private:
  BrslEditArea* edit_area_ = nullptr;
  bool brush_creator_ = false;
};
