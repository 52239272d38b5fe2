// Keeping the user's changes to brushes: whatever the user changes stays in the current brush
// record until another variant or category is chosen; then, and at quit, the record is saved as
// the variant's current-settings file "c_" + variant + ".xml" in the user copy of its category,
// and the category remembers which variant was current. Choosing a category loads its
// remembered variant. Also the recording of the current variant into session scripts.
#pragma once

#include <cstdint>

// After current_category_name changed: saves the loaded variant, refills the variant selector
// and, unless categories are browsed, loads the category's current variant.
void on_brush_category_changed();
// Writes the loaded variant's settings (and its captured dab, and its category's remembered
// variant); nothing while a script plays back, without a current variant, or while the dab
// waits to be rebuilt. True when the settings were written.
bool save_current_variant();
// The same at quit, where a dab that waits to be rebuilt stops nothing: no stroke comes to build
// it, and the settings the user chose would be lost.
bool save_current_variant_at_quit();
// The variant of current_variant_number into the current brush record, readied.
void load_category_current_variant();
// The current variant's stored definition (not its remembered settings) into the current brush
// record, readied and shown in the brush controls; false when it cannot be read.
bool load_stored_variant_definition();
// current_variant_name and current_variant_label from the variant selector's cell n - 1.
void set_current_variant_by_number(int16_t n);
// The "variant" record, then every setting in which the brush differs from the variant's stored
// definition, into every session being recorded.
void record_current_variant();
void record_variant_choice(const unsigned char* library, const unsigned char* category, const unsigned char* variant);

// One choice of the artist that goes through several steps (library, category, variant) records
// the brush it ends on once: the category's opening variant and each step's own record would
// make a recorded session load a variant again for every copy when it plays. While one of these
// is alive, record_current_variant only notes that a record is due; the outermost records the
// current variant when it ends, if any step asked for it.
class VariantChoiceRecording {
 public:
  VariantChoiceRecording();
  ~VariantChoiceRecording();
  // Ends the hold without the record, for a caller that makes it itself at its own step; true
  // when a step asked for one.
  bool end_quietly();
  VariantChoiceRecording(const VariantChoiceRecording&) = delete;
  VariantChoiceRecording& operator=(const VariantChoiceRecording&) = delete;

 private:
  bool open_ = true;
};

// Variants loaded only to draw their missing pictures were never the artist's: a settings file
// written for one would hide a later change to its shipped definition. While one of these holds,
// choosing another variant saves nothing; the artist's own variant is saved once, when the hold
// begins, so that going back to it finds the artist's settings.
class PassingVariantChoices {
 public:
  PassingVariantChoices() = default;
  ~PassingVariantChoices();
  // Before the first passing choice; later calls change nothing.
  void begin();
  PassingVariantChoices(const PassingVariantChoices&) = delete;
  PassingVariantChoices& operator=(const PassingVariantChoices&) = delete;

 private:
  bool held_ = false;
};

// The callbacks that put differences into every session being recorded (the session given is
// not used).
void record_short_difference(void* session, int16_t setting, int32_t value);
void record_fixed_difference(void* session, int16_t setting, int32_t value);
void record_text_difference(void* session, int16_t setting, const unsigned char* text);

constexpr int16_t kVariantOpcode = 4;
