// Placing the picture of another file into the current document as a new reference layer,
// scaled and positioned, to be adjusted with the layer adjuster's handles and committed later:
// the Place dialog with the outline that follows the pointer over the document, the engine
// that makes the layer, the image pyramid it may be shown through, and the "place" session
// command.
#pragma once

#include <cstdint>
#include <string>

#include "ShortPoint.h"
#include "ShortRect.h"
#include "tools/delegates/event_delegate.h"

class BrslEditArea;
class canvas;
class picture;
struct LayerTransformValues;
struct ReferenceRecord;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kPlaceOpcode = 179;
constexpr int16_t kPlaceDialog = 65;

// Takes the click into the document while the Place dialog is up: the outline drawn there is
// taken off, the click point kept and the dialog told it is done.
class PlaceImageReferenceEventDelegate final : public IEventDelegate {
 public:
  ~PlaceImageReferenceEventDelegate() override;
  void Attach(BrslEditArea* area, TbxWindowRecord* dialog, int32_t* shown, ShortRect* outline, ShortPoint* click,
              uint8_t* done);
  int32_t MouseDown(Vantyr::Brisal::Tools::DocMousePoint& point) override;

 private:
  using IEventDelegate::Attach;
  int32_t* shown_ = nullptr;
  ShortRect* outline_ = nullptr;
  ShortPoint* click_ = nullptr;
  uint8_t* done_ = nullptr;
};

// Shows the Place dialog for the opened document and places it: 1 when placed, 0 when cancelled
// or without a document window (the document is released either way).
int32_t run_place_dialog(canvas* document, int16_t unused, const std::string& path);
// Makes the reference layer of the opened document in the current one, with the record's
// transform, as one undoable step, and releases the document; the path is only recorded. With
// retain_mask the document's first mask channel becomes the layer's transparency; with pyramid
// the layer shows the picture through an image pyramid. False when nothing was placed.
bool place_image(const LayerTransformValues& record, canvas* document, bool retain_mask, bool pyramid,
                 const std::string& path);
// The picture at full size and halved until both sides are 120 pixels or less; null when memory
// runs out.
ReferenceRecord* build_image_pyramid(picture* source);
// The record that puts the outline's top-left corner, around the window point, at the
// document point under it, at the given scales (16.16).
void transform_from_place_click(BrslEditArea* area, LayerTransformValues& record, ShortPoint point, int32_t h_scale,
                                int32_t v_scale, const ShortRect& outline);

void record_place(const std::string& path, const LayerTransformValues& record, bool retain_mask, bool pyramid);
bool place_command_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
