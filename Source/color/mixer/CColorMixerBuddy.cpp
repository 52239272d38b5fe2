/*
 * Passes palette clicks and drawing on to the mixer pad functions, which share one pad record; the
 * first draw sets up the pad and loads its files.
 */
#include "color/mixer/CColorMixerBuddy.h"

#include "color/mixer/mixer_files.h"
#include "color/mixer/mixer_pad.h"
#include "palettes/quickdraw_rect_object.h"
#include "TbxEventRecord.h"

bool CColorMixerBuddy::Click(TbxCGrafPort*, const ShortRect&, const ShortPoint* point, uint32_t ticks, uint16_t modifiers) {
  TbxEventRecord event{};
  event.when = ticks;
  if (point) event.where = *point;
  event.modifiers = modifiers;
  return mixer_pad_click(owner, &event);
}

void CColorMixerBuddy::GetSizeLimits(int16_t* min_width, int16_t* max_width, int16_t* min_height, int16_t* max_height) {
  if (min_width) *min_width = 180;
  if (max_width) *max_width = 800;
  if (min_height) *min_height = 220;
  if (max_height) *max_height = 800;
}

void CColorMixerBuddy::DrawOffscreen(TbxHandle pixmap, const ShortRect* part, const ShortRect& area) {
  MixerPadState& pad = mixer_pad_state();
  // A failed setup leaves the flag false, so the next draw tries again; no files are loaded
  // without a pad.
  if (!pad.initialised) pad.initialised = InitMixerPad(pad) == kMixerOk;
  if (!pad.initialised || !pad.image) return;
  if (!mixer_loaded()) load_mixer_files();
  if (part) DrawMixerPad(pad, pixmap, *part, area);
}
