// Change tracking shared by the composition grids: a command that changes a grid's record runs
// inside one of these guards, which marks the front document changed when the record (compared
// whole, shown flag included) differs at the end of the command.
#pragma once

#include "commands/control_binding.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"

template <typename T>
class CSetDocumentDirty {
 public:
  using Accessor = T& (*)();
  explicit CSetDocumentDirty(Accessor accessor) : snapshot_(accessor()), accessor_(accessor) {}
  CSetDocumentDirty(const CSetDocumentDirty&) = delete;
  CSetDocumentDirty& operator=(const CSetDocumentDirty&) = delete;
  virtual ~CSetDocumentDirty() {
    // Without a document the command changed the program's default record, which no file keeps.
    if (Changed() && current_canvas) set_document_changed(current_canvas->document_changed, true);
  }

 protected:
  bool Changed() const { return !(accessor_() == snapshot_); }

 private:
  T snapshot_;
  Accessor accessor_;
};

// The form for single-value edits: a changed record no longer matches the preset the pop-up
// names, so the pop-up is left showing none.
template <typename T>
class CSetDocumentAndPresetDirty : public CSetDocumentDirty<T> {
 public:
  CSetDocumentAndPresetDirty(typename CSetDocumentDirty<T>::Accessor accessor, int16_t popup)
      : CSetDocumentDirty<T>(accessor), popup_(popup) {}
  ~CSetDocumentAndPresetDirty() override {
    if (this->Changed()) set_bound_controls_short(popup_, -1, false);
  }

 private:
  int16_t popup_;
};
