// The light library: a set written as a record and read back comes with its lights reversed and
// lights a picture the same; the record goes to the file big-endian; a damaged record is read no
// further than it goes; the lighting dialog lists the sets that have a thumbnail by ascending id,
// loads the clicked one and saves the current settings as a new set with its thumbnail.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "document_window_test.h"

#include "dialog_answer.h"
#include "app/files/resource_file_scopes.h"
#include "app/files/resource_files.h"
#include "content/contents_manager.h"
#include "content/strokes_file.h"
#include "effects/focus/focus_target.h"
#include "effects/lighting/apply_lighting.h"
#include "effects/lighting/light_library.h"
#include "effects/lighting/lighting_dialog.h"
#include "program_alerts.h"
#include "tbx_dialog_answers.h"
#include "tbx_file.h"
#include "tbx_file_sandbox.h"
#include "TbxFileInfo.h"
#include "tbx_memory.h"
#include "tbx_picture.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "win32_user.h"

namespace {

// The number of items in the lighting dialog, which is also how these tests tell it from other
// dialogs.
constexpr int16_t kLightingItems = 16;
constexpr int16_t kCancel = 2, kPreview = 3, kSaveSet = 12, kStrip = 13, kOpenLibrary = 15;
constexpr int16_t kLibraryLockedMessage = 563;
constexpr int8_t kReadOnlyFile = 1;

// The members stand in the order of add_light's arguments, so a light can be written down once,
// added, and compared with what the list holds later.
struct LightFields {
  float x, y, dist, vx, vy, vz, spread, brightness;
  uint32_t color;
};
// Both directions have unit length, 0.6 * 0.6 + 0.8 * 0.8 = 1, so scaling them to length one
// changes them by no more than rounding.
constexpr LightFields kFirst{0.25f, 0.75f, 1.5f, 0.6f, 0.0f, 0.8f, 1.0f, 0.9f, 0x00FF8040};
constexpr LightFields kSecond{0.8f, 0.2f, 3.0f, 0.0f, -0.6f, 0.8f, 0.5f, 1.4f, 0x0040C0FF};

// The settings: exposure, ambient and two lights, kFirst first in the list.
void set_two_lights() {
  // The settings are one shared object, so lights left by an earlier step are dropped before the
  // two are added.
  init_lighting_settings();
  LightingSettings& s = lighting_settings();
  s.exposure = 1.25f;
  s.ambient_red = 0.1f;
  s.ambient_green = 0.2f;
  s.ambient_blue = 0.4f;
  // A new light goes to the front of the list, so kSecond is added first for kFirst to end up
  // ahead of it.
  for (const LightFields* f : {&kSecond, &kFirst})
    ASSERT_NE(add_light(f->x, f->y, f->dist, f->vx, f->vy, f->vz, f->spread, f->brightness, f->color), nullptr);
}

std::vector<LightFields> lights_in_order() {
  std::vector<LightFields> out;
  ListHead& head = lighting_settings().lights;
  // The list is circular and its head is not a light: the walk ends on returning to the head, and
  // an empty list ends it at once.
  for (ListNode* at = head.next; at != &head; at = at->next) {
    // The node is embedded in the light, so the light is recovered from the address of its link.
    const LightSource* l = LightSource::from_link(at);
    out.push_back({l->x, l->y, l->dist, l->vx, l->vy, l->vz, l->spread, l->brightness, l->color});
  }
  return out;
}

void expect_same(const LightFields& a, const LightFields& b) {
  EXPECT_FLOAT_EQ(a.x, b.x);
  EXPECT_FLOAT_EQ(a.y, b.y);
  EXPECT_FLOAT_EQ(a.dist, b.dist);
  // The direction is compared with a fixed tolerance, which also suits components that are zero,
  // where a relative comparison would allow hardly any rounding.
  EXPECT_NEAR(a.vx, b.vx, 1e-6);
  EXPECT_NEAR(a.vy, b.vy, 1e-6);
  EXPECT_NEAR(a.vz, b.vz, 1e-6);
  EXPECT_FLOAT_EQ(a.spread, b.spread);
  EXPECT_FLOAT_EQ(a.brightness, b.brightness);
  EXPECT_EQ(a.color, b.color);
}

std::vector<uint32_t> lit_sample() {
  constexpr int16_t rows = 24, columns = 32;
  std::vector<uint32_t> in(rows * columns), out(in.size());
  // A grey pattern that wraps at 256: pixel 7 gives 259 % 256 = 3, or 0x030303. As 37 is odd, the
  // 768 pixels take every grey level three times, so the comparison covers dark and bright input
  // alike.
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<uint32_t>((i * 37) % 256 * 0x010101);
  render_lighting_pixmap(in.data(), out.data(), rows, columns, 0);
  return out;
}

// Returns a copy, so the caller can free the handle and still use the bytes.
std::vector<uint8_t> bytes_of(TbxHandle h) {
  const auto* p = reinterpret_cast<const uint8_t*>(*h);
  return std::vector<uint8_t>(p, p + tbx_get_handle_size(h));
}

TEST(LightSetRecord, ReadBackReversesTheLightsAndLightsTheSame) {
  set_two_lights();
  const std::vector<uint32_t> before = lit_sample();
  TbxHandle record = light_set_record();
  ASSERT_NE(record, nullptr);
  // A head and two lights with no padding between or after them: 60 + 2 * 80 = 220 bytes.
  EXPECT_EQ(tbx_get_handle_size(record), kLightSetHeadBytes + 2 * kLightSetLightBytes);
  const std::vector<uint8_t> bytes = bytes_of(record);
  tbx_free_handle(record);
  // Wipes the settings, so everything checked below must have come out of the record.
  init_lighting_settings();
  ASSERT_TRUE(take_light_set_record(bytes.data(), static_cast<int32_t>(bytes.size())));
  const LightingSettings& s = lighting_settings();
  EXPECT_FLOAT_EQ(s.exposure, 1.25f);
  EXPECT_FLOAT_EQ(s.ambient_red, 0.1f);
  EXPECT_FLOAT_EQ(s.ambient_green, 0.2f);
  EXPECT_FLOAT_EQ(s.ambient_blue, 0.4f);
  const std::vector<LightFields> lights = lights_in_order();
  ASSERT_EQ(lights.size(), 2u);
  // The record holds the lights in list order, kFirst then kSecond. Reading adds each at the
  // front, so the last one read comes first; a second round trip would restore the order.
  expect_same(lights[0], kSecond);
  expect_same(lights[1], kFirst);
  const std::vector<uint32_t> after = lit_sample();
  ASSERT_EQ(after.size(), before.size());
  // Each 8-bit channel may differ by 1, because adding the same lights in another order can round
  // differently in floating point.
  for (size_t i = 0; i < after.size(); ++i)
    for (int shift : {0, 8, 16})
      ASSERT_NEAR(static_cast<int>(after[i] >> shift & 0xFF), static_cast<int>(before[i] >> shift & 0xFF), 1) << i;
  // The settings outlive the test, so its lights are removed for the next one.
  init_lighting_settings();
}

TEST(LightSetRecord, GoesToTheFileBigEndianAndComesBack) {
  set_two_lights();
  TbxHandle record = light_set_record();
  ASSERT_NE(record, nullptr);
  std::vector<uint8_t> bytes = bytes_of(record);
  tbx_free_handle(record);
  const std::vector<uint8_t> native = bytes;
  // A negative index would mean the flipper has no entry for the type, and the conversions below
  // would have nothing to go by.
  const int16_t kind = flipper_type_index(kLightSetType);
  ASSERT_GE(kind, 0);
  // The first argument gives the direction: 1 turns native bytes into file order, 0 turns file
  // order back into native. The bytes are changed in place.
  flip_resource_by_kind(1, kind, static_cast<int32_t>(bytes.size()), bytes.data());
  EXPECT_EQ(bytes[2], 0);
  EXPECT_EQ(bytes[3], 2);  // the count
  // The exposure 1.25 is 0x3FA00000; the second light's colour 0x0040C0FF at 60 + 80 + 36.
  EXPECT_EQ((std::vector<uint8_t>{bytes[4], bytes[5], bytes[6], bytes[7]}), (std::vector<uint8_t>{0x3F, 0xA0, 0, 0}));
  EXPECT_EQ((std::vector<uint8_t>{bytes[176], bytes[177], bytes[178], bytes[179]}),
            (std::vector<uint8_t>{0x00, 0x40, 0xC0, 0xFF}));
  flip_resource_by_kind(0, kind, static_cast<int32_t>(bytes.size()), bytes.data());
  // Comparing the whole record catches a field swapped one way but not the other, which the few
  // bytes checked above could miss.
  EXPECT_EQ(bytes, native);
  // A thumbnail's size and frame are swapped, its data is not.
  std::vector<uint8_t> picture = {0x00, 0x0C, 0, 1, 0, 2, 0, 3, 0, 4, 0xAB, 0xCD};
  // The first ten bytes are five 16-bit words and each is swapped, 00 0C becoming 0C 00. The last
  // two, AB CD, are picture data and must keep their order.
  flip_resource_by_kind(1, flipper_type_index(kLightSetPictureType), 12, picture.data());
  EXPECT_EQ(picture, (std::vector<uint8_t>{0x0C, 0x00, 1, 0, 2, 0, 3, 0, 4, 0, 0xAB, 0xCD}));
  init_lighting_settings();
}

TEST(LightSetRecord, ADamagedRecordIsNotReadPastItsEnd) {
  set_two_lights();
  TbxHandle record = light_set_record();
  ASSERT_NE(record, nullptr);
  std::vector<uint8_t> bytes = bytes_of(record);
  tbx_free_handle(record);
  // The count says 50, the length holds one light and half of another.
  const int16_t claimed = 50;
  // The count is the 16-bit number at byte 2 of the head, in native order here because the record
  // has not been flipped.
  std::memcpy(bytes.data() + 2, &claimed, 2);
  // 60 + 80 + 40 = 180 bytes: after the head there is room for one whole light, and the 40 bytes
  // left over must not be taken as a second.
  bytes.resize(kLightSetHeadBytes + kLightSetLightBytes + kLightSetLightBytes / 2);
  const std::vector<uint8_t> exact(bytes.begin(), bytes.end());
  auto* heap = new uint8_t[exact.size()];  // no slack after the record for the sanitizer
  std::memcpy(heap, exact.data(), exact.size());
  init_lighting_settings();
  // A count too large for the length is no failure: the record is accepted with the lights that
  // fit.
  EXPECT_TRUE(take_light_set_record(heap, static_cast<int32_t>(exact.size())));
  delete[] heap;
  const std::vector<LightFields> lights = lights_in_order();
  ASSERT_EQ(lights.size(), 1u);
  expect_same(lights[0], kFirst);
  // Shorter than its head: refused, the settings stay.
  EXPECT_FALSE(take_light_set_record(exact.data(), kLightSetHeadBytes - 1));
  // The light read before is still there, so the length is checked before the settings are
  // touched.
  EXPECT_EQ(light_count(), 1);
  // A negative count reads no lights.
  const int16_t negative = -3;
  std::vector<uint8_t> odd = exact;
  std::memcpy(odd.data() + 2, &negative, 2);
  // The record is accepted here too, and it replaces the settings: the one light from before is
  // gone.
  EXPECT_TRUE(take_light_set_record(odd.data(), static_cast<int32_t>(odd.size())));
  EXPECT_EQ(light_count(), 0);
  init_lighting_settings();
}

// Gives each test its own empty library file in a fresh folder, opened as the current light
// library, with the lighting settings at their initial state.
class LightLibraryDialog : public effectstest::DocumentWindowTest {
 protected:
  // Set in the constructor so that it is in force before the base class's SetUp runs.
  LightLibraryDialog() : DocumentWindowTest(30, 40, 0x00FFFFFF) { flip_resources_ = true; }
  void SetUp() override {
    DocumentWindowTest::SetUp();
    folder_ = tbxtest::test_folder("lightlib-");
    ASSERT_TRUE(tbxtest::folder_location(folder_, &volume_, &folder_id_));
    ASSERT_EQ(create_resource_file(tbxtest::PStr("Lights"), volume_, folder_id_, kLightLibraryFileType,
                                   fourcc("VOV1"), nullptr),
              kTbxNoErr);
    ASSERT_TRUE(open_light_library(tbxtest::PStr("Lights"), volume_, folder_id_));
    init_lighting_settings();
  }
  void TearDown() override {
    // The library is closed before the base class takes down what it was opened under.
    close_light_library();
    init_lighting_settings();
    DocumentWindowTest::TearDown();
  }
  // A set of one light at x under the name with the id; with a thumbnail when asked.
  void add_set(const char* name, int16_t id, float x, bool thumbnail) {
    // Builds the set through the shared settings, since light_set_record writes out whatever they
    // hold. Any lights a test had set up are lost.
    init_lighting_settings();
    ASSERT_NE(add_light(x, 0.5f, 2.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0xFFFFFF), nullptr);
    // Makes the library the current resource file until the function returns, so both resources
    // are added to it and not to whichever file was current before.
    CurrentResourceFile current(light_library_refnum());
    TbxHandle record = light_set_record();
    ASSERT_NE(record, nullptr);
    tbx_add_resource_to_file(record, kLightSetType, id, tbxtest::PStr(name));
    tbx_save_resource(record);
    // Once added to the file the handle is a resource and is released as one; the record tests,
    // which add theirs to no file, free it with tbx_free_handle.
    tbx_release_resource_memory(record);
    if (thumbnail) {
      // An empty picture header is enough, as a set is listed for having a picture resource with
      // its own id, whatever that picture shows.
      TbxHandle picture = tbx_alloc_handle_clear(kTbxPictureHeaderBytes);
      ASSERT_NE(picture, nullptr);
      tbx_add_resource_to_file(picture, kLightSetPictureType, id, tbxtest::PStr(name));
      tbx_save_resource(picture);
      tbx_release_resource_memory(picture);
    }
    // Leaves no lights behind, so a light found after the dialog has run was loaded by the dialog.
    init_lighting_settings();
  }
  // Returns false when the dialog is cancelled, and also when no focus target can be chosen. The
  // tests end their dialogs with Cancel and so expect false.
  bool run_dialog() {
    FocusTarget t;
    if (!choose_focus_target(true, &t)) return false;
    return run_lighting_dialog(t.target, t.area, 0);
  }
  float only_light_x() {
    // -1 stands for an empty list; the sets made here have their light at an x between 0.1 and
    // 0.9, so it cannot be mistaken for one.
    const std::vector<LightFields> lights = lights_in_order();
    return lights.empty() ? -1.0f : lights.front().x;
  }
  std::string folder_;
  int16_t volume_ = 0;
  uint32_t folder_id_ = 0;
};

TEST_F(LightLibraryDialog, ListsSetsWithThumbnailsByAscendingIdAndLoadsTheClickedOne) {
  // By id: "Zeta" 200, "Mid" 250, "Alpha" 300; "Gamma" 100 has no thumbnail and is not listed.
  add_set("Alpha", 300, 0.3f, true);
  add_set("Zeta", 200, 0.2f, true);
  add_set("Gamma", 100, 0.1f, false);
  add_set("Mid", 250, 0.25f, true);
  {
    testkit::DialogAnswer answer(desktop_, kLightingItems);
    answer.clicks({kCancel});
    EXPECT_FALSE(run_dialog());
  }
  EXPECT_EQ(light_library_entry_count(), 3);
  // Opening the dialog loads the first listed set by itself, and cancelling keeps it loaded.
  // "Alpha" was added first, so coming first here depends on the id and not on the order of
  // adding.
  EXPECT_EQ(tbxtest::text_of(current_light_set_name()), "Zeta");
  EXPECT_FLOAT_EQ(only_light_x(), 0.2f);
  // The strip's middle is the third cell.
  {
    testkit::DialogAnswer answer(desktop_, kLightingItems);
    answer.clicks({kStrip, kCancel});
    EXPECT_FALSE(run_dialog());
  }
  // The selection counts from 0, so the third cell, id 300, is 2.
  EXPECT_EQ(light_library_selection(), 2);
  EXPECT_EQ(tbxtest::text_of(current_light_set_name()), "Alpha");
  EXPECT_FLOAT_EQ(only_light_x(), 0.3f);
  // The remembered cell is the old library's: another library's dialog starts at its first set.
  ASSERT_EQ(create_resource_file(tbxtest::PStr("More Lights"), volume_, folder_id_, kLightLibraryFileType,
                                 fourcc("VOV1"), nullptr),
            kTbxNoErr);
  // This library replaces the open one, and add_set asks for the library's file on each call, so
  // the sets below go into the new file.
  ASSERT_TRUE(open_light_library(tbxtest::PStr("More Lights"), volume_, folder_id_));
  add_set("Dusk", 400, 0.4f, true);
  add_set("Dawn", 500, 0.5f, true);
  add_set("Noon", 600, 0.6f, true);
  {
    testkit::DialogAnswer answer(desktop_, kLightingItems);
    answer.clicks({kCancel});
    EXPECT_FALSE(run_dialog());
  }
  // Three sets were added so that the old selection, 2, would be a valid cell here as well: if it
  // were carried over, "Noon" would be loaded instead of "Dusk".
  EXPECT_EQ(light_library_selection(), 0);
  EXPECT_EQ(tbxtest::text_of(current_light_set_name()), "Dusk");
  EXPECT_FLOAT_EQ(only_light_x(), 0.4f);
}

TEST_F(LightLibraryDialog, SavesTheSettingsAsANewSetWithItsThumbnailAndLoadsItBackReversed) {
  set_two_lights();
  {
    // Queued before the dialog runs, because the name dialog opens from inside it and takes its
    // text and its button, 1, from the queue.
    tbxtest_push_text_answer(1, "Evening");
    testkit::DialogAnswer answer(desktop_, kLightingItems);
    answer.clicks({kSaveSet, kCancel});
    EXPECT_FALSE(run_dialog());
  }
  EXPECT_EQ(tbxtest::text_of(current_light_set_name()), "Evening");
  EXPECT_EQ(light_library_entry_count(), 1);
  {
    CurrentResourceFile current(light_library_refnum());
    TbxHandle set = tbx_find_named_resource_in_current_file(kLightSetType, tbxtest::PStr("Evening"));
    ASSERT_NE(set, nullptr);
    // The saved record holds both lights, so saving took the settings made before the dialog
    // opened.
    EXPECT_EQ(tbx_get_handle_size(set), kLightSetHeadBytes + 2 * kLightSetLightBytes);
    TbxHandle thumbnail = tbx_find_named_resource_in_current_file(kLightSetPictureType, tbxtest::PStr("Evening"));
    ASSERT_NE(thumbnail, nullptr);
    TbxPictureHeader header;
    std::memcpy(&header, *thumbnail, sizeof header);
    EXPECT_GT(header.picFrame.bottom - header.picFrame.top, 0);
    // More than a bare header, so the saved thumbnail has picture data, unlike the ones add_set
    // makes.
    EXPECT_GT(tbx_get_handle_size(thumbnail), kTbxPictureHeaderBytes);
  }
  // Saved, then loaded again by the refreshed strip: the lights come reversed.
  const std::vector<LightFields> lights = lights_in_order();
  ASSERT_EQ(lights.size(), 2u);
  expect_same(lights[0], kSecond);
  expect_same(lights[1], kFirst);
}

// Steps taken from a timer inside the dialogs' loops: each tick the current step gets the front
// dialog (after it has had some ticks to draw) and says whether it is done. Clicks and the
// pixels on screen are given in a dialog's own coordinates.
class DialogSteps {
 public:
  using Step = std::function<bool(TbxWindowRecord*)>;
  DialogSteps(plat::test::Desktop& desktop, std::vector<Step> steps) : desktop_(desktop), steps_(std::move(steps)) {
    // The timer callback gets no pointer to this object and finds it through current(), so it is
    // set before the timer starts. One DialogSteps can run at a time.
    current() = this;
    timer_ = SetTimer(nullptr, 0, 5, tick);
  }
  ~DialogSteps() {
    // The timer stops before the pointer is cleared, so no tick is left to look for an object that
    // is going away.
    KillTimer(nullptr, timer_);
    current() = nullptr;
  }
  bool finished() const { return next_ == steps_.size(); }
  uint32_t pixel(TbxWindowRecord* d, int h, int v) const {
    // Dialog coordinates become screen coordinates by adding the port's origin, and then client
    // coordinates of the native window, which the pixel read expects.
    POINT at{h + d->port.globalOriginH, v + d->port.globalOriginV};
    ScreenToClient(d->nativeWindow, &at);
    // Drops the top byte so that colours compare by red, green and blue alone.
    return desktop_.window_pixel(d->nativeWindow, at) & 0xFFFFFF;
  }
  void click(TbxWindowRecord* d, int16_t item) {
    ShortRect r{};
    tbx_get_dialog_item(d, item, nullptr, nullptr, &r);
    // The middle of the item: with left 10 and right 30 the click lands at 20, plus the port's
    // origin.
    const POINT at{(r.left + r.right) / 2 + d->port.globalOriginH, (r.top + r.bottom) / 2 + d->port.globalOriginV};
    // The click is scheduled 60 ms ahead, so the step can return and the dialog's loop can go on
    // before it arrives.
    desktop_.input().at(plat::test::ms(0)).after(plat::test::ms(60)).move_to(at).click();
  }

 private:
  // Returns a reference to the pointer, so the constructor and destructor can set through it what
  // the callback reads.
  static DialogSteps*& current() {
    static DialogSteps* steps = nullptr;
    return steps;
  }
  static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
    DialogSteps* s = current();
    TbxWindowRecord* d = tbx_front_window();
    // Ticks with nothing to act on are ignored: the steps are done, or the front window is missing
    // or no dialog.
    if (!s || s->finished() || !d || !tbx_is_dialog(d)) return;
    // Another dialog in front starts the wait afresh, including the first one when it returns
    // after a nested dialog, since it has to be drawn again.
    if (d != s->front_) {
      s->front_ = d;
      s->waited_ = 0;
    }
    // The first 20 ticks in front are let pass and the step is called on the 21st.
    if (++s->waited_ <= 20) return;
    // A step that returns false is called again on the next tick with no new wait, so it can poll
    // for a condition. One that returns true hands over to the next step, which waits its 21 ticks
    // again.
    if (s->steps_[s->next_](d)) {
      ++s->next_;
      s->waited_ = 0;
    }
  }
  plat::test::Desktop& desktop_;
  std::vector<Step> steps_;
  size_t next_ = 0;
  TbxWindowRecord* front_ = nullptr;
  int waited_ = 0;
  UINT_PTR timer_ = 0;
};

bool is_lighting_dialog(TbxWindowRecord* d) { return tbx_count_dialog_items(d) == kLightingItems; }

TEST_F(LightLibraryDialog, OpeningAnEmptyLibraryClearsTheStripOfTheOldLibrarysCells) {
  add_set("Alpha", 300, 0.3f, true);
  ASSERT_EQ(create_resource_file(tbxtest::PStr("Empty"), volume_, folder_id_, kLightLibraryFileType, fourcc("VOV1"),
                                 nullptr),
            kTbxNoErr);
  // The answer to the file dialog that the Open Library button brings up; it is queued now because
  // that dialog runs inside the lighting dialog.
  tbxtest_push_file_answer(1, (folder_ + "/Empty").c_str());
  // Stays -1 if the second step never gets to count, so the check for 0 below cannot pass without
  // a look at the strip.
  int left_over = -1;
  // The steps need the object that is being constructed from them, so they hold this pointer by
  // reference. It is filled in before run_dialog, whose loop is where the steps run.
  DialogSteps* steps = nullptr;
  DialogSteps run(desktop_, {[&](TbxWindowRecord* d) {
                               if (!is_lighting_dialog(d)) return false;
                               steps->click(d, kOpenLibrary);
                               return true;
                             },
                             [&](TbxWindowRecord* d) {
                               // Until the empty library is open the count is still 1, so this
                               // keeps polling and does not measure the old strip.
                               if (!is_lighting_dialog(d) || light_library_entry_count() != 0) return false;
                               // The first cell's place against the empty strip beside it.
                               ShortRect strip{};
                               tbx_get_dialog_item(d, kStrip, nullptr, nullptr, &strip);
                               // The background is sampled near the strip's right end, well away
                               // from the first cell, so the test depends on no particular colour.
                               const uint32_t empty = steps->pixel(d, strip.right - 6, strip.top + 40);
                               left_over = 0;
                               // Covers 77 rows of 64 pixels inside the first cell's place and
                               // counts each one that differs from the background.
                               for (int v = strip.top + 3; v < strip.top + 80; ++v)
                                 for (int h = strip.left + 3; h < strip.left + 67; ++h)
                                   left_over += steps->pixel(d, h, v) != empty;
                               steps->click(d, kCancel);
                               return true;
                             }});
  steps = &run;
  EXPECT_FALSE(run_dialog());
  // Shows that every step ran; a dialog that ended early would also return false.
  EXPECT_TRUE(run.finished());
  EXPECT_EQ(tbxtest::text_of(light_library_name()), "Empty");
  EXPECT_EQ(left_over, 0) << "the old library's cell is still drawn in the strip";
  tbxtest_clear_answers();
}

TEST_F(LightLibraryDialog, TheDefaultButtonKeepsItsRingAfterTheLibraryManager) {
  constexpr int16_t kOk = 1, kManage = 16, kMoverItems = 15, kMoverDone = 1;
  // The ring is 3 pixels wide, 4 outside the button: the middle of its top edge.
  auto ring_dark = [](DialogSteps* s, TbxWindowRecord* d) {
    ShortRect ok{};
    tbx_get_dialog_item(d, kOk, nullptr, nullptr, &ok);
    // The ring's top edge takes up the rows from ok.top - 4 to ok.top - 2, so this reads the
    // middle one, halfway along the button.
    const uint32_t p = s->pixel(d, (ok.left + ok.right) / 2, ok.top - 3);
    // Dark means each of the three channels is below 0x40, which leaves room for a shade that is
    // not pure black.
    return (p & 0xFF) < 0x40 && (p >> 8 & 0xFF) < 0x40 && (p >> 16 & 0xFF) < 0x40;
  };
  bool ring_at_opening = false, ring_after = false;
  DialogSteps* steps = nullptr;
  DialogSteps run(desktop_, {[&](TbxWindowRecord* d) {
                               if (!is_lighting_dialog(d)) return false;
                               ring_at_opening = ring_dark(steps, d);
                               steps->click(d, kManage);
                               return true;
                             },
                             [&](TbxWindowRecord* d) {
                               // The library manager is told by its 15 items against the lighting
                               // dialog's 16; until it is in front this step is simply asked
                               // again.
                               if (tbx_count_dialog_items(d) != kMoverItems) return false;
                               steps->click(d, kMoverDone);
                               return true;
                             },
                             [&](TbxWindowRecord* d) {
                               // False while the manager is still in front, so the ring is looked
                               // at after the lighting dialog has come back and had its ticks to
                               // draw.
                               if (!is_lighting_dialog(d)) return false;
                               ring_after = ring_dark(steps, d);
                               steps->click(d, kCancel);
                               return true;
                             }});
  steps = &run;
  EXPECT_FALSE(run_dialog());
  EXPECT_TRUE(run.finished());
  // Checked apart from the second look, so that a ring missing from the start is not put down to
  // the library manager.
  EXPECT_TRUE(ring_at_opening);
  EXPECT_TRUE(ring_after) << "shown again without the ring around OK";
}

TEST_F(LightLibraryDialog, ANameOf32CharactersIsRefusedAndOneOf31Saved) {
  set_two_lights();
  {
    // The long name's alert, then the name dialog cancelled.
    tbxtest_clear_shown_dialogs();
    tbxtest_push_text_answer(1, std::string(32, 'a').c_str());
    // The answers are used up in the order the dialogs come: the name with its OK, the alert's
    // button, then 2 to cancel the name dialog that returns after the refusal.
    tbxtest_push_answer(1);
    tbxtest_push_answer(2);
    testkit::DialogAnswer answer(desktop_, kLightingItems);
    answer.clicks({kSaveSet, kCancel});
    EXPECT_FALSE(run_dialog());
  }
  bool refused = false;
  // Looks through the text of every dialog shown, as the refusal is one of several.
  for (const TbxShownDialog& shown : tbxtest_shown_dialogs())
    refused = refused || shown.text.find("at most 31 characters") != std::string::npos;
  EXPECT_TRUE(refused);
  EXPECT_EQ(light_library_entry_count(), 0);
  {
    // 31 characters is the longest name accepted, so this pair of runs pins the limit from both
    // sides.
    tbxtest_push_text_answer(1, std::string(31, 'b').c_str());
    testkit::DialogAnswer answer(desktop_, kLightingItems);
    answer.clicks({kSaveSet, kCancel});
    EXPECT_FALSE(run_dialog());
  }
  EXPECT_EQ(light_library_entry_count(), 1);
  EXPECT_EQ(tbxtest::text_of(current_light_set_name()), std::string(31, 'b'));
}

TEST_F(LightLibraryDialog, SavingIntoALibraryOpenOnlyForReadingSaysSoAndKeepsTheLightsBeingMade) {
  add_set("Morning", 300, 0.9f, true);
  // Written out before closing, so the set is in the file when it is opened again for reading.
  tbx_flush_resource_file(light_library_refnum());
  close_light_library();
  // The file is open for reading already, so the library gets it for reading only.
  ASSERT_NE(open_resource_file(volume_, folder_id_, tbxtest::PStr("Lights"), kReadOnlyFile), kTbxNoResourceFile);
  ASSERT_TRUE(open_light_library(tbxtest::PStr("Lights"), volume_, folder_id_));
  // The dialog loads "Morning", its light far right; a click in the preview's middle adds a
  // light there, then Save under the name, the alerts answered in turn: the messages shown.
  const auto save_as = [&](const char* name, std::initializer_list<int16_t> answers) {
    // A new collector for each call, so the messages returned belong to this run of the dialog
    // alone.
    testkit::ProgramAlerts alerts;
    tbxtest_push_text_answer(1, name);
    alerts.answer(answers);
    testkit::DialogAnswer answer(desktop_, kLightingItems);
    // The order matters: the light is added before the save is tried, so a reload after the failed
    // save would wipe it out and show in the light count.
    answer.clicks({kPreview, kSaveSet, kCancel});
    EXPECT_FALSE(run_dialog());
    return alerts.messages();
  };
  EXPECT_EQ(save_as("Evening", {1}), std::vector<int16_t>{kLibraryLockedMessage});
  EXPECT_EQ(light_library_entry_count(), 1);
  EXPECT_EQ(tbxtest::text_of(current_light_set_name()), "Morning");
  // The light added stays with the one loaded, instead of "Morning" being loaded over them.
  EXPECT_EQ(light_count(), 2);
  {
    CurrentResourceFile current(light_library_refnum());
    // Looked for in the library's own file, so the refused set must not linger there as an added
    // resource either.
    EXPECT_EQ(tbx_find_named_resource_in_current_file(kLightSetType, tbxtest::PStr("Evening")), nullptr);
  }
  // Saved over "Morning": the replacement is refused the same way and the old set stays.
  EXPECT_EQ(save_as("Morning", {1, 1}), std::vector<int16_t>{kLibraryLockedMessage});
  // Two and not three: this run loaded "Morning" afresh, one light, before the click in the
  // preview added the other.
  EXPECT_EQ(light_count(), 2);
  CurrentResourceFile current(light_library_refnum());
  EXPECT_NE(tbx_find_named_resource_in_current_file(kLightSetType, tbxtest::PStr("Morning")), nullptr);
}

// The library that start-up opens lives in the strokes file of the user's content folder.
class DefaultLightLibrary : public LightLibraryDialog {
 protected:
  void SetUp() override {
    LightLibraryDialog::SetUp();
    // Set before the contents manager is made again below, so the user folders it prepares lie in
    // a test folder and not in the real configuration.
    setenv("XDG_CONFIG_HOME", (tbxtest::test_folder("default-lights-") + "/cfg").c_str(), 1);
    close_strokes_resource_file();
    // The manager is a single shared object; dropping it makes the next Instance() call start over
    // with the new folder.
    delete_contents_manager();
    ContentsManager* contents = ContentsManager::Instance();
    contents->PrepareUserFolders(2, true);
    ContentsManager::GetContentName(strokes_name_, kStrokesContentKind, 0);
    user_volume_ = contents->GetFolderVolume(kUserContentFolder);
    user_folder_ = contents->GetFolderDirID(kUserContentFolder);
  }
  void TearDown() override {
    // The library goes first because it may be the strokes file itself, as the test below ends
    // with. The base class closes the library once more, which has to be harmless when none is
    // open.
    close_light_library();
    close_strokes_resource_file();
    // Dropped so that later tests do not inherit a manager that points into this test's folder.
    delete_contents_manager();
    LightLibraryDialog::TearDown();
  }
  PStr255 strokes_name_ = {};
  int16_t user_volume_ = 0;
  uint32_t user_folder_ = 0;
};

TEST_F(DefaultLightLibrary, AnUntypedStrokesFileIsTypedAndLibraryOpensItAgainAfterAnother) {
  // A user copy without a type, as the shipped file is and as earlier copies were made.
  std::remove(path_in_contents_folder(tbxtest::text_of(strokes_name_)).c_str());
  // Type and creator are both 0, so the values checked below can only have been set by opening the
  // strokes file.
  ASSERT_EQ(create_resource_file(strokes_name_, user_volume_, user_folder_, 0, 0, nullptr), kTbxNoErr);
  ASSERT_NE(strokes_resource_file(), -1);
  TbxFileInfo info;
  ASSERT_EQ(tbx_get_file_info(user_volume_, user_folder_, strokes_name_, &info), kTbxNoErr);
  EXPECT_EQ(info.type, kStrokesFileType);
  EXPECT_EQ(info.creator, fourcc("VOV1"));

  ASSERT_TRUE(open_default_light_library());
  ASSERT_TRUE(open_light_library(tbxtest::PStr("Lights"), volume_, folder_id_));
  // Confirms that another library is open now, so the match at the end has to come from the
  // dialog's Open Library button.
  ASSERT_NE(light_library_refnum(), strokes_resource_file());
  tbxtest_clear_answers();
  tbxtest_push_file_answer(1, path_in_contents_folder(tbxtest::text_of(strokes_name_)).c_str());
  {
    testkit::DialogAnswer answer(desktop_, kLightingItems);
    answer.clicks({kOpenLibrary, kCancel});
    EXPECT_FALSE(run_dialog());
    // Makes sure the dialog really came up, as run_dialog also returns false when it does not.
    EXPECT_TRUE(answer.seen());
  }
  tbxtest_clear_answers();
  // The same file number, so the library shares the strokes file that is already open and does not
  // open it a second time.
  EXPECT_EQ(light_library_refnum(), strokes_resource_file());
}

}  // namespace
