// The root of a view tree: a view over a Toolbox window's port.
#pragma once

#include "windows/BrslView.h"

struct TbxWindowRecord;

class BrslWindow : public BrslView {
 public:
  // The view covers the window's port rectangle; without a window it is empty.
  explicit BrslWindow(TbxWindowRecord* window);
  TbxWindowRecord* GetToolboxWindow() const { return window_; }

 private:
  TbxWindowRecord* window_;
};
