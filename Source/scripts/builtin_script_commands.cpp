/*
 * Joins the built-in command tables with the functions that carry the commands out. Two constant
 * lists pair numbers with handlers, one for opcodes and one for control settings; the lookups scan
 * them and fall back to unavailable_script_command, so a table row is registered even without a
 * handler of its own. register_builtin_script_commands empties the registry, enters the reserved
 * numbers, then the keywords, opcodes and settings of the tables, and last calls the commands that
 * register themselves. That order has to stay: clearing later would lose rows, and the
 * self-registering commands replace rows that the tables entered.
 */
#include "content/library_change_scripts.h"
#include "content/pattern_capture.h"
#include "content/loaded_nozzle.h"
#include "effects/drop_shadow/drop_shadow.h"
#include "content/nozzle_commands.h"
#include "content/pattern_check_out.h"
#include "content/pattern_controls.h"
#include "content/pattern_modes.h"
#include "content/portfolio_place.h"
#include "scripts/builtin_script_commands.h"

#include "plugins/plugin_filter_script.h"

#include <string>

#include "app/frame/app_services.h"
#include "color/adjust/adjust_colors.h"
#include "color/adjust/adjust_selected_colors.h"
#include "color/adjust/color_select.h"
#include "color/adjust/enforce_printables.h"
#include "color/serigraphy/serigraphy_command.h"
#include "color/serigraphy/spot_color.h"
#include "color/adjust/brightness_contrast.h"
#include "color/adjust/correct_colors.h"
#include "color/adjust/negative.h"
#include "color/color_records.h"
#include "color/colour_scripts.h"
#include "color/color_commands.h"
#include "color/mixer/mixer_palette.h"
#include "color/sets/color_set_scripts.h"
#include "color/sets/posterize_color_set.h"
#include "content/paper_settings.h"
#include "content/papers/paper_scripts.h"
#include "brushes/controls/brush_control_settings.h"
#include "brushes/controls/brush_members.h"
#include "brushes/controls/wind_direction.h"
#include "brushes/library/default_variants.h"
#include "brushes/method_categories.h"
#include "brushes/sessions/variant_commands.h"
#include "commands/clone_source_records.h"
#include "commands/document_menus.h"
#include "files/file_commands.h"
#include "document/layers/new_shapes.h"
#include "document/layers/composite_method_choice.h"
#include "document/layers/layer_attributes_dialog.h"
#include "document/layers/layer_commands.h"
#include "document/layers/layer_commit.h"
#include "document/layers/layer_conversion.h"
#include "document/layers/layer_creation.h"
#include "document/layers/layer_groups.h"
#include "document/layers/layer_select_command.h"
#include "document/layers/layer_order.h"
#include "document/layers/layer_trim.h"
#include "document/layers/opacity_values.h"
#include "document/undo/undo_redo.h"
#include "effects/canvas_size.h"
#include "effects/resize/picture_resize.h"
#include "effects/resize/resize_scripts.h"
#include "effects/crop_command.h"
#include "effects/fill_command.h"
#include "effects/flips/flip_commands.h"
#include "effects/focus/focus_scripts.h"
#include "effects/focus/image_processor.h"
#include "effects/liquid_ink_layer.h"
#include "effects/nozzle_scale/nozzle_scale.h"
#include "effects/focus/motion_blur.h"
#include "effects/lighting/apply_lighting.h"
#include "effects/lighting/lighting_script.h"
#include "effects/gradients/gradient_options.h"
#include "effects/gradients/capture_gradient.h"
#include "effects/gradients/express_in_image.h"
#include "effects/gradients/gradient_records.h"
#include "effects/mask_edits.h"
#include "effects/pattern_shift.h"
#include "effects/surface_texture_scripts.h"
#include "effects/video_legal.h"
#include "effects/posterize/posterize.h"
#include "effects/dye_concentration/dye_concentration.h"
#include "effects/align/align_layers.h"
#include "effects/apply_screen/apply_screen.h"
#include "effects/pop_art/pop_art.h"
#include "effects/blobs/blobs.h"
#include "effects/weaves/current_weave.h"
#include "effects/weaves/weave_scripts.h"
#include "effects/zoom_blur.h"
#include "effects/soften/super_soften.h"
#include "effects/soften/feather_command.h"
#include "effects/mask_generation/mask_generation.h"
#include "effects/wet_layer_drying.h"
#include "effects/quad_distort/quad_distort.h"
#include "effects/fractal/fractal_texture.h"
#include "effects/depth_of_field/depth_of_field.h"
#include "paint/auto_clone.h"
#include "paint/clone_point_scripts.h"
#include "paint/clone_points.h"
#include "brushes/strokes/auto_playback.h"
#include "paint/captured_dab.h"
#include "paint/dab_rebuild.h"
#include "paint/stroke_records.h"
#include "paint/water_color_commands.h"
#include "paint/water_color_layer.h"
#include "scripts/header_commands.h"
#include "scripts/session_writer_internal.h"
#include "selection/channels/mask_script_commands.h"
#include "selection/floating_selections.h"
#include "selection/selection_script_commands.h"
#include "shapes/average_points.h"
#include "shapes/blend.h"
#include "shapes/compound_paths.h"
#include "shapes/corner_point_drag.h"
#include "shapes/segment_drag.h"
#include "shapes/handle_changes.h"
#include "shapes/shape_duplicates.h"
#include "shapes/full_selection_path.h"
#include "shapes/scissors_cut.h"
#include "shapes/item_selection_path.h"
#include "transform/canvas_rotation.h"
#include "transform/layer_rotation_command.h"
#include "transform/selection_scaling.h"
#include "transform/duplicate_transform.h"
#include "transform/reference_layers.h"
#include "transform/reference_transform.h"
#include "transform/tool/transform_script.h"
#include "transform/place_image.h"
#include "shapes/pen_tool.h"
#include "shapes/point_clicks.h"
#include "shapes/point_deletion.h"
#include "shapes/quick_curves.h"
#include "shapes/shape_attr_scripts.h"
#include "shapes/shape_point_moves.h"
#include "shapes/shape_joining.h"
#include "shapes/shape_sel.h"
#include "shapes/shape_transforms.h"
#include "shapes/shapes_to_selection.h"
#include "tools/brush/stroke_playback_command.h"
#include "tools/toolbox/tool_scripts.h"
#include "tools/wand/magic_wand.h"
#include "windows/clear_commands.h"
#include "windows/clone_commands.h"
#include "windows/document_commands.h"
#include "text/character_shape_commands.h"
#include "text/text_conversion.h"
#include "text/text_parameter_command.h"
#include "text/text_script_records.h"
#include "text/text_curve_script.h"
#include "view/grid_paper.h"
#include "view/grid_paper_script.h"
#include "effects/annotations/annotate_command.h"
#include "color/adjust/color_overlay.h"
#include "effects/distress/distress.h"
#include "effects/glass/glass_distortion.h"
#include "effects/mosaic/mosaic_scripts.h"
#include "effects/place_elements/place_elements.h"
#include "effects/sketch/sketch.h"
#include "effects/woodcut/woodcut.h"
#include "effects/paths_to_shapes.h"
#include "effects/image_warp/image_warp.h"
#include "effects/path_blur/path_blur.h"
#include "effects/auto_strokeist.h"
#include "effects/express_texture/express_texture.h"
#include "effects/impasto_scripts.h"
#include "effects/impasto_surface.h"
#include "effects/marbling/marbling.h"
#include "effects/maze/maze.h"
#include "effects/custom_tile/custom_tile.h"
#include "effects/quick_warp/quick_warp.h"
#include "effects/equalize/equalize.h"
#include "effects/fade/fade.h"
#include "effects/annotations/annotations.h"

// Registered with a null handler and kOpcodeReserved before the tables are walked. The count in
// the header must change together with this list: too many values do not compile, but too few are
// filled up with zeros without a message, and opcode 0 would then be registered as reserved.
const int16_t kReservedScriptOpcodes[kReservedScriptOpcodeCount] = {
    5,   6,   64,  82,  83,  84,  85,  131, 137, 138, 147, 151, 152, 155, 180, 181, 182, 186,
    190, 211, 212, 215, 216, 231, 232, 234, 235, 239, 240, 241, 242, 243, 244, 245, 246, 247,
    248, 249, 250, 251, 252, 262, 264, 280, 281, 283, 300, 340, 341, 342, 343, 344, 345,
};

// Control indexes registered with a null handler, under the same rule for the count: a list that
// is too short would reserve index 0. These are not opcodes, although 5 and 6 also stand in the
// opcode list above; the two kinds of number are kept apart throughout.
const int16_t kReservedScriptSettings[kReservedScriptSettingCount] = {5, 6, 40};

namespace {

// Pairs a number with the function that handles it. The type serves both lists below, so what the
// number means depends on the list: an opcode in kOpcodeHandlers, a control index in
// kSettingHandlers. Both are plain int16_t, and the compiler does not notice an entry put in the
// wrong list.
struct RealHandler {
  int16_t number;
  // One function serves a command in each mode. The same pointer is given to the keyword
  // registration and to the opcode registration, and the function tells from its mode argument
  // whether it is to parse, print, play or describe.
  ScriptCommandHandler handler;
};

// The commands whose parts are built; every other row registers unavailable_script_command.
constexpr RealHandler kOpcodeHandlers[] = {
    {kColorOpcode, color_script_handler},
    {kPaperColorOpcode, paper_color_script_handler},
    {kNewColorSetOpcode, new_color_set_command},
    {kAddColorOpcode, add_color_command},
    {kOpenColorSetOpcode, open_color_set_command},
    {kColorSetSquareStoreOpcode, color_set_square_store_command},
    {kPosterizeColorSetOpcode, posterize_using_color_set_command},
    {1, stroke_start_command},
    {2, pnt_command},
    {3, stroke_end_command},
    {kStartTimeCommandOpcode, start_time_command},
    {kEndTimeCommandOpcode, end_time_command},
    {kArtistNameCommandOpcode, artist_name_command},
    {35, undo_script_command},
    {kNewToolOpcode, new_tool_command},
    {kOpFloatingSelect, floating_select_handler},
    {kOpLayerAttributes, floating_name_and_options_handler},
    {kDropCommandOpcode, drop_command_handler},
    {kRestoreFrisketOpcode, floating_restore_frisket_handler},
    {kOpOpenGroup, floating_open_group_handler},
    {kOpGroupItems, floating_group_handler},
    {kOpBringToFront, floating_order_end_handler},
    {kOpFloatingFeather, floating_feather_handler},
    {kOpShapeFill, shape_fill_handler},
    {kOpShapeLineWidth, shape_linewidth_handler},
    {kOpFloatingOpacity, floating_opacity_handler},
    {kOpMaskViewMode, floating_masking_handler},
    {kDropAllOpcode, drop_all_handler},
    {kOpOrderOne, floating_order_one_handler},
    {kPlaybackSessionOpcode, playback_session_command},
    {53, pnt_run_command},
    {kReferenceRectangleCommandOpcode, playback_reference_rectangle_command},
    {59, change_file_command},
    {73, auto_clone_command},
    {kStrokeRecordOpcode, stroke_record_command},
    {kStrokePlaybackOnOpcode, stroke_playback_on_command},
    {kStrokeStopPlaybackOpcode, stroke_stop_playback_command},
    {kAutoPlaybackOpcode, auto_playback_command},
    {kSetCloneSourceOpcode, set_clone_source_handler},
    {kOpcodeCloneClick, clone_click_command},
    {kOpcodeCloneSourceAdd, clone_src_add_command},
    {kOpcodeCloneDestAdd, clone_dest_add_command},
    {kOpcodeCloneMove, clone_move_command},
    {kQuickCloneOpcode, quick_clone_command},
    {kCloneOpenOpcode, clone_open_command},
    {kCloneOpcode, clone_command},
    {kDeleteOpcode, delete_command},
    {kStrokePlaybackOpcode, stroke_playback_command},
    {kViewRotationOpcode, view_rot_angle_command},
    {kInstructionStringOpcode, instruction_string_command},
    {kStartRandomOpcode, start_random_command},
    {124, capture_brush_command},
    {kIsBrisal3Opcode, is_brisal_3_command},
    {kTextureOpcode, texture_script_command},
    {86, grain_position_handler},
    {kPaperBodyOpcode, paper_body_script_command},
    {kWeavingOpcode, weaving_command},
    {kWeavingDraftOpcode, weaving_draft_command},
    {kWeaveBodyOpcode, weave_body_command},
    {154, redo_script_command},
    {kOpTrim, trim_handler},
    {kConvertToSelectionOpcode, convert_to_selection_command},
    {kMakeCompoundOpcode, make_compound_path_script_handler},
    {kReleaseCompoundOpcode, release_compound_paths_script_handler},
    {kJoinOpcode, join_script_handler},
    {kPenPointOpcode, pen_point_script_handler},
    {kQuickCurveDataOpcode, quick_curve_data_command},
    {kShapeFillColorOpcode, shape_fill_color_script_handler},
    {kAveragePointsOpcode, average_points_script_handler},
    {kBlendOpcode, blend_script_handler},
    {kDeleteControlPointsOpcode, delete_control_points_script_handler},
    {kControlPointSubOpcode, control_point_sub_script_handler},
    {kControlPointAddOpcode, control_point_add_script_handler},
    {kAdjustShapeHandlesOpcode, adjust_shape_handles_script_handler},
    {kRotateShapesOpcode, rotate_shapes_script_handler},
    {kSkewShapesOpcode, skew_shapes_script_handler},
    {kShapeStrokeColorOpcode, shape_stroke_color_script_handler},
    {kSetShapeAttrOpcode, set_shape_attr_script_handler},
    {kSetDefShapeAttrOpcode, set_def_shape_attr_script_handler},
    {kQuickCurveCloseOpcode, quick_curve_close_command},
    {kControlPointMoveOpcode, control_point_move_script_handler},
    {kCornerClickOpcode, corner_click_script_handler},
    {kCurveMoveOpcode, curve_move_script_handler},
    {kControlPointWingChangeOpcode, control_point_wing_change_script_handler},
    {kDeleteBackOpcode, delete_back_script_handler},
    {kDuplicateShapesOpcode, duplicate_shapes_script_handler},
    {kFullSelectionPathOpcode, full_selection_path_command},
    {kScissorsClickOpcode, scissors_click_script_handler},
    {kItemSelectionPathOpcode, item_selection_path_command},
    {kSetDuplicateTransformOpcode, set_duplicate_transform_handler},
    {kFreeTransformOpcode, free_transform_handler},
    {kCanvasRotateOpcode, canvas_rotate_handler},
    {kRotateOpcode, rotate_handler},
    {kScaleSelectionOpcode, scale_selection_handler},
    {kSetTransformOpcode, set_transform_handler},
    {kCommitTransformOpcode, commit_transform_handler},
    {kTransformOpcode, transform_script_handler},
    {kControlPointScanOpcode, control_point_scan_command},
    {kPortfolioChangeOpcode, portfolio_change_handler},
    {kNozzleChangeOpcode, nozzle_change_handler},
    {kPatternChangeOpcode, pattern_change_handler},
    {kPatternBodyOpcode, pattern_body_handler},
    {kCapturePatternOpcode, capture_pattern_handler},
    {kNozzleBodyOpcode, nozzle_body_handler},
    {kPatternOptionsOpcode, pattern_options_handler},
    {kCheckOutPatternOpcode, check_out_pattern_handler},
    {kLoadNozzleOpcode, load_nozzle_handler},
    {kDropShadowOpcode, create_drop_shadow_script_handler},
    {kCheckOutNozzleOpcode, check_out_nozzle_handler},
    {kDefinePatternOpcode, define_pattern_handler},
    {kTogglePatternOpcode, toggle_pattern_handler},
    {kTextCreateOpcode, text_create_command},
    {kTextCharOpcode, text_char_command},
    {kTextDeleteOpcode, text_delete_command},
    {kTextCutOpcode, text_cut_command},
    {kTextPasteOpcode, text_paste_command},
    {kTextClearOpcode, text_clear_command},
    {kTextCurveChangeOpcode, text_curve_change_command},
    {kTextToShapesOpcode, text_to_shapes_command},
    {kTextToLayersOpcode, text_to_layers_command},
    {kDeleteTextCharacterOpcode, delete_text_character_command},
    {kTypeTextCharacterOpcode, type_text_character_command},
    {kTextParameterChangeOpcode, text_parameter_change_command},
    {kPortfolioPlaceOpcode, portfolio_place_handler},
    {kFloaterBodyOpcode, floater_body_handler},
    {kOpCollapseGroup, collapse_handler},
    {kOpConvertShape, convert_to_floater_command},
    {kOpFloaterMove, floater_move_handler},
    {kOpCreateFloater, create_floater_command},
    {kMakeShapeOpcode, make_shape_handler},
    {kOpListAttributes, floater_list_attributes_handler},
    {kSubToolOpcode, sub_tool_command},
    {kScriptVersionNumberOpcode, script_version_number_command},
    {kWandDownOpcode, magic_wand_down_command},
    {kWandOptionsOpcode, magic_wand_options_command},
    {284, commit_to_floater_command},
    {292, revert_to_original_command},
    {295, pnt6_command},
    {kNewWaterColorLayerOpcode, create_new_water_color_layer_command},
    {kNewLiquidInkLayerOpcode, create_new_liquid_ink_layer_script_handler},
    {kDryWaterColorOpcode, dry_water_color_layer_command},
    {kWetEntireWaterColorOpcode, wet_entire_water_color_layer_command},
    {kLiftCanvasToWaterColorOpcode, load_background_into_water_color_layer_command},
    {kDiffuseWaterColorOpcode, diffuse_water_color_layer_command},
    {296, pnt6_run_command},
    {kOpLiquidInkOptions, liquid_ink_options_handler},
    {334, pnt9_command},
    {kFlipVerticalOpcode, flip_vertical_script},
    {kFlipHorizontalOpcode, flip_horizontal_script},
    {kFlipCanvasHorizontalOpcode, flip_canvas_horizontal_script},
    {kFlipCanvasVerticalOpcode, flip_canvas_vertical_script},
    {335, pnt9_run_command},
    {kFillOpcode, fill_script},
    {kFill3Opcode, fill_3_script},
    {kOpacityFillOpcode, opac_fill_3_script},
    {kCanvasSizeOpcode, canvas_size_script},
    {kCropOpcode, crop_script},
    {kResizeImageOpcode, resize_image_command},
    {kGradationOpcode, gradation_handler},
    {kGradationBodyOpcode, gradation_body_handler},
    {kCaptureGradationOpcode, capture_gradation_handler},
    {kExpressInImageOpcode, express_in_image_handler},
    {kNewExpressInImageOpcode, new_express_in_image_handler},
    {kGradationOptionsOpcode, gradation_options_handler},
    {kWindDirectionOpcode, wind_direction_handler},
    {kGridPaperOpcode, grid_paper_script_handler},
    {kAnnotationOpcode, annotation_script_handler},
    {kFadeOpcode, fade_script_handler},
    {kEqualizeOpcode, equalize_command},
    {kDistressOpcode, distress_script_handler},
    {kGlassDistortionOpcode, glass_distortion_script_handler},
    {kLayTilesOpcode, lay_tiles_handler},
    {kEraseTilesOpcode, erase_tiles_handler},
    {kColorTilesOpcode, color_tiles_handler},
    {kInitMosaicOpcode, init_mosaic_handler},
    {kGroutColorChangeOpcode, grout_color_change_handler},
    {kResetMosaicOpcode, reset_mosaic_handler},
    {kRerenderMosaicOpcode, rerender_mosaic_handler},
    {kRenderTilesIntoMaskOpcode, render_tiles_into_mask_handler},
    {kRespectEdgeOpcode, respect_edge_handler},
    {kAllocFdOpcode, alloc_fd_handler},
    {kWoodcutOpcode, woodcut_script_handler},
    {kConvertToShapeOpcode, convert_to_shape_script_handler},
    {kSketchOpcode, sketch_script_handler},
    {kPlaceElementsOpcode, place_elements_script_handler},
    {kImageWarpOpcode, image_warp_handler},
    {kPathBlurOpcode, path_blur_script_handler},
    {kAutoStrokeistOpcode, auto_strokeist_script_handler},
    {kExpressTextureOpcode, express_texture_script_handler},
    {kImpastoLightingOpcode, impasto_lighting_script_handler},
    {kImpastoToggleOpcode, impasto_toggle_script_handler},
    {kClearImpastoOpcode, clear_impasto_script_handler},
    {kMarblingOpcode, apply_marbling_script_handler},
    {kQuickWarpOpcode, quick_warp_script_handler},
    {kMazeOpcode, maze_script_handler},
    {kCustomTileOpcode, custom_tile_script_handler},
    {kColorOverlayOpcode, color_overlay_script_handler},
    {kClearTheMaskOpcode, clear_the_mask_script},
    {kInvertTheMaskOpcode, invert_the_mask_script},
    {kPatternShiftOpcode, shift_pattern_script},
    {kNegativeOpcode, negative_script_handler},
    {kBrightnessContrastOpcode, brightness_contrast_script_handler},
    {kCorrectColorsOpcode, correct_colors_script_handler},
    {kAdjustColorsOpcode, adjust_colors_script_handler},
    {kAdjustSelectedColorsOpcode, adjust_selected_colors_handler},
    {kColorRangeOpcode, color_range_script_handler},
    {kSpotColorOpcode, spot_color_script_handler},
    {kEnforcePrintablesOpcode, enforce_printables_script_handler},
    {kMotionBlurOpcode, motion_blur_script_handler},
    {kSharpenOpcode, sharpen_script_handler},
    {kSoftenOpcode, soften_script_handler},
    {kHighPassOpcode, highpass_script_handler},
    {kImageProcessorOpcode, image_processor_script_handler},
    {kApplyLightingOpcode, apply_lighting_script_handler},
    {kApplySurfaceTextureOpcode, apply_surface_texture_script_handler},
    {kNewApplySurfaceTextureOpcode, new_apply_surface_texture_script_handler},
    {kZoomBlurOpcode, zoom_blur_script_handler},
    {kDepthOfFieldOpcode, variable_blur_script_handler},
    {kFractalTextureOpcode, fractal_texture_script_handler},
    {kSuperSoftenOpcode, super_soften_script},
    {kFeatherOpcode, feather_script},
    {kGenerateMaskOpcode, generate_mask_script},
    {kDryWetLayerOpcode, dry_script_handler},
    {kQuadDistortOpcode, distort_script_handler},
    {kDiffuseWetLayerOpcode, diffuse_script_handler},
    {kVideoLegalOpcode, video_legal_script_handler},
    {kPosterizeOpcode, posterize_script_handler},
    {kDyeConcentrationOpcode, dye_concentration_script_handler},
    {kAlignOpcode, align_script_handler},
    {kApplyScreenOpcode, apply_screen_script_handler},
    {kPopArtOpcode, pop_art_script_handler},
    {kBlobsOpcode, blobs_script_handler},
    {kPlaceOpcode, place_command_handler},
};

// Handlers by control index; an index without a row here gets unavailable_script_command. Several
// rows may share a function: paper_setting_handler stands in seven of them and
// weave_setting_command in seven others. Such a function cannot tell from its registration which
// setting is meant and has to learn it from the call. A new setting needs a row here as well as in
// the tables, or it is registered but fails when played.
constexpr RealHandler kSettingHandlers[] = {
    {kSettingBuildBrush, build_setting},
    {kPrintableColorsSetting, printable_colors_script_handler},
    {kMixerBrushSizeSetting, mixer_brush_size_script_handler},
    {kCompositeMethodSetting, compositing_method_handler},
    {kDepthMethodSetting, depth_compositing_method_handler},
    {kLayerIndicatorsSetting, show_selection_marquee_handler},
    {kDropWithMaskSetting, drop_with_mask_handler},
    {kAutoSelectLayerSetting, auto_select_layer_handler},
    {kPreserveTransparencySetting, preserve_transparency_handler},
    {kPickUpUnderlyingSetting, pick_up_underlying_color_handler},
    {kGrainInvertedSetting, paper_setting_handler},
    {kDirectionalGrainSetting, paper_setting_handler},
    {kPaperScaleSetting, paper_setting_handler},
    {kPaperBrightnessSetting, paper_setting_handler},
    {kPaperContrastSetting, paper_setting_handler},
    {kUseBrushGridSetting, use_brush_grid_script_handler},
    {kAddToMaskSetting, add_to_mask_script_handler},
    {kNozzleScaleSetting, paper_setting_handler},
    {kPatternScaleSetting, paper_setting_handler},
    {kWeaveHScaleSetting, weave_setting_command},
    {kWeaveVScaleSetting, weave_setting_command},
    {kWeaveHThicknessSetting, weave_setting_command},
    {kWeaveVThicknessSetting, weave_setting_command},
    {kWeaveFiberSetting, weave_setting_command},
    {kPutColorSetSetting, weave_setting_command},
    {kGetColorSetSetting, weave_setting_command},
    {kNewBrushModelSetting, new_brush_model_setting},
    {kMultipleBristlesSetting, multiple_bristles_setting},
};

}  // namespace

// Takes the place of a handler for commands that have none. Registering succeeds so that the
// keyword and opcode still get their rows; parsing, printing and playing fail. The modes are
// compared by number, so a mode added above kScriptDescribe would succeed here without a word,
// while one added below it would report the error.
bool unavailable_script_command(int16_t mode, ScriptSession*, ScriptRecordHeader* header, void*) {
  // Describing shows the record as one row without parameters: the script can still be looked
  // at and edited, while playing it fails.
  if (mode == kScriptRegister || mode >= kScriptDescribe) return true;
  // The error carries the opcode in decimal, so a record with opcode 151 reports "151". The header
  // may be null, as there need not be a record yet when the call is made; the text is then empty
  // and nothing is dereferenced.
  set_script_error(kScriptErrorCommandUnavailable, header ? std::to_string(header->opcode) : std::string());
  return false;
}

// Walks the keyword table from the top and stops at the first match, so the order of the rows
// decides which keyword stands for a setting that has several. The pointer returned is the table's
// own: it stays valid, and the caller must not free it.
const char* builtin_setting_keyword(int16_t index) {
  // The opcode test keeps ordinary commands out. Their rows hold -1 as the setting, so without the
  // test a call with index -1 would answer the keyword of the first ordinary command instead of
  // null.
  for (const BuiltinScriptKeyword& k : kBuiltinScriptKeywords)
    if (k.opcode < 0 && k.setting == index) return k.keyword;
  // Callers have to test for null before they make a std::string of the result, since building one
  // from a null pointer is undefined.
  return nullptr;
}

// The reverse of builtin_setting_keyword, though a round trip need not give the same word back: if
// two keywords name one index, both lead to that index here, but the index leads back to the
// keyword in the earlier row only.
int16_t builtin_setting_of_keyword(const std::string& keyword) {
  // The std::string comparison looks at the characters, not at the pointers, and needs the whole
  // keyword in the same case. The keyword of an ordinary command is passed over even when it
  // matches, so it answers -1 like an unknown word.
  for (const BuiltinScriptKeyword& k : kBuiltinScriptKeywords)
    if (k.opcode < 0 && keyword == k.keyword) return k.setting;
  // The tables use -1 for a row without a control index, so the answer cannot be taken for a real
  // setting. It must not be used as an array index unchecked.
  return -1;
}

// Scans kOpcodeHandlers and takes the first row with the number, so a second row for the same
// opcode would never be reached. The row {35, undo_script_command}, for example, answers opcode
// 35. Registration calls this for each keyword row with an opcode and again for each opcode row,
// which gives a keyword and its opcode the same function.
ScriptCommandHandler builtin_opcode_handler(int16_t opcode) {
  for (const RealHandler& r : kOpcodeHandlers)
    if (r.number == opcode) return r.handler;
  // The answer is never null, so the result can be registered or called without a test. A reserved
  // opcode without a row gets this function here too, although the registry holds a null handler
  // for it.
  return unavailable_script_command;
}

// The same scan over the settings' list. It must be given a control index and not an opcode: the
// two ranges overlap, so a wrong number may find a handler that belongs to something else.
ScriptCommandHandler builtin_setting_handler(int16_t index) {
  for (const RealHandler& r : kSettingHandlers)
    if (r.number == index) return r.handler;
  // As with opcodes, a setting without a row is still registered, and its failure shows when its
  // command is parsed, printed or played rather than at startup.
  return unavailable_script_command;
}

// Builds the registry from nothing, so it can run again: tables, sessions and the recording
// suspension are reset before the first row goes in. A second run also drops the sessions listed
// at that time. The result is true whatever happens to single rows, so a caller cannot learn from
// it that a command was refused.
bool register_builtin_script_commands() {
  clear_script_tables();
  mutable_script_sessions().clear();
  // The suspension goes back to 0 together with the sessions, so that a value left by earlier work
  // does not carry over to the fresh tables.
  set_recording_suspended(0);
  // The reserved numbers go in first and have no handler. Unlike the rows that follow, the results
  // of these calls are not gathered in ok.
  for (int16_t opcode : kReservedScriptOpcodes) register_script_opcode(opcode, nullptr, kOpcodeReserved);
  for (int16_t index : kReservedScriptSettings) register_script_setting_handler(index, nullptr, false);
  bool ok = true;
  for (const BuiltinScriptKeyword& k : kBuiltinScriptKeywords) {
    // The sign of the opcode chooses the list. A row with opcode 35 and setting -1 is looked up
    // among the opcodes; a row with opcode -1 and setting 12 is looked up among the settings.
    // Opcode 0 counts as an opcode. The other number of the row is not used for the lookup.
    ScriptCommandHandler h = k.opcode >= 0 ? builtin_opcode_handler(k.opcode) : builtin_setting_handler(k.setting);
    // The extra flag goes to the unique registration alone; in a row where unique is 0 it has no
    // effect. Both functions answer 0 when the keyword was accepted.
    const int16_t r = k.unique ? register_script_command_name_unique(k.keyword, h, k.extra != 0)
                               : register_script_command_name(k.keyword, h);
    // The registration has already been made in the statement above, so the short circuit of &&
    // can skip only the comparison and not a keyword.
    ok = ok && r == 0;
  }
  // Opcodes come in a pass of their own because the two tables do not match row for row: the
  // keyword table also holds the control settings, whose rows have no opcode.
  for (const BuiltinScriptOpcode& o : kBuiltinScriptOpcodes) {
    // The call stands to the left of && on purpose of order: it runs even when ok is already
    // false. Written as ok && register_script_opcode(...), the first refused row would keep the
    // rest of the table from being registered.
    ok = register_script_opcode(o.opcode, builtin_opcode_handler(o.opcode), o.preconditions) == 0 && ok;
    // Flags are set after the opcode has its row, and only when the table gives some; for a 0 the
    // row keeps what registration left in it.
    if (o.playback_flags) set_script_opcode_flags(o.opcode, o.playback_flags);
  }
  // Again the call comes before ok, so one refused setting does not stop the others. The
  // long_value column is passed on with each index, while the reserved settings above were entered
  // with false.
  for (const BuiltinScriptSetting& s : kBuiltinScriptSettings)
    ok = register_script_setting_handler(s.index, builtin_setting_handler(s.index), s.long_value) == 0 && ok;
  // The commands that register themselves take over their rows, in the table's order and with
  // the table's conditions.
  for (ScriptCommandHandler h : {method_command, plugin_method_command, variant_command_handler,
                                 variant_body_command_handler, restore_current_variant_command,
                                 record_plugin_filter})
    ok = h(kScriptRegister, nullptr, nullptr, nullptr) && ok;
  // Each of these five functions registers a group of commands by itself. They follow the table
  // passes, since a table row registered after them would be put over what they entered, and each
  // is called before ok is looked at, so that a failure in one group leaves the next groups
  // unaffected.
  ok = register_brush_control_settings() && ok;
  ok = register_file_commands() && ok;
  ok = register_tool_script_commands() && ok;
  ok = register_selection_script_commands() && ok;
  ok = register_mask_script_commands() && ok;
  // A failed row has been reported and leaves its command out; the tables stand.
  (void)ok;
  return true;
}
