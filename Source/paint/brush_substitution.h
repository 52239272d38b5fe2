// Tools that paint with a brush variant of their own (eraser, dodge, burn, rubber stamp...):
// the engine only paints with the current brush record and its built dab, so for a stroke, a
// ghost rebuild or a clone-point placement the tool's variant is swapped into that record and
// built, and afterwards the user's brush and its built dab are put back byte for byte. While it
// is not swapped in, the brush controls show and edit the tool's variant.
#pragma once

#include <cstdint>

#include "Tiles/rip_rect.h"

struct BrushVariantRecord;

class BrushSubstitution {
 public:
  // The brush a tool will paint with.
  BrushVariantRecord& variant();
  // What the brush controls write through; null when they edit nothing of a tool's.
  BrushVariantRecord* edited_variant();
  // The user's own brush.
  BrushVariantRecord& user_variant();

  void swap_in();
  void swap_out();
  // A new substitute takes the old one's place, swapped in when the old one was.
  void set_substitute(BrushVariantRecord* record);
  void clear_substitute();
  // The dodge, burn and eraser tools ask before using their variant: not in a brush-creator
  // window when ask is set.
  bool substitution_allowed(bool ask);
  // A tool's variant is set while the current brush record holds the user's brush: it is not
  // swapped in, or swap_out has put the user's brush back and is readying it again.
  bool users_brush_under_tool() const;

  BrushVariantRecord* substitute = nullptr;  // the tool's, not owned
  BrushVariantRecord* saved = nullptr;       // the user's brush while swapped in; kept once made
  uint8_t swapped = 0;
  void* saved_dab_handle = nullptr;
  int16_t saved_dab_values[6] = {};
  Rect saved_dab_rect = {};

 private:
  void restore_saved_dab();
  uint8_t readying_users_brush_ = 0;
};

// The one instance, made on first use and never freed.
BrushSubstitution& the_brush_substitution();

// For one action on the brush a tool paints with (placing a clone point, choosing its clone
// type), live or played from a session: the tool's variant is swapped in for the scope and out
// again after it. Nothing happens without a substitute, and one already swapped in (a stroke
// under way) is left in.
class SubstituteInForAction {
 public:
  SubstituteInForAction();
  ~SubstituteInForAction();
  SubstituteInForAction(const SubstituteInForAction&) = delete;
  SubstituteInForAction& operator=(const SubstituteInForAction&) = delete;

 private:
  bool swapped_here_ = false;
};
