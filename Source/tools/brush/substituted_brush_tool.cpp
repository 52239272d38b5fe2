/*
 * Lets burn, dodge, eraser and rubber stamp paint with a variant of their own in place of the
 * user's brush. BeginSubstitution loads the variant and hands its address to the shared
 * BrushSubstitution; EndSubstitution stores the variant and gives the controls back to the user's
 * brush. The tools supply the variant id and a built-in fallback through FillDefaultVariant.
 * Eraser and rubber stamp have two ids each, chosen by a mode source they listen to, and change
 * between them by ending one substitution and beginning the next.
 */
#include "tools/brush/substituted_brush_tool.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <sstream>
#include <string>

#include "brushes/controls/brush_control_values.h"
#include "brushes/definition/definition_reader.h"
#include "brushes/definition/definition_writer.h"
#include "content/contents_resource_file.h"
#include "paint/brush_host.h"
#include "paint/brush_substitution.h"
#include "paint/clone_points.h"
#include "paint/stroke_points.h"
#include "palettes/property_bar_items.h"
#include "palettes/PaletteRadioGroup.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "TbxEventRecord.h"
#include "tools/tool_sources.h"
#include "tools/tool_stack.h"
#include "windows/edit_area_registry.h"

namespace Vantyr::Brisal::Tools {

namespace {

constexpr double kDegrees = std::numbers::pi / 180.0;

// The contents manager's resource file current for a scope; the one current before comes back.
class ContentsFileScope {
 public:
  // The current file is noted before any switch, so the destructor can put it back. A negative
  // contents file selects nothing, usable() is then false, and the destructor merely selects the
  // same file again.
  ContentsFileScope() : saved_(tbx_selected_resource_file()) {
    const int16_t file = contents_main_resource_file();
    if (file >= 0) tbx_select_resource_file(file);
    usable_ = file >= 0;
  }
  ~ContentsFileScope() { tbx_select_resource_file(saved_); }
  // A copy would select the saved file a second time when it is destroyed, perhaps in the middle
  // of another scope.
  ContentsFileScope(const ContentsFileScope&) = delete;
  ContentsFileScope& operator=(const ContentsFileScope&) = delete;
  bool usable() const { return usable_; }

 private:
  int16_t saved_;
  bool usable_ = false;
};

// The text of a stored variant read into the record; false when the resource is missing or the
// reader refuses it.
bool read_stored_variant(uint32_t type, int32_t id, BrushVariantRecord& record) {
  // From the contents file down the chain: the shipped variants lie in the program's own file.
  TbxHandle resource = tbx_find_resource(type, static_cast<int16_t>(id));
  if (!resource) return false;
  tbx_load_resource_data(resource);
  const int32_t size = tbx_resource_data_size(resource);
  std::string text;
  // The bytes are copied by size, with no terminator expected, and before the release below, after
  // which the handle's data must not be relied on. A null block or a size of 0 leaves the text
  // empty, which counts as a missing variant.
  if (*resource && size > 0) text.assign(*resource, static_cast<size_t>(size));
  tbx_release_resource_memory(resource);
  if (text.empty()) return false;
  std::istringstream in(text);
  // Names the source for the reader, type first and then id; a type other than kUserVariantType
  // gets the second prefix.
  const std::string label = std::string(type == kUserVariantType ? "SBBC " : "SBBD ") + std::to_string(id);
  return read_definition(record, in, label.c_str());
}

// radius-log: the natural logarithm of the radius in 16.16, stored as a real.
float radius_log_of(float radius) {
  // Adding 0.5 before trunc rounds to the nearest whole number: radius 15 has the logarithm
  // 2.70805, times 65536 is 177474.78, stored as 177475. The radius must be above 0.
  return static_cast<float>(std::trunc(65536.0 * std::log(static_cast<double>(radius)) + 0.5));
}

// The built-in variants of the three tools of one table: each row names a field and its value
// for burn, dodge and eraser (angles in degrees, as the brush-definition file writes them).
struct RealRow {
  // A pointer to member, so that one loop can fill fields of different names; only float fields
  // fit in this table, and the integer ones are set in fill_table_variant.
  float BrushVariantRecord::*field;
  float burn, dodge, eraser;
  bool angle;
};
constexpr RealRow kRealRows[] = {
    {&BrushVariantRecord::radius, 44.96f, 44.96f, 15.0f, false},
    {&BrushVariantRecord::min_radius_fraction, 1.0f, 0.356f, 0.5f, false},
    {&BrushVariantRecord::base_angle, 24.9f, 24.9f, 0.0f, true},
    {&BrushVariantRecord::thinness, 1.0f, 1.0f, 1.0f, false},
    {&BrushVariantRecord::min_x_squeeze, 1.0f, 1.0f, 1.0f, false},
    {&BrushVariantRecord::min_y_squeeze, 1.0f, 1.0f, 1.0f, false},
    {&BrushVariantRecord::max_x_squeeze, 1.0f, 1.0f, 1.0f, false},
    {&BrushVariantRecord::max_y_squeeze, 1.0f, 1.0f, 1.0f, false},
    {&BrushVariantRecord::squeeze_log, 2.0f, 2.0f, 2.0f, false},
    {&BrushVariantRecord::transition_finish, 1.571f, 1.571f, 1.571f, false},
    {&BrushVariantRecord::spread, 0.7f, 0.7f, 0.0f, false},
    {&BrushVariantRecord::feature_size, 1.0f, 1.0f, 20.0f, false},
    {&BrushVariantRecord::min_feature_size, 1.0f, 1.0f, 0.0f, false},
    {&BrushVariantRecord::factor, 0.25f, 0.25f, 0.0f, false},
    {&BrushVariantRecord::rand_rad, 0.5f, 0.5f, 0.0f, false},
    {&BrushVariantRecord::speckle_scale, 5.0f, 5.0f, 0.0f, false},
    {&BrushVariantRecord::bristle_fraction, 0.42f, 0.42f, 0.42f, false},
    {&BrushVariantRecord::random_size, 0.3f, 0.3f, 0.0f, false},
    {&BrushVariantRecord::bristle_random_size, 0.7f, 0.7f, 0.0f, false},
    {&BrushVariantRecord::opacity, 0.033f, 0.033f, 0.3f, false},
    {&BrushVariantRecord::grain, 1.0f, 1.0f, 0.0f, false},
    {&BrushVariantRecord::depth, 1.0f, 1.0f, 1.0f, false},
    {&BrushVariantRecord::smoothing, 1.0f, 1.0f, 0.0f, false},
    {&BrushVariantRecord::plow, 1.0f, 1.0f, 0.0f, false},
    {&BrushVariantRecord::smoothness, 1.42f, 1.42f, 0.0f, false},
    {&BrushVariantRecord::volume, 1.2f, 1.2f, 1.2f, false},
    {&BrushVariantRecord::min_volume, 1.0f, 1.0f, 0.0f, false},
    {&BrushVariantRecord::random_volume, 0.3f, 0.3f, 0.0f, false},
    {&BrushVariantRecord::bristle_random_volume, 0.6f, 0.6f, 0.0f, false},
    {&BrushVariantRecord::wetness, 38.0f, 38.0f, 0.0f, false},
    {&BrushVariantRecord::dry_rate, 0.03f, 0.03f, 0.0f, false},
    {&BrushVariantRecord::evaporation_threshold, 0.53f, 0.53f, 0.0f, false},
    {&BrushVariantRecord::diffusion_amount, 0.87f, 0.87f, 0.0f, false},
    {&BrushVariantRecord::diffuse_direction, 270.0f, 270.0f, 0.0f, true},
    {&BrushVariantRecord::advance, 0.499f, 0.499f, 0.1f, false},
    {&BrushVariantRecord::min_advance, 1.0f, 1.0f, 1.1f, false},
    {&BrushVariantRecord::flow, 400.0f, 400.0f, 0.0f, false},
    {&BrushVariantRecord::damping, 0.5f, 0.5f, 0.0f, false},
    {&BrushVariantRecord::resat, 1.0f, 1.0f, 1.0f, false},
    {&BrushVariantRecord::mouse_pressure, 1.0f, 1.0f, 1.0f, false},
    {&BrushVariantRecord::mouse_wheel, 1.0f, 1.0f, 1.0f, false},
    {&BrushVariantRecord::velocity_bias, 1.0f, 1.0f, 1.0f, false},
};

enum class Tool { Burn, Dodge, Eraser };

void fill_table_variant(BrushVariantRecord& r, Tool tool) {
  // Fields that neither the table nor the lines below name stay 0, version_number among them,
  // which BeginSubstitution then replaces. Clearing by bytes requires that the record stay a plain
  // data type.
  std::memset(&r, 0, sizeof r);
  const auto pick = [tool](auto burn, auto dodge, auto eraser) {
    return tool == Tool::Burn ? burn : tool == Tool::Dodge ? dodge : eraser;
  };
  for (const RealRow& row : kRealRows) {
    const float v = pick(row.burn, row.dodge, row.eraser);
    // Angles are kept in radians: the 270 degrees of diffuse_direction become about 4.712.
    r.*row.field = row.angle ? static_cast<float>(v * kDegrees) : v;
  }
  // Has to follow the loop, which fills the radius; before it the radius is still 0 and has no
  // logarithm.
  r.radius_log = radius_log_of(r.radius);
  r.dab_type = pick(0, 0, 4);
  r.dab_flags = pick(2u, 98u, 0u);
  r.pen_type = static_cast<int16_t>(pick(20, 19, 23));
  r.liquid_ink_type = static_cast<int16_t>(pick(0, 0, 8));
  r.behavior_flags = pick(1u, 1u, 0u);
  r.profile = 4;
  r.oil_profile = 8;
  r.z_drawing_type = 1;
  r.z_drawing_mask = 1;
  r.wet = static_cast<uint8_t>(pick(0, 0, 1));
  r.diffuse_accurate = static_cast<uint8_t>(pick(1, 1, 0));
  r.ncubicintermediates = static_cast<int16_t>(pick(3, 3, 0));
  r.njitter = static_cast<int16_t>(pick(10, 10, 0));
  r.color_variability_type = 1;
  r.radius_animator = static_cast<int8_t>(pick(1, 4, 1));
  r.opacity_animator = 4;
  for (int8_t BrushVariantRecord::*animator :
       {&BrushVariantRecord::angle_animator, &BrushVariantRecord::feature_size_animator, &BrushVariantRecord::jitter_animator,
        &BrushVariantRecord::grain_animator, &BrushVariantRecord::bleed_animator, &BrushVariantRecord::resat_animator,
        &BrushVariantRecord::depth_animator, &BrushVariantRecord::volume_animator})
    r.*animator = 1;
}

// The property bar's eraser-mode group: the first item of the tool section when it is a radio
// group of more than one choice.
PaletteRadioGroup* eraser_mode_group() {
  PropertyBarItems& items = property_bar_items();
  if (items.tool_section.empty()) return nullptr;
  const PropertyBarItem& first = items.tool_section.front();
  // The null test stands before member_count, which reads through the pointer. A bar laid out for
  // another tool can fail these tests, so callers must expect null.
  if (first.group_type != kRadioGroupItemType || !first.group || first.group->member_count <= 1) return nullptr;
  return first.group;
}

}  // namespace

// ---- The built-in variants -----------------------------------------------------------------

void fill_burn_variant(BrushVariantRecord& record) { fill_table_variant(record, Tool::Burn); }
void fill_dodge_variant(BrushVariantRecord& record) { fill_table_variant(record, Tool::Dodge); }
void fill_eraser_variant(BrushVariantRecord& record) { fill_table_variant(record, Tool::Eraser); }

void fill_rubber_stamp_variant(BrushVariantRecord& r) {
  std::memset(&r, 0, sizeof r);
  r.pen_type = 11;
  r.radius = 25.0f;
  r.min_radius_fraction = 1.0f;
  r.radius_log = 1.05f;
  r.thinness = 1.0f;
  r.min_x_squeeze = r.min_y_squeeze = r.max_x_squeeze = r.max_y_squeeze = 1.0f;
  r.squeeze_log = 2.0f;
  r.transition_finish = 1.571f;
  r.spread = 0.7f;
  r.feature_size = 1.0f;
  r.min_feature_size = 1.0f;
  r.profile = 6;
  r.oil_profile = 8;
  r.bristle_fraction = 0.42f;
  r.opacity = 1.0f;
  r.grain = 0.35f;
  r.z_drawing_type = 1;
  r.z_drawing_mask = 1;
  r.depth = 1.0f;
  r.advance = 0.5f;
  r.min_advance = 1.0f;
  r.color_variability_type = 1;
  r.resat = 1.0f;
  r.velocity_bias = 1.0f;
}

// ---- The base --------------------------------------------------------------------------------

CSubstitutedBrushTool::~CSubstitutedBrushTool() {
  BrushSubstitution& substitution = the_brush_substitution();
  // The substitution holds the address of this object's variant, which dies with the tool. Another
  // tool's variant may be registered by now and must then stay.
  if (substitution.substitute == &variant) substitution.clear_substitute();
}

// Restores the shipped variant, or the built-in one when that can't be read, and stores it as the
// user's copy. Only the shipped type is tried here, because the user's copy is what is being
// replaced; BeginSubstitution prefers that copy, so the saved default is what it finds next.
void CSubstitutedBrushTool::LoadDefaultVariant(int32_t id) {
  bool loaded = false;
  {
    ContentsFileScope file;
    if (file.usable()) loaded = read_stored_variant(kShippedVariantType, id, variant);
  }
  if (!loaded) FillDefaultVariant(variant);
  SaveVariant(id);
}

void CSubstitutedBrushTool::SaveVariant(int32_t id) {
  std::ostringstream out;
  write_definition(variant, out, false);
  // The whole text is made before the resource file is touched, as its size decides the size of
  // the block.
  const std::string text = out.str();
  ContentsFileScope file;
  if (!file.usable()) return;
  // Looks in the contents file alone, unlike the read, which goes down the chain, so a resource
  // with this id in another file is left alone. The old resource is detached first, since its
  // handle must belong to no file when it is freed.
  if (TbxHandle old = tbx_find_resource_in_current_file(kUserVariantType, static_cast<int16_t>(id))) {
    tbx_detach_resource(old);
    tbx_free_handle(old);
  }
  if (TbxHandle block = tbx_alloc_handle(static_cast<int32_t>(text.size()))) {
    std::memcpy(*block, text.data(), text.size());
    static const unsigned char kNoName[1] = {0};
    tbx_add_resource_to_file(block, kUserVariantType, static_cast<int16_t>(id), kNoName);
    // The data must be written out before the memory of the block is released.
    tbx_save_resource(block);
    tbx_release_resource_memory(block);
  }
  tbx_flush_resource_file(contents_main_resource_file());
}

void CSubstitutedBrushTool::BeginSubstitution(int32_t id) {
  // Remembered because EndSubstitution has to store the variant under the id it was loaded from.
  // When a mode source changes, DataChanged runs after the new value is set, and VariantInUse
  // would already name the other variant.
  substituted_variant_id = id;
  bool loaded = false;
  {
    ContentsFileScope file;
    // The user's copy comes first and the shipped variant second; the right-hand read runs only if
    // the left one fails.
    if (file.usable())
      loaded = read_stored_variant(kUserVariantType, id, variant) || read_stored_variant(kShippedVariantType, id, variant);
  }
  if (!loaded) FillDefaultVariant(variant);
  // Gives a version to a variant that has none, such as one from the built-in tables.
  if (variant.version_number == 0) variant.version_number = kSubstitutedVariantVersion;
  BrushSubstitution& substitution = the_brush_substitution();
  substitution.set_substitute(&variant);
  // The property bar is rebuilt between swap_in and swap_out so that it is made while the tool's
  // variant is in place. The substitute has to be set before the swap.
  substitution.swap_in();
  rebuild_brush_property_bar();
  substitution.swap_out();
}

void CSubstitutedBrushTool::EndSubstitution() {
  // Saves first, so changes made to the variant while the tool was in use are kept for its next
  // BeginSubstitution.
  SaveVariant(substituted_variant_id);
  the_brush_substitution().clear_substitute();
  // The controls showed the tool's variant; they show the user's brush again, and the bar that
  // the rebuild makes takes its values from them.
  compute_brush_control_values();
  push_brush_control_values();
  rebuild_brush_property_bar();
}

// ---- Burn and dodge --------------------------------------------------------------------------

void CBurnTool::Activate(int16_t) {
  // When the swap is refused, the tool's variant is not loaded and the brush stays as it is.
  if (may_swap_brush(true)) BeginSubstitution(kBurnVariant);
}
void CBurnTool::Deactivate(int16_t) { EndSubstitution(); }
void CBurnTool::ResetTool() {
  // Ending first stores the edited variant under this id; LoadDefaultVariant then overwrites that
  // copy, and BeginSubstitution reads the default back.
  EndSubstitution();
  LoadDefaultVariant(kBurnVariant);
  BeginSubstitution(kBurnVariant);
}
void CBurnTool::FillDefaultVariant(BrushVariantRecord& record) { fill_burn_variant(record); }

void CDodgeTool::Activate(int16_t) {
  if (may_swap_brush(true)) BeginSubstitution(kDodgeVariant);
}
void CDodgeTool::Deactivate(int16_t) { EndSubstitution(); }
void CDodgeTool::ResetTool() {
  LoadDefaultVariant(kDodgeVariant);
  BeginSubstitution(kDodgeVariant);
}
void CDodgeTool::FillDefaultVariant(BrushVariantRecord& record) { fill_dodge_variant(record); }

// ---- The eraser ------------------------------------------------------------------------------

CEraserTool::CEraserTool(int16_t id) : CSubstitutedBrushTool(id) {
  SetSource(&eraser_mode_source());
  // The source keeps this pointer and calls DataChanged through it, so the destructor has to
  // remove the listener.
  eraser_mode_source().AddListener(this, false);
}

CEraserTool::~CEraserTool() { eraser_mode_source().RemoveListener(this); }

int32_t CEraserTool::VariantInUse() const {
  const bool mode = eraser_mode_source().GetValue();
  // Alt reverses the mode. With the mode on and Alt up, true == true gives the on variant; with
  // Alt down, true == false gives the off variant; with the mode off and Alt down, false == false
  // gives the on variant.
  return mode == !alt_held ? kEraserOnVariant : kEraserOffVariant;
}

void CEraserTool::SyncModeControl() {
  PaletteRadioGroup* group = eraser_mode_group();
  if (!group) return;
  const bool effective = eraser_mode_source().GetValue() != (alt_held != 0);
  // The same reversal as in VariantInUse, so the bar shows the mode in effect and not the stored
  // one. Choice 0 of the group stands for on and 1 for off.
  const int16_t wanted = effective ? 0 : 1;
  // selected_value counts from base_id, so the difference is the choice's index. A group already
  // showing the right choice isn't selected again.
  if (group->selected_value - group->base_id != wanted) select_radio_group_value(group, wanted, true);
}

void CEraserTool::FollowAlt(const DocMousePoint& point) {
  // Only Alt by itself reverses the mode; together with another modifier it compares unequal and
  // counts as not held.
  const uint8_t alone = point.modifiers == kTbxOptionKey ? 1 : 0;
  // AdjustCursor and MouseDown both come through here, and without this return each call would
  // save the variant and rebuild the bar.
  if (alone == alt_held) return;
  // The old variant is stored and withdrawn before alt_held changes and the other one is loaded
  // into the same record.
  EndSubstitution();
  alt_held = alone;
  if (BrslEditArea* area = current_edit_area())
    if (CTool* tool = tool_stack().current()) tool->HideFeedback(area, false);
  BeginSubstitution(VariantInUse());
  SyncModeControl();
}

void CEraserTool::AdjustCursor(DocMousePoint& point) {
  FollowAlt(point);
  if (alt_held) {
    // Alt has already done its work in FollowAlt, so the base class gets a copy without modifiers.
    // What it changes in the copy does not reach the caller's point.
    DocMousePoint plain = point;
    plain.modifiers = 0;
    CBrushTool::AdjustCursor(plain);
    return;
  }
  CBrushTool::AdjustCursor(point);
}

void CEraserTool::MouseDown(DocMousePoint& point) {
  FollowAlt(point);
  if (alt_held) {
    DocMousePoint plain = point;
    plain.modifiers = 0;
    CBrushTool::MouseDown(plain);
  } else {
    CBrushTool::MouseDown(point);
  }
  // Runs in both cases and gets the caller's point with its modifiers intact.
  CTool::MouseDown(point);
}

void CEraserTool::Activate(int16_t) {
  if (!may_swap_brush(true)) return;
  // With alt_held at 0 the mode alone decides, so the variant chosen next agrees with
  // VariantInUse. If Alt is in fact down, the next FollowAlt notices it.
  alt_held = 0;
  BeginSubstitution(eraser_mode_source().GetValue() ? kEraserOnVariant : kEraserOffVariant);
  SyncModeControl();
}

void CEraserTool::Deactivate(int16_t) { EndSubstitution(); }

void CEraserTool::ResetTool() {
  EndSubstitution();
  // One id serves both calls, so the variant reset is the one put back in use, including the
  // reversed one while Alt is held.
  const int32_t v = VariantInUse();
  LoadDefaultVariant(v);
  BeginSubstitution(v);
}

void CEraserTool::FillDefaultVariant(BrushVariantRecord& record) { fill_eraser_variant(record); }

void CEraserTool::DataChanged(Vantyr::Brisal::Framework::IDataSource*) {
  EndSubstitution();
  // A new mode starts without the reversal by Alt. The substitution of the old mode has ended by
  // then, and if swapping is refused no new one begins.
  alt_held = 0;
  if (!may_swap_brush(true)) return;
  BeginSubstitution(eraser_mode_source().GetValue() ? kEraserOnVariant : kEraserOffVariant);
  SyncModeControl();
}

void CEraserTool::SetEraserMode(bool on) {
  auto& source = eraser_mode_source();
  if (source.GetValue() == on) return;
  // The value is set before the listeners hear of it, since DataChanged reads it from the source.
  // An unchanged value returns above and spares them the reload.
  source.MutableValue() = on;
  source.NotifyListeners();
}

// ---- The rubber stamp ------------------------------------------------------------------------

CRubberStampTool::CRubberStampTool(int16_t id) : CSubstitutedBrushTool(id) {
  SetSource(&rubber_stamp_mode_source());
  rubber_stamp_mode_source().AddListener(this, false);
}

CRubberStampTool::~CRubberStampTool() { rubber_stamp_mode_source().RemoveListener(this); }

int32_t CRubberStampTool::VariantInUse() const {
  return rubber_stamp_mode_source().GetValue() ? kRubberStampOnVariant : kRubberStampOffVariant;
}

void CRubberStampTool::SwapSequence() {
  BrushSubstitution& substitution = the_brush_substitution();
  // The flag is still 1 during this swap, so the stamp's clone type is forced once more; it is
  // cleared before swap_out, so the user's brush is readied without it.
  substitution.swap_in();
  clone_reset_flag = 0;
  the_brush_substitution().swap_out();
}

// The flag makes readying the stamp's variant force its clone type, so the point count is the
// stamp's own and not the count of the brush used before.
void CRubberStampTool::FreshClonePoints() {
  clone_reset_flag = 1;
  reset_clone_points();
}

// Fresh points here too: the first time the stamp comes in a run no earlier Deactivate has asked
// for them.
void CRubberStampTool::Activate(int16_t) {
  // The order matters: the flag raised here has to be set when BeginSubstitution swaps the variant
  // in, and SwapSequence lowers it last.
  FreshClonePoints();
  BeginSubstitution(VariantInUse());
  SwapSequence();
}

// The points go back to the count of the user's brush's type, which the stamp's own replaced.
// The reset flag is not left set: every brush readied after it would re-arm the points, so that
// a clone made later in register (Quick Clone, a new clone source) would pair its next stroke's
// start with the source's corner and paint shifted. The stamp's next Activate asks for fresh
// points itself.
void CRubberStampTool::Deactivate(int16_t) {
  EndSubstitution();
  // Comes after EndSubstitution, when the stamp's variant is no longer the substitute, and before
  // the reset, which needs the restored type for its point count.
  set_clone_type(current_brush_variant.clone_type, true, true);
  reset_clone_points();
}

void CRubberStampTool::ResetTool() {
  EndSubstitution();
  // LoadDefaultVariant only reads and stores, so the flag raised here lasts until the swaps that
  // follow.
  FreshClonePoints();
  LoadDefaultVariant(VariantInUse());
  BeginSubstitution(VariantInUse());
  SwapSequence();
}

void CRubberStampTool::FillDefaultVariant(BrushVariantRecord& record) { fill_rubber_stamp_variant(record); }

void CRubberStampTool::DataChanged(Vantyr::Brisal::Framework::IDataSource*) {
  // The source already holds the new mode, but the remembered id still sends the outgoing variant
  // to its own resource.
  EndSubstitution();
  FreshClonePoints();
  BeginSubstitution(VariantInUse());
  SwapSequence();
}

}  // namespace Vantyr::Brisal::Tools

void set_rubber_stamp_mode(bool on) {
  auto& source = rubber_stamp_mode_source();
  // Setting the mode it already has must not notify, or the stamp would drop its clone points and
  // reload its variant for nothing.
  if (source.GetValue() == on) return;
  source.MutableValue() = on;
  source.NotifyListeners();
}
