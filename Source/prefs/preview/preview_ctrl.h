// The live previews inside classic dialogs: a dialog item that shows a picture 1:1, centred when
// it is smaller than the item and dragged about with the mouse when it is larger. The base knows
// nothing of how the preview pixels are made: each derived control renders its own image and
// copies a part of it into the dialog (DrawPicturePart). Callers and plug-ins reach a preview
// through IPreviewCtrl. Interface thread only.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "TbxBitMap.h"
#include "TbxEventRecord.h"
#include "TbxFileLocation.h"
#include "tbx_basics.h"
#include "tbx_dialog.h"

class picture;

class IPreviewCtrl {
 public:
  virtual ~IPreviewCtrl() = default;
  virtual void DisableScroll() = 0;
  virtual void EnableScroll() = 0;
  virtual int32_t CanScroll() = 0;
  virtual void Draw() = 0;
  // Frees what the derived control rendered for the preview.
  virtual void FreeRendering() = 0;
  // A mouse-down: true when it started a drag inside a scrollable preview (the drag has ended).
  virtual int32_t TrackMouse(const TbxEventRecord* event) = 0;
  // Drops the control's reference to its picture.
  virtual void ReleasePicture() = 0;
};

// Derived controls that also implement a format's interface share the one IPreviewCtrl.
class CPreviewCtrl : public virtual IPreviewCtrl {
 public:
  CPreviewCtrl() = default;
  CPreviewCtrl(const CPreviewCtrl&) = delete;
  CPreviewCtrl& operator=(const CPreviewCtrl&) = delete;
  // The picture is not released here: the owner calls ReleasePicture first.
  ~CPreviewCtrl() override = default;

  void SetDialogItem(TbxDialogPtr dialog, int16_t item);
  // Takes the owner's reference (none is added) and centres the picture; the item must be set.
  // A picture set before is not released.
  void SetPicture(picture* shown);

  void DisableScroll() override { scroll_enabled_ = 0; }
  void EnableScroll() override { scroll_enabled_ = 1; }
  int32_t CanScroll() override { return scroll_enabled_; }
  void Draw() override;
  void FreeRendering() override {}
  int32_t TrackMouse(const TbxEventRecord* event) override;
  void ReleasePicture() override;

  // Where the picture's centre is shown, from the item's top-left.
  int32_t CentreH() const { return centre_h_; }
  int32_t CentreV() const { return centre_v_; }
  picture* Picture() const { return picture_; }

 protected:
  // Copies source (picture coordinates) of the rendered image to destination (the dialog's
  // local coordinates) in the dialog port's bitmap.
  virtual void DrawPicturePart(TbxBitMap* destination, const ShortRect& source, const ShortRect& destination_rect) = 0;

 private:
  TbxDialogPtr dialog_ = nullptr;
  int32_t item_ = -1;
  void* item_handle_ = nullptr;
  int32_t item_width_ = -1;
  int32_t item_height_ = -1;
  ShortRect item_bounds_{};
  int32_t picture_width_ = -1;
  int32_t picture_height_ = -1;
  int32_t centre_h_ = -1;
  int32_t centre_v_ = -1;
  int32_t scroll_enabled_ = 0;
  int32_t dragging_ = 0;
  int32_t last_h_ = -1;
  int32_t last_v_ = -1;
  picture* picture_ = nullptr;
};

// A new, empty file "PreviewTmpFileN.tmp" (the first N not taken) in the temporary-items folder,
// for a preview that is written and read back; 0 or the file layer's error.
int16_t create_preview_temp_file(FileLocation* file);
