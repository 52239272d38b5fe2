// The Property Bar through the whole program: it opens at start-up on the brush's page with the
// brush size field; the user types a size into it and the brush takes it (recorded in the running
// session); the brush changes elsewhere and the field's slider follows; playing the recording
// back brings the typed size, and the slider with it.
#include <cstdint>

#include "app/values/fixed_math.h"
#include "brush_variant_record.h"
#include "brushes/controls/brush_control_settings.h"
#include "commands/control_binding.h"
#include "input_script.h"
#include "paint/brush_host.h"
#include "palettes/PaletteRecord.h"
#include "palettes/bars_list.h"
#include "palettes/objects/edit_text_object.h"
#include "palettes/palette_list.h"
#include "palettes/score_card_object.h"
#include "program_run.h"
#include "scripts/script_player.h"
#include "scripts/session_script.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
using plat::test::ms;

constexpr int16_t kBrushSizeControl = 80;
constexpr int16_t kSizeSetting = 105;

class PropertyBar : public ProgramRun {};

// The number field of the property bar bound to the control.
edit_text_object* bar_field(PaletteRecord* property_bar, int16_t control) {
  for (palette_obj* o = next_bound_control(nullptr, control); o; o = next_bound_control(o, control))
    if (o->palette == property_bar && o->kind == kEditTextKind) return static_cast<edit_text_object*>(o);
  return nullptr;
}

TEST_F(PropertyBar, TheSizeSliderAndTheBrushFollowEachOther) {
  int phase = 0;
  bool shown = false, bound_here = false;
  float typed_radius = 0, changed_radius = 0, replayed_radius = 0;
  int32_t slider_after_change = 0, slider_after_replay = 0;
  ScriptSession session;
  Ticker::start(300, [&] {
    HWND main = main_window();
    if (!main) return;
    PaletteRecord* property_bar = bar(kPropertyBar);
    edit_text_object* size = bar_field(property_bar, kBrushSizeControl);
    if (phase == 0) {
      phase = 1;
      shown = property_bar && property_bar->window && property_bar->window->visible;
      bound_here = size && size->palette == property_bar && size->slider;
      if (!shown || !bound_here) {
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
      }
      change_brush_control_setting(kSizeSetting, 40 << 16);
      session.flags = kSessionOpen | kSessionRecording;
      attach_recording_session(&session);
      // The user types a size into the field, in place of the number shown there ("40 px").
      ShortRect content{};
      tbx_window_screen_rect(property_bar->window, kTbxContentRect, &content);
      const ShortRect& box = size->bounds;
      const POINT at{content.left + box.right - 3, content.top + (box.top + box.bottom) / 2};
      auto& typing = desktop->input().at(ms(10)).move_to(at).click();
      for (int i = 0; i < 8; ++i) typing.key(VK_BACK, 8);
      typing.type(L"7").key(VK_RETURN);
      return;
    }
    if (phase == 1) {
      phase = 2;
      detach_recording_session(&session);
      typed_radius = current_brush_variant.radius;
      // The size changes elsewhere: the slider shows it.
      change_brush_control_setting(kSizeSetting, 60 << 16);
      changed_radius = current_brush_variant.radius;
      slider_after_change = *size->slider->value_ptr;
      PlaybackState state;
      state.script_version = 10;
      session.read_position = 0;
      play_session(&session, &state);
      replayed_radius = current_brush_variant.radius;
      slider_after_replay = *size->slider->value_ptr;
      PostMessageA(main, WM_CLOSE, 0, 0);
    }
  });
  run("");
  Ticker::stop();
  ASSERT_TRUE(shown);
  ASSERT_TRUE(bound_here);
  EXPECT_NEAR(typed_radius, 7.0f, 0.001f);
  EXPECT_FLOAT_EQ(changed_radius, 60.0f);
  // The slider moves on the log of the radius.
  EXPECT_EQ(slider_after_change, fixed_log(60 << 16));
  EXPECT_NEAR(replayed_radius, 7.0f, 0.001f);
  EXPECT_EQ(slider_after_replay, fixed_log(7 << 16));
}

}  // namespace

namespace {

// The two bars under the menu bar have the bar frame: no title strip above their contents, and a
// grip at the left to drag them by. The palettes keep their small title bar.
TEST_F(ProgramRun, TheTopBarsShowNoTitleStripAboveTheirContents) {
  struct Frame {
    ShortRect structure{}, content{};
    int16_t definition = 0;
  };
  Frame property{}, selector{}, toolbox{};
  auto frame_of = [](PaletteRecord* palette, Frame& out) {
    if (!palette || !palette->window) return false;
    tbx_window_screen_rect(palette->window, kTbxStructureRect, &out.structure);
    tbx_window_screen_rect(palette->window, kTbxContentRect, &out.content);
    out.definition = palette->window->definition;
    return true;
  };
  const bool done = run_steps({
      [&] {
        return frame_of(bar(kPropertyBar), property) && frame_of(bar(kBrushSelectorBar), selector) &&
               frame_of(find_palette_by_id(kToolboxPaletteId), toolbox);
      },
  });
  ASSERT_TRUE(done);
  for (const Frame* f : {&property, &selector}) {
    EXPECT_EQ(f->definition, kTbxPaletteBarProc);
    EXPECT_EQ(f->content.top - f->structure.top, 1);
    EXPECT_GT(f->content.left - f->structure.left, 3);
  }
  EXPECT_EQ(toolbox.definition, kTbxPaletteFrameProc);
  EXPECT_GT(toolbox.content.top - toolbox.structure.top, 8);
}

}  // namespace
