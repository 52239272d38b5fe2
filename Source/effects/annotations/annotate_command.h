// Annotations > Annotate: a small dialog stays up while the artist works on the front document.
// A drag in the view makes an annotation from the colour under the press to where the label goes,
// a click on a label selects it and Delete removes it; the space bar pans or zooms as it does
// with the tools. Each new annotation is the script command "annotation" (opcode 87).
#pragma once

#include <cstdint>

#include "tools/delegates/event_delegate.h"

struct ScriptRecordHeader;
struct ScriptSession;
class canvas;
class picture;

constexpr int16_t kAnnotateDialog = 119;
// The cursors while the space bar is held over the view: alone, with Ctrl, with Ctrl and Alt.
constexpr int32_t kAnnotateHandCursor = 205;
constexpr int32_t kAnnotateZoomInCursor = 208;
constexpr int32_t kAnnotateZoomOutCursor = 209;

class AnnotateEventDelegate : public IEventDelegate {
 public:
  AnnotateEventDelegate() = default;
  void Attach(BrslEditArea* view, TbxWindowRecord* dialog, uint8_t* changed);
  using IEventDelegate::Attach;
  int32_t MouseDown(Vantyr::Brisal::Tools::DocMousePoint& point) override;

  uint8_t* changed = nullptr;  // set each time an annotation is made
};

// The first image layer, from the top, that shows something at the canvas point and may be drawn
// on there (its opacity, its mask and its selection limit allow it); the canvas when none does.
picture* annotation_owner_at(canvas* c, int16_t h, int16_t v);

void annotate_command();
// Register, parse, print, play and describe the "annotation" record.
bool annotation_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
