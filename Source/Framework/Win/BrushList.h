// The "brushlist" element on Win32: an owner-drawn list of the variants of the current category
// in the brush drawer. A click makes a row's variant the current brush; a press and a move of
// more than five pixels drags the row's variant out, every top-level element hearing
// "drawer-drag" "start" before and "end" after.
#pragma once

#include "Framework/Controls/BrushList.h"
#include "Framework/Win/ControlHost.h"
#include "Framework/Win/SubclassHelper.h"

namespace Vantyr::Brisal::Framework::Win {

class BrushList : public Framework::BrushList, public IHostedControl, public SubclassHelper {
 public:
  static constexpr int32_t kControlId = 5;
  // How far the pointer moves from the press before a drag starts.
  static constexpr int kDragDistance = 5;

  explicit BrushList(IFrameworkObject* parent) : Framework::BrushList(parent) {}
  ~BrushList() override;

  HWND GetHandle() override { return host_.GetHandle(); }
  HWND GetControlHandle() override { return list_; }
  void Bind() override;
  // Also keeps the list's distance to the bottom of its parent window.
  void Relayout() override;
  // A 16-bit source's change refills the rows from the variant selector.
  void DataChanged(IDataSource* source) override;
  bool HandleHostMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  bool HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  // Drags the variant of the list's current row.
  void StartDrag();

 private:
  void DrawRow(const DRAWITEMSTRUCT& item);

  HWND list_ = nullptr;
  ControlHost host_;
  bool pressed_ = false;
};

}  // namespace Vantyr::Brisal::Framework::Win
