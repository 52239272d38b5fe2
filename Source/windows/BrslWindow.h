// The root of a view tree: a view over a Toolbox window's port. It is always a root.
#pragma once

#include "ShortPoint.h"
#include "windows/BrslView.h"

struct TbxWindowRecord;

class BrslWindow : public BrslView {
 public:
  // The view covers the window's port rectangle; without a window it is empty.
  explicit BrslWindow(TbxWindowRecord* window);
  TbxWindowRecord* GetToolboxWindow() const { return window; }
  // Screen to window-local and back, in place; the window's port stays current afterwards.
  void GlobalToLocal(ShortPoint& point);
  void LocalToGlobal(ShortPoint& point);

  TbxWindowRecord* window;
};
