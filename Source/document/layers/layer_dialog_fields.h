// What the three layer dialogs (Layer Attributes, the watercolour layer's attributes and the
// liquid ink layer's options) share: the name, top, left and address fields with the labels that
// select their text, the OK button that waits for a name, the check of the name's length, and
// the step that applies an answer as one undo step with its "floating_name_and_options" record.
#pragma once

#include <cstdint>
#include <string>

#include "document/layers/layer_attributes_dialog.h"
#include "tbx_dialog.h"

class cruiser;
struct ScriptSession;

// Layer names and addresses are kept in UTF-8 while the dialogs' fields edit system bytes: an
// accented name taken as it was typed would show in the Layers list, and go into files, as stray
// characters; one put in unchanged would show as two or three characters for each letter.
std::string field_text_of(const std::string& utf8);
std::string kept_text_of(const std::string& field);

std::string dialog_item_text(TbxDialogPtr dialog, int16_t item);
void set_dialog_item_text(TbxDialogPtr dialog, int16_t item, const std::string& text);
void enable_dialog_item(TbxDialogPtr dialog, int16_t item, bool on);

// A stroke leaves a layer's bounds as they were, so they can lie far from its paint; the dialogs
// show the position from them and move by the difference to what is typed. A group or a layer
// holding items takes the union of its members, a pixel layer the area of its paint.
void bring_dialog_bounds_up_to_date(cruiser* item);

// The four fields (name, top, left, address) are items 3 to 6 of every layer dialog; the four
// labels that select them follow from first_label on. While top or left is being edited the
// keyboard is in the Roman script; it goes back when the name or address is edited or the
// dialog ends.
class LayerDialogFields {
 public:
  LayerDialogFields(TbxDialogPtr dialog, int16_t first_label);
  ~LayerDialogFields();
  LayerDialogFields(const LayerDialogFields&) = delete;
  LayerDialogFields& operator=(const LayerDialogFields&) = delete;

  // Fills the fields from the item, selects the whole name and shows the dialog with the arrow
  // cursor and the ring around OK.
  void fill_and_show(const cruiser* item);
  // Waits for the next hit that is not on a field or its label, with OK enabled only while there
  // is a name.
  int16_t next_hit();
  // The name of an OK: false while it is empty, and with message 335 when it is too long.
  bool read_name(std::string* name);
  std::string address() const;
  // Top and left as whole numbers, within the 16-bit range when asked (a refused number has
  // shown its message); false leaves the dialog open.
  bool read_position(int16_t* top, int16_t* left, bool checked);

 private:
  void keep_roman(bool on);
  // A hit on a field or its label; true when it was one of them.
  bool track_hit(int16_t hit);

  TbxDialogPtr dialog_;
  int16_t first_label_;
  int16_t saved_script_ = 0;
  bool roman_ = false;
};

// What follows an OK in every run: the undo step (kind 16) noting the item's mask use, name,
// position differences and address from before, the change itself, the address when there is one
// now or was one before, and record 91 into every recording session. masking is the item's
// mask_enabled and mask_inverted as they were before the dialog opened.
void apply_layer_dialog_answer(cruiser* item, const LayerAttributesAnswer& answer, int16_t method,
                               const uint8_t masking[2]);
// Record 91: the differences, the method and the name field (written into the session given,
// else into every recording one).
void record_layer_attributes(ScriptSession* session, const std::string& name, int16_t dv, int16_t dh,
                             int16_t method);
