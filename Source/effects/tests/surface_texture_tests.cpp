// Apply Surface Texture over a real document: its two session commands (text, record, play-back),
// the run as one undo step that is recorded in the current form, the relief sources, the
// softened relief, the light sphere's geometry, and the dialog answered by clicks.
#include <gtest/gtest.h>

#include <sstream>

#include "preview_pixels.h"
#include "shown_document.h"

#include <cmath>
#include <string>
#include <vector>

#include "app/files/resource_files.h"
#include "app/graphics/pixmaps.h"
#include "CEmap.h"
#include "desktop.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/MaskChannel.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "effects/emap_impasto.h"
#include "effects/light_sphere.h"
#include "effects/surface_texture.h"
#include "effects/surface_texture_dialog.h"
#include "effects/surface_texture_scripts.h"
#include "effects/surface_texture_soften.h"
#include "PicDB/picture_database.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/ChannelEntry.h"
#include "selection/channels/channel_lookup.h"
#include "app/dialogs/legacy_popup.h"
#include "tbx_menu.h"
#include "tbx_dialog.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "TbxInitRecord.h"
#include "TbxWindowRecord.h"
#include "tbx_file_sandbox.h"
#include "tile_engine_run.h"
#include "win32_user.h"

namespace {

// A cursor on the first line of a text, its later lines there to be continued into.
ScriptTextCursor text_cursor(const std::string& text, ScriptSession* session) {
  static std::istringstream rest;
  rest.clear();
  rest.str(text.substr(text.find('\n') + 1));
  set_script_text_stream(&rest);
  ScriptTextCursor cursor = script_cursor(text, session);
  cursor.end = cursor.position + text.find('\n');
  return cursor;
}

// The keyword's handler over a whole command text (the keyword itself left off).
bool parse(const std::string& text, ScriptSession* out) {
  const bool old = text.rfind("apply_surface_texture", 0) == 0;
  const std::string keyword = old ? "apply_surface_texture" : "new_apply_surface_texture";
  const std::string body = text.substr(keyword.size());
  ScriptTextCursor cursor = text_cursor(body, out);
  return old ? apply_surface_texture_script_handler(kScriptParse, out, nullptr, &cursor)
             : new_apply_surface_texture_script_handler(kScriptParse, out, nullptr, &cursor);
}

// Every record of a session, read from its start, as text.
std::string printed(const ScriptSession& from) {
  ScriptSession in;
  in.bytes = from.bytes;
  std::string text;
  set_script_print_target(&text);
  ScriptRecordHeader h;
  while (session_get_bytes(&in, &h, sizeof h, kScriptHeader) == kSessionDelivered) {
    const bool ok = h.opcode == kNewApplySurfaceTextureOpcode
                        ? new_apply_surface_texture_script_handler(kScriptPrint, &in, &h, nullptr)
                        : apply_surface_texture_script_handler(kScriptPrint, &in, &h, nullptr);
    if (!ok) break;
  }
  set_script_print_target(nullptr);
  return text;
}

ScriptRecordHeader first_header(const ScriptSession& from) {
  ScriptSession in;
  in.bytes = from.bytes;
  ScriptRecordHeader h;
  session_get_bytes(&in, &h, sizeof h, kScriptHeader);
  return h;
}

const char kOneLight[] =
    "light brightness  1.150 conc 5 dir_x  0.707 dir_y  0.000 dir_z  0.707 red  1.000 green  0.500 blue  0.250\n";

TEST(SurfaceTextureScript, TheNewCommandPrintsAsItParsesAndClampsItsValues) {
  const std::string text = std::string("new_apply_surface_texture using 3 amount 80 picture 1638 shine 4096 zscale  "
                                       "0.50000 exposure  1.200 nlights 1 refl 100 soften  2.5 inv 1\n") +
                           kOneLight + "end_apply_surface_texture\n";
  ScriptSession out;
  ASSERT_TRUE(parse(text, &out));
  EXPECT_EQ(first_header(out).length, 64);
  EXPECT_EQ(printed(out), text);
  ScriptSession again;
  ASSERT_TRUE(parse(printed(out), &again));
  EXPECT_EQ(again.bytes, out.bytes);

  // Out-of-range values are clamped; nlights 0 becomes 1 and then needs its light line.
  const std::string wild =
      "new_apply_surface_texture using 9 amount 250 picture 1 shine 2 zscale -3 exposure 1 nlights 0\n";
  ScriptSession none;
  EXPECT_FALSE(parse(wild + "end_apply_surface_texture\n", &none));
  ScriptSession clamped;
  ASSERT_TRUE(parse(wild + kOneLight + "end_apply_surface_texture\n", &clamped));
  const std::string shown = printed(clamped);
  EXPECT_EQ(shown.substr(0, shown.find('\n') + 1),
            "new_apply_surface_texture using 5 amount 200 picture 1 shine 2 zscale -3.00000 exposure  1.000 nlights 1 "
            "refl 0 soften  0.0 inv 0\n");
  // The line that ends after nlights is the older form: the record still has the long layout.
  EXPECT_EQ(first_header(clamped).length, surface_texture_record_length(1));
}

TEST(SurfaceTextureScript, TheShortLayoutPrintsAndPlaysWithoutReflSoftenAndInv) {
  // The older layout of the same opcode: the header's length is 26 + 30 per light.
  ScriptSession s;
  const ScriptRecordHeader h{kNewApplySurfaceTextureOpcode, 0, old_surface_texture_record_length(1)};
  const int16_t words[4] = {3, 100, 1638, 4096};
  const float reals[2] = {0.25f, 1.0f};
  const int16_t lights = 1;
  SurfaceLight l;
  l.brightness = 1.0f;
  l.concentration = 3;
  session_put_bytes(&s, &h, sizeof h, kScriptHeader);
  session_put_bytes(&s, words, sizeof words, kScriptWords);
  session_put_bytes(&s, reals, sizeof reals, kScriptFloats);
  session_put_bytes(&s, &lights, 2, kScriptWords);
  session_put_bytes(&s, &l.brightness, 4, kScriptFloats);
  session_put_bytes(&s, &l.concentration, 2, kScriptWords);
  const float rest[6] = {0, 0, 1, 1, 1, 1};
  session_put_bytes(&s, rest, sizeof rest, kScriptFloats);
  const std::string text = printed(s);
  EXPECT_EQ(text.substr(0, text.find('\n') + 1),
            "new_apply_surface_texture using 3 amount 100 picture 1638 shine 4096 zscale  0.25000 exposure  1.000 "
            "nlights 1 refl 0 soften  0.0 inv 0\n");
  EXPECT_NE(text.find("light brightness  1.000 conc 3"), std::string::npos) << text;
  EXPECT_NE(text.find("end_apply_surface_texture\n"), std::string::npos);
}

TEST(SurfaceTextureScript, TheOlderCommandKeepsItsDirectionAndItsShinyFlag) {
  ScriptSession out;
  ASSERT_TRUE(parse("apply_surface_texture amount 120 light_direction 9 using 3 shiny\n", &out));
  EXPECT_EQ(first_header(out).length, kOldSurfaceTextureRecordLength);
  EXPECT_EQ(printed(out), "apply_surface_texture amount 120 light_direction 9 using 3 shiny\n");
  ScriptSession plain;
  ASSERT_TRUE(parse("apply_surface_texture amount 50 light_direction 2 using 12\n", &plain));
  EXPECT_EQ(printed(plain), "apply_surface_texture amount 50 light_direction 2 using 8\n");
  ScriptSession bad;
  EXPECT_FALSE(parse("apply_surface_texture amount 50 light_direction 2 using 1 glossy\n", &bad));
}

class SurfaceTexture : public ::testing::Test {
 protected:
  testkit::ShownDocument shown_;
  plat::test::Desktop& desktop_ = shown_.desktop();
  void SetUp() override {
    ASSERT_TRUE(tiles_.start("surface_texture", 0, 50));
    install_undo_pool();
    set_undo_levels(5);
    c = create_canvas(40, 60, "/tmp/surface.rif", 0x00808080, false);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(shown_.show(c));
    c->is_canvas = 1;
    current_canvas = c;
    // A bright square on grey: its edges are the relief by luminance.
    for (int16_t y = 10; y < 30; ++y)
      for (int16_t x = 20; x < 40; ++x) put(x, y, 0x00F0F0F0);
    surface_texture_settings() = SurfaceTextureSettings{};
    surface_texture_settings().using_source = kReliefLuminance;
    recording_.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&recording_);
  }
  void TearDown() override {
    detach_recording_session(&recording_);
    current_canvas = nullptr;
    shown_.close();
    surface_texture_settings() = SurfaceTextureSettings{};
    tiles_.stop();
  }
  uint32_t at(int16_t x, int16_t y) const { return c->plane_database(plane_colour)->GetPixel(y, x); }
  void put(int16_t x, int16_t y, uint32_t v) { c->plane_database(plane_colour)->pb_put(y, x, 1, &v); }
  std::vector<uint32_t> pixels() const {
    std::vector<uint32_t> all;
    for (int16_t y = 0; y < c->height; ++y)
      for (int16_t x = 0; x < c->width; ++x) all.push_back(at(x, y));
    return all;
  }
  // Plays one command's text back as the player would.
  bool play(const std::string& text) {
    ScriptSession s;
    if (!parse(text, &s)) return false;
    ScriptSession in;
    in.bytes = s.bytes;
    ScriptRecordHeader h;
    session_get_bytes(&in, &h, sizeof h, kScriptHeader);
    return h.opcode == kNewApplySurfaceTextureOpcode ? new_apply_surface_texture_script_handler(kScriptPlay, &in, &h, nullptr)
                                                     : apply_surface_texture_script_handler(kScriptPlay, &in, &h, nullptr);
  }

  canvas* c = nullptr;
  ScriptSession recording_;
  riptest::TileEngineRun tiles_;
};

TEST_F(SurfaceTexture, APlayedBackCommandShadesTheEdgesAsOneUndoStepAndIsRecordedInTheNewForm) {
  const std::vector<uint32_t> before = pixels();
  ASSERT_TRUE(play("apply_surface_texture amount 100 light_direction 2 using 3\n"));
  // The older command makes one light from the right at 45 degrees and a fixed normalisation.
  const CEmap* map = surface_texture_map();
  ASSERT_EQ(map->light_count, 1);
  EXPECT_NEAR(map->lights[0].direction_x, 0.7071f, 1e-4f);
  EXPECT_NEAR(map->lights[0].direction_y, 0.0f, 1e-4f);
  EXPECT_EQ(surface_texture_settings().picture, 1);
  EXPECT_EQ(surface_texture_settings().zscale, 1.0f);
  // Facing the light and facing away shade the square's two side edges apart; the flat middle
  // stays alike on both sides of it.
  EXPECT_NE(at(19, 20) & 0xFFFFFF, at(39, 20) & 0xFFFFFF);
  EXPECT_EQ(at(5, 5) & 0xFFFFFF, at(50, 35) & 0xFFFFFF);
  EXPECT_EQ(at(5, 5) >> 24, before[5 * 60 + 5] >> 24);  // the top byte stays
  EXPECT_EQ(c->document_changed.changed, 1);
  const std::string text = printed(recording_);
  EXPECT_EQ(text.rfind("new_apply_surface_texture using 3 amount 100 picture 1 shine 4096 zscale  1.00000 exposure  "
                       "1.000 nlights 1 refl 0 soften  0.0 inv 0\n",
                       0),
            0u)
      << text;
  undo_last_operation(true);
  EXPECT_EQ(pixels(), before);
}

TEST_F(SurfaceTexture, AFlatReliefMeasuresNoGradientAndShadesEveryPixelAlike) {
  canvas* flat = create_canvas(16, 16, "/tmp/flat.rif", 0x00808080, false);
  ASSERT_NE(flat, nullptr);
  ASSERT_TRUE(prepare_surface_texture_map());
  const ShortRect whole{0, 0, 16, 16};
  EXPECT_FLOAT_EQ(render_surface_texture(flat, whole, 100, kReliefLuminance, false, false, nullptr, false, true),
                  1.0e-10f);
  // Softened, the flat relief stays flat.
  EXPECT_FLOAT_EQ(
      render_softened_surface_texture(flat, whole, 100, kReliefLuminance, false, false, nullptr, 3 << 16, false, true),
      1.0e-10f);
  std::vector<uint32_t> row(16);
  flat->plane_database(plane_colour)->pb_get(9, 0, 16, row.data());
  for (uint32_t v : row) EXPECT_EQ(v & 0x00FFFFFF, row[0] & 0x00FFFFFF);
  release_cruiser(flat);
}

TEST_F(SurfaceTexture, SofteningSpreadsTheReliefSoItsMeanGradientFalls) {
  ASSERT_TRUE(prepare_surface_texture_map());
  const ShortRect whole{0, 0, c->height, c->width};
  const std::vector<uint32_t> before = pixels();
  const float sharp = render_surface_texture(c, whole, 100, kReliefLuminance, false, false, nullptr, false, true);
  for (size_t i = 0; i < before.size(); ++i) put(static_cast<int16_t>(i % 60), static_cast<int16_t>(i / 60), before[i]);
  const float soft =
      render_softened_surface_texture(c, whole, 100, kReliefLuminance, false, false, nullptr, 3 << 16, false, true);
  // The plane holds relief times 64; a step blurred over boxes of 5 has a gentler slope.
  EXPECT_GT(sharp, 0.0f);
  EXPECT_LT(soft / 64.0f, sharp);
  EXPECT_GT(soft, 0.0f);
  // The blurred edge spreads: pixels two columns outside the square are shaded too.
  EXPECT_NE(at(17, 20) & 0xFFFFFF, at(5, 5) & 0xFFFFFF);
}

TEST(SoftenMargin, FollowsTheBoxesOfTheRadius) {
  const struct {
    int32_t soften;
    int16_t margin;
  } kCases[] = {{0x8000, 0}, {0x2E666, 4}, {3 << 16, 7}, {50 << 16, 120}};
  for (const auto& k : kCases) EXPECT_EQ(soften_margin(k.soften), k.margin) << k.soften;
}

TEST_F(SurfaceTexture, AMaskChannelIsAReliefAndAMissingEntryFallsBackToTheGrain) {
  ChannelEntry* row = add_canvas_channel(c, nullptr);
  ASSERT_NE(row, nullptr);
  IPictureDatabase* mask = row->mask->mask_plane.database();
  ASSERT_NE(mask, nullptr);
  std::vector<uint8_t> ones(10, 0xFF);
  for (int16_t y = 5; y < 15; ++y) mask->pb_put_mask_packed(y, 5, 10, ones.data());
  EXPECT_EQ(validated_relief_source(6), 6);
  EXPECT_EQ(validated_relief_source(7), kReliefPaperGrain);
  EXPECT_EQ(validated_relief_source(kReliefNoSource), kReliefPaperGrain);
  ASSERT_TRUE(allocate_relief_rows(21));
  std::vector<int32_t> relief(21);
  sample_relief_row(c, 8, 0, 21, 6, relief.data(), false);
  EXPECT_EQ(relief[4], 0);
  EXPECT_EQ(relief[5], 255);
  EXPECT_EQ(relief[14], 255);
  EXPECT_EQ(relief[15], 0);
  sample_relief_row(c, 8, 0, 21, 6, relief.data(), true);
  EXPECT_EQ(relief[5], 0);
  EXPECT_EQ(relief[15], 255);
  free_relief_rows();
}

TEST(LightSphere, MarkersSitWhereTheHighlightFallsAndClicksGiveTheMirroredDirection) {
  const ShortRect sphere{100, 200, 191, 291};  // 91 x 91: centre at (245, 145)
  const light_marker front = light_indicator(sphere, 0, 0, 1, 1, 0.25f, 0);
  EXPECT_EQ(front.h, 245);
  EXPECT_EQ(front.v, 145);
  EXPECT_EQ(front.marker.top, 140);
  EXPECT_EQ(front.marker.right, 251);
  EXPECT_EQ(front.colour, 0xFF4000u);
  float d[3];
  sphere_point_direction(sphere, 245, 145, d);
  EXPECT_NEAR(d[0], 0.0f, 1e-6f);
  EXPECT_NEAR(d[2], 1.0f, 1e-6f);
  // A corner outside the disc is taken at radius 0.99: the light lies behind the surface.
  sphere_point_direction(sphere, 200, 100, d);
  EXPECT_NEAR(d[2], 2 * (1 - 0.99f * 0.99f) - 1, 1e-3f);
  EXPECT_LT(d[0], 0.0f);
  EXPECT_GT(d[1], 0.0f);
  // A light's marker and the direction from that marker agree.
  const light_marker side = light_indicator(sphere, 0.6f, 0.0f, 0.8f, 1, 1, 1);
  sphere_point_direction(sphere, side.h, side.v, d);
  EXPECT_NEAR(d[0], 0.6f, 0.03f);
  EXPECT_NEAR(d[2], 0.8f, 0.03f);
}

TEST(LightSphere, TheRenderedDiscIsBlackOutsideAndTheScaleBringsTheBrightestToFull) {
  emap_impasto map;
  ASSERT_TRUE(map.compute_map());
  const int16_t scale = map.sphere_preview_scale(map.table);
  EXPECT_GE(scale, 256);
  EXPECT_EQ(map.sphere_preview_scale(nullptr), 0);
  TbxPixMapHandle pm = new_pixmap32(21, 21);
  ASSERT_NE(pm, nullptr);
  map.render_light_sphere(pm, map.table, scale);
  const auto* px = static_cast<const uint32_t*>((*pm)->baseAddr);
  const int32_t stride = ((*pm)->rowBytes & 0x3FFC) / 4;
  EXPECT_EQ(px[0], 0u);             // a corner
  EXPECT_NE(px[10 * stride + 10], 0u);  // the centre is lit
  dispose_pixmap32(pm);
}

// The dialog answered through clicks: a timer of the test, which the dialog's loop hands to the
// dispatcher while it waits, looks at the dialog once it is in front and clicks its items (a
// point of the sphere item as an offset from its top-left corner).
struct Click {
  int16_t item;
  int16_t dv = -1, dh = -1;  // -1: the item's centre
};
struct DialogLog {
  std::vector<Click> clicks;
  bool scheduled = false;
  plat::test::Desktop* desktop = nullptr;
  int16_t lights_seen = -1;
  int16_t popup_items = -1, popup_value = -1;  // of the relief-source pop-up as the dialog opens
};
DialogLog g_dialog;

constexpr int16_t kSurfaceTextureItems = 26;
constexpr int16_t kReliefSourcePopupItem = 5;

void CALLBACK watch_surface_dialog(HWND, UINT, UINT_PTR, DWORD) {
  TbxWindowRecord* dialog = tbx_front_window();
  if (!dialog || tbx_count_dialog_items(dialog) != kSurfaceTextureItems || g_dialog.scheduled) return;
  g_dialog.scheduled = true;
  g_dialog.lights_seen = surface_texture_map()->light_count;
  for (auto* p = static_cast<LegacyPopup*>(tbx_window_object(dialog)); p && p->dialog == dialog; p = p->next)
    if (p->item == kReliefSourcePopupItem) {
      g_dialog.popup_items = p->menu ? tbx_count_menu_items(p->menu) : 0;
      g_dialog.popup_value = p->value_ptr ? *p->value_ptr : -1;
    }
  plat::test::InputScript& input = g_dialog.desktop->input();
  input.at(plat::test::ms(0));
  for (const Click& k : g_dialog.clicks) {
    ShortRect r{};
    tbx_get_dialog_item(dialog, k.item, nullptr, nullptr, &r);
    const int h = k.dh < 0 ? (r.left + r.right) / 2 : r.left + k.dh;
    const int v = k.dv < 0 ? (r.top + r.bottom) / 2 : r.top + k.dv;
    const POINT where{h + dialog->port.globalOriginH, v + dialog->port.globalOriginV};
    input.after(plat::test::ms(40)).move_to(where).click();
  }
}

class SurfaceTextureDialog : public SurfaceTexture {
 protected:
  void SetUp() override {
    SurfaceTexture::SetUp();
    static TbxInitRecord record;
    tbxtest::install_hand_over(&record);
    resources_ = open_resource_file_path(BRISAL_MAIN_RESOURCE_FILE, 1);
    ASSERT_NE(resources_, kNoResourceFile);
    g_dialog = DialogLog{};
    g_dialog.desktop = &desktop_;
    timer_ = SetTimer(nullptr, 0, 5, watch_surface_dialog);
    // One light from the upper right, as a played-back command leaves it.
    CEmap* map = surface_texture_map();
    map->light_count = 1;
    map->lights[0] = SurfaceLight{0, 5, 1.15f, 0.5f, 0.5f, 0.7071f, 1, 1, 1};
  }
  void TearDown() override {
    KillTimer(nullptr, timer_);
    if (resources_ != kNoResourceFile) tbx_close_resource_file(resources_);
    SurfaceTexture::TearDown();
  }
  int16_t resources_ = kNoResourceFile;
  UINT_PTR timer_ = 0;
};

TEST_F(SurfaceTextureDialog, CancelPutsBackTheLightsAndTheSettingsAndLeavesTheDocument) {
  const std::vector<uint32_t> before = pixels();
  // Invert, then a click in the sphere away from the marker adds a second light, then Cancel.
  g_dialog.clicks = {{7}, {12, 80, 10}, {2}};
  run_surface_texture(false);
  EXPECT_EQ(g_dialog.lights_seen, 1);
  EXPECT_EQ(surface_texture_map()->light_count, 1);
  EXPECT_NEAR(surface_texture_map()->lights[0].direction_x, 0.5f, 1e-4f);
  EXPECT_EQ(surface_texture_settings().inv, 0);
  EXPECT_EQ(pixels(), before);
  EXPECT_TRUE(printed(recording_).empty());
}

TEST_F(SurfaceTextureDialog, OkAppliesWhatTheDialogShowsAndRecordsTheNewLight) {
  const std::vector<uint32_t> before = pixels();
  g_dialog.clicks = {{12, 80, 10}, {1}};
  run_surface_texture(false);
  ASSERT_EQ(surface_texture_map()->light_count, 2);
  // The new light points down-left of the viewer, behind nothing: the click was low at the left.
  EXPECT_LT(surface_texture_map()->lights[1].direction_x, 0.0f);
  EXPECT_LT(surface_texture_map()->lights[1].direction_y, 0.0f);
  EXPECT_NE(pixels(), before);
  const std::string text = printed(recording_);
  EXPECT_NE(text.find("nlights 2"), std::string::npos) << text;
  EXPECT_NE(text.find("light brightness  1.150 conc 4"), std::string::npos) << text;
  // The preview measured the relief over what it showed; the run used that value.
  EXPECT_GT(surface_texture_settings().zscale, 0.0f);
}

}  // namespace

namespace {

// Without a clone source the pop-up shows the paper grain for a stored clone source: the preview
// shows that relief and OK applies it, while Cancel leaves the stored source as it was.
TEST_F(SurfaceTextureDialog, WithoutACloneSourceThePreviewShowsThePaperGrainOkApplies) {
  ASSERT_EQ(clone_source, nullptr);
  surface_texture_settings().using_source = kReliefCloneDifference;
  g_dialog.clicks = {{2}};
  run_surface_texture(false);
  EXPECT_EQ(g_dialog.popup_value, kReliefPaperGrain);
  EXPECT_EQ(surface_texture_settings().using_source, kReliefCloneDifference) << "Cancel";
  g_dialog = DialogLog{};
  g_dialog.desktop = &desktop_;
  g_dialog.clicks = {{1}};
  effectstest::last_shown_preview() = effectstest::ShownPreview{};
  const UINT_PTR timer = SetTimer(nullptr, 0, 5, effectstest::keep_shown_preview);
  run_surface_texture(false);
  KillTimer(nullptr, timer);
  EXPECT_EQ(surface_texture_settings().using_source, kReliefPaperGrain);
  EXPECT_EQ(effectstest::preview_differs_from_document(c, c), 0);
}

// The pop-up offers the canvas's channels after the four sources and a line: a stored channel
// source shows as chosen and OK keeps it.
TEST_F(SurfaceTextureDialog, ThePopupOffersTheCanvasChannelsAfterTheSources) {
  ChannelEntry* row = add_canvas_channel(c, nullptr);
  ASSERT_NE(row, nullptr);
  surface_texture_settings().using_source = 6;
  g_dialog.clicks = {{1}};
  run_surface_texture(false);
  EXPECT_EQ(g_dialog.popup_items, 6);
  EXPECT_EQ(g_dialog.popup_value, 6);
  EXPECT_EQ(surface_texture_settings().using_source, 6);
  const std::string text = printed(recording_);
  EXPECT_NE(text.find("new_apply_surface_texture using 6 "), std::string::npos) << text;
}

}  // namespace
