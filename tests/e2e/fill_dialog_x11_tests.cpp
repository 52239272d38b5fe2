// The Fill dialog on the X11 backend while the palettes stay live under it: a weave or a clone
// source chosen there while the dialog is up and filling with it is what its preview shows next,
// as OK would fill. The dialogs are written as PNG files for people to look at
// (BRISAL_SCREENSHOT_DIR or the test's scratch folder).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "content/pattern_selector.h"
#include "effects/fill_settings.h"
#include "effects/weaves/current_weave.h"
#include "effect_dialogs_x11.h"

namespace {

using e2e::EffectDialogsX11;
using e2e::EffectOnScreen;
using e2e::picture_dir;

constexpr int16_t kFillDialogItems = 8, kFillPreviewItem = 8;

const unsigned char* pstr(const char* text) {
  static unsigned char out[256];
  out[0] = static_cast<unsigned char>(std::strlen(text));
  std::memcpy(out + 1, text, out[0]);
  return out;
}

// Pixels of the rectangle that two pictures of one size show in clearly other colours.
int changed_pixels(const plat::test::RgbImage& a, const plat::test::RgbImage& b, const RECT& within) {
  if (a.width != b.width || a.height != b.height) return -1;
  int n = 0;
  for (int y = within.top; y < within.bottom && y < a.height; ++y)
    for (int x = within.left; x < within.right && x < a.width; ++x) {
      const size_t i = (static_cast<size_t>(y) * a.width + x) * 3;
      if (std::abs(a.rgb[i] - b.rgb[i]) + std::abs(a.rgb[i + 1] - b.rgb[i + 1]) + std::abs(a.rgb[i + 2] - b.rgb[i + 2]) > 60)
        ++n;
    }
  return n;
}

struct SourceChange {
  const char* name;
  int16_t source;
  std::function<void()> before, under_the_dialog;
};

// The preview shows the source as it opens; then the palettes choose another of its kind, and the
// preview follows. Cancel leaves the document as it was.
TEST_F(EffectDialogsX11, ThePreviewFollowsAWeaveOrACloneSourceChosenInThePalettesWhileTheDialogIsUp) {
  const SourceChange cases[] = {
      {"weave", kFillWithWeave, [] { make_weave_current(pstr("Twill")); }, [] { make_weave_current(pstr("Plain Weave")); }},
      {"clone_source", kFillWithCloneSource, [] { select_pattern_by_name(pstr("Dots"), false); },
       [] { select_pattern_by_name(pstr("Checks"), false); }},
  };
  picture_after_while_up_ = true;
  for (const SourceChange& c : cases) {
    SCOPED_TRACE(c.name);
    RECT preview{};
    const EffectOnScreen seen = run_effect(
        0x00FFFFFF,
        [&](canvas*) {
          c.before();
          fill_with_setting = c.source;
        },
        "MenuEffects|Fill", kFillDialogItems, 420, 300, XK_Escape, e2e::DocumentAfter::Kept,
        [&](TbxWindowRecord* dialog) {
          ShortRect r{};
          tbx_get_dialog_item(dialog, kFillPreviewItem, nullptr, nullptr, &r);
          preview = RECT{r.left, r.top, r.right, r.bottom};
          c.under_the_dialog();
        });
    if (!skipped_.empty()) GTEST_SKIP() << skipped_;
    ASSERT_TRUE(seen.dialog_seen);
    ASSERT_FALSE(seen.dialog_after_while_up.rgb.empty());
    ASSERT_TRUE(plat::test::write_png(picture_dir() + "fill_dialog_" + c.name + "_before_x11.png", seen.dialog));
    ASSERT_TRUE(plat::test::write_png(picture_dir() + "fill_dialog_" + c.name + "_after_x11.png",
                                      seen.dialog_after_while_up));
    const int area = (preview.right - preview.left) * (preview.bottom - preview.top);
    ASSERT_GT(area, 0);
    EXPECT_GT(changed_pixels(seen.dialog, seen.dialog_after_while_up, preview), area / 10);
  }
}

}  // namespace
