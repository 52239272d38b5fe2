// What effect dialogs and interactive plug-in tools receive canvas clicks through while their
// own modal loop runs: an event delegate, attached to the document view and to the dialog's
// window. The owner makes it, attaches it to the current view and the dialog, hands it every
// mouse-down in the document window's content, and destroys it when the dialog ends.
#pragma once

#include <cstdint>

#include "tools/DocMousePoint.h"

class BrslEditArea;
struct TbxWindowRecord;

class IEventDelegate {
 public:
  IEventDelegate() = default;
  IEventDelegate(const IEventDelegate&) = delete;
  IEventDelegate& operator=(const IEventDelegate&) = delete;
  // Leaves the view it is attached to.
  virtual ~IEventDelegate();
  // Stores both and, with a view, becomes the view's delegate (a second delegate replaces it);
  // it first leaves the view it was attached to, so a null view detaches it.
  virtual void Attach(BrslEditArea* view, TbxWindowRecord* window);
  // A mouse-down the owner received in the document window's content; the result is the
  // delegate's own.
  virtual int32_t MouseDown(Vantyr::Brisal::Tools::DocMousePoint& point) = 0;

  BrslEditArea* view = nullptr;
  TbxWindowRecord* owner_window = nullptr;

 protected:
  // The space bar works in the document as it does with the tools: with Ctrl the view zooms in
  // (with Alt out) by one ninth about the point, without Ctrl the hand tool is pushed for the
  // drag. True when the click was the space bar's (the delegate's own handling does not run).
  bool HandleSpaceBar(Vantyr::Brisal::Tools::DocMousePoint& point);
  // Drawing goes back to the owner's window.
  void RestoreOwnerPort();
};

// The space bar is held now, as the key map reads it.
bool space_bar_held();

// The zoom limits of the space-bar zoom (16.16): 1/100 and 16.0.
constexpr int32_t kDelegateSmallestZoom = 655;
constexpr int32_t kDelegateLargestZoom = 0xFFFFF;
