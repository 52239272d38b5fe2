// The small widgets of the Customize Workspace dialog, each bound to a user item of the dialog:
// the icon buttons that add and remove workspaces, which follow the mouse (hot while under it,
// pressed while held), and the framed area that previews the element chosen in the list, where
// a click steps through the element's preview modes. The dialog owns them and forwards its item
// events to them. Interface thread only.
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "ShortRect.h"
#include "tbx_basics.h"
#include "tbx_dialog.h"

class CWSMElement;

class CWSMControl {
 public:
  CWSMControl() = default;
  CWSMControl(const CWSMControl&) = delete;
  CWSMControl& operator=(const CWSMControl&) = delete;
  // Binds the widget to the item: the procedure draws it, with the item's kind and bounds.
  virtual void Install(TbxDialogPtr dialog, int16_t item, TbxUserItemProc procedure);
  virtual ~CWSMControl() = default;
  // What the widget holds of the Toolbox, given back before the dialog goes.
  virtual void ReleaseResources() {}
  virtual void Draw() = 0;
  virtual bool MouseDown(ShortPoint) { return false; }
  // True when the release completes a press of the widget; the item it reports goes to *item.
  virtual bool MouseUp(ShortPoint, int16_t* /*item*/) { return false; }

  int16_t Item() const { return item_; }
  const ShortRect& Bounds() const { return bounds_; }
  TbxDialogPtr Dialog() const { return dialog_; }

 protected:
  int16_t item_ = 0;
  int16_t kind_ = 0;
  void* handle_ = nullptr;
  ShortRect bounds_{};
  TbxDialogPtr dialog_ = nullptr;
};

class CWSMIconButton : public CWSMControl {
 public:
  CWSMIconButton(int16_t icon_id, int16_t icon_size) : icon_size_(icon_size), icon_id_(icon_id) {}
  // A button that goes while still hot or pressed takes itself out of those pointers, so that
  // nothing draws it afterwards.
  ~CWSMIconButton() override;
  // The icon is loaded here and kept until ReleaseIcon.
  void Install(TbxDialogPtr dialog, int16_t item, TbxUserItemProc procedure) override;
  void ReleaseResources() override { ReleaseIcon(); }
  void Draw() override;
  bool MouseDown(ShortPoint point) override;
  // A release outside, or of a press that began elsewhere, keeps the press recorded.
  bool MouseUp(ShortPoint point, int16_t* item) override;
  // The mouse moved: the button under it becomes the hot one. False when the point is outside.
  bool TrackMouse(ShortPoint point);
  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_ != 0; }
  void ReleaseIcon();
  TbxHandle Icon() const { return icon_; }
  // The face state the button is drawn in now.
  int16_t FaceState() const;

  // One button of any open dialog is under the mouse, one held: cleared before the buttons go.
  static void ClearHover();
  static CWSMIconButton* HotButton() { return hot_; }
  static CWSMIconButton* PressedButton() { return pressed_; }
  static void ClearPressed() { pressed_ = nullptr; }

 private:
  void DrawFace(int16_t state);

  int16_t icon_size_ = 0;
  int16_t icon_id_ = 0;
  TbxHandle icon_ = nullptr;
  uint8_t enabled_ = 1;

  static CWSMIconButton* hot_;
  static CWSMIconButton* pressed_;
};

class CWSMPreviewArea : public CWSMControl {
 public:
  void Install(TbxDialogPtr dialog, int16_t item, TbxUserItemProc procedure) override;
  // The element is not owned: the dialog sets null before the element goes.
  void SetElement(CWSMElement* element);
  CWSMElement* Element() const { return element_; }
  void Draw() override;
  bool MouseDown(ShortPoint point) override;
  // A completed click steps the element's preview mode and redraws it.
  bool MouseUp(ShortPoint point, int16_t* item) override;

 private:
  void RequestRedraw();

  CWSMElement* element_ = nullptr;
  uint8_t pressed_ = 0;
};
