// The burn, tear and bevel dynamic layers: one plug-in with three kinds that eat the outline of
// the layer they are made from. Burn scorches it into flame-shaped holes, Tear rips it into a
// ragged rim of paper colour, Bevel World raises it into a lit relief. The three share one
// parameter record, one render and one options dialog; the layer's pixels are computed only when
// its record changes (new layer, options, undo and redo), never on the host's render calls.
#pragma once

#include <cstdint>

#include "plugins/integrated/integrated_frame.h"
#include "RgbColor16.h"
#include "tbx_basics.h"

namespace BurnAndTear {

class Plugin : public AI_Integrated_Plugin {
 public:
  Plugin();
  ~Plugin() override;
};

enum : int32_t { kBurn = 1, kTear = 2, kBevelWorld = 3 };

constexpr int16_t kPictureBase = 15249;  // + kind
constexpr int16_t kNameList = 15250;     // item kind: the layer's name
constexpr int16_t kMessageList = 15251;  // slider titles, then the failure message
constexpr int16_t kFailureItem = 23;
constexpr int16_t kPromptList = 15253;  // colour prompts and the degree format
constexpr uint32_t kRegistrationFlags = 1;
constexpr int32_t kRecordBytes = 112;

const char* kind_identifier(int32_t kind);
const char* kind_ui_key(int32_t kind);

// One layer's settings. Fractions and angles are 16.16 (0x10000 is 1.0 or one degree). In the
// layer's data the multi-byte fields from dialogH on are big-endian (swap_stored_record); saved
// defaults are kept in native order.
struct BurnAndTearParams {
  uint32_t floater = 0;  // never stored: the layer at hand is passed beside the record
  int32_t kind = 0;
  uint8_t renderedOk = 0;
  uint8_t reserved9 = 0;
  uint8_t preview = 1;
  uint8_t testPattern = 0;
  uint8_t reviewOriginal = 0;
  uint8_t reserved13 = 0;
  int16_t dialogH = -1;
  int16_t dialogV = -1;
  int16_t rows = 0;
  int16_t columns = 0;
  int16_t size = 1;
  uint8_t interiorEdges = 1;
  uint8_t tearColor = 1;
  uint8_t paperGrain = 0;
  uint8_t reserved27 = 0;
  int32_t width = 0;
  int32_t margin = 0;
  int32_t jaggedness = 0;
  RgbColor16 color;
  int16_t reserved46 = 0;
  int32_t strength = 0;
  int32_t direction = 0;
  int32_t windStrength = 0;
  int32_t outsidePortion = 0;
  int32_t cliffHeight = 0;
  int32_t rimSlope = 0;
  int32_t cliffPortion = 0;
  int32_t cliffWallSlope = 0;
  int32_t cliffBaseSlope = 0;
  int32_t smoothing = 0;
  RgbColor16 lightColor;
  int16_t reserved94 = 0;
  int32_t lightHeight = 0;
  int32_t scatter = 0;
  int32_t shine = 0;
  int32_t reflection = 0;
};
static_assert(sizeof(BurnAndTearParams) == kRecordBytes);

// Between native and stored order; the same call goes both ways.
void swap_stored_record(BurnAndTearParams& record);
// The settings part (everything but the layer, kind, size and render flag) from a saved copy.
void copy_settings(BurnAndTearParams& to, const BurnAndTearParams& from);
// The built-in defaults of the record's kind; 'PARM' for another kind.
int32_t set_builtin_defaults(BurnAndTearParams& record);

FloaterPluginFrame& frame();

int32_t burn_tear_startup();
int32_t burn_tear_menu_hit(PluginMessage* message);
int32_t burn_tear_options(PluginMessage* message);
int32_t run_burn_tear_settings(int32_t kind, cruiser_plugin* layer, int32_t mode);
int32_t burn_tear_undo_redo(PluginMessage* message);
int32_t burn_tear_set_defaults(BurnAndTearParams& record);

// The render (layer beside its record) and its shared routines.
void build_trig_tables();
float table_sin(int32_t degrees);
float table_cos(int32_t degrees);
float fast_hypot(float a, float b);
int32_t vector_angle_degrees(float x, float y);
int32_t render_burn_tear(cruiser_plugin* layer, BurnAndTearParams& record);
void restore_layer_from_source(cruiser_plugin* layer, const BurnAndTearParams& record);

// The bevel's height profile over the distance as a fraction of its width, for the render and
// the dialog's profile preview.
struct BevelProfile {
  float c1 = 0, c2 = 0, c3 = 0, c4 = 0, c5 = 0, portion = 0;
};
BevelProfile bevel_profile_coefficients(const BurnAndTearParams& record);
// 0 up to the outline, a cubic cliff to the cliff portion, then a rim flat at the full width.
float bevel_profile(const BevelProfile& p, float e);
// The lit colour of a surface normal under the record's light (channels 0 to 1).
void light_point(const BurnAndTearParams& record, float nx, float ny, float nz, const float colour[3], float out[3]);
// The triangle blur of one line of values; radius 0 changes nothing.
void tent_blur_line(int32_t radius, float* values, int32_t stride, int32_t count, float* scratch);

int32_t burn_tear_options_dialog(cruiser_plugin* layer, BurnAndTearParams& record);

}  // namespace BurnAndTear
