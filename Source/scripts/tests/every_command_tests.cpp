// Every built-in command whose part of the program is built, through the compiler and the
// printer both ways: its line compiles to a record that prints as a line, which compiles to the
// same record again and prints the same. Commands whose part is not built compile, print and
// describe nothing of their own but must refuse to play.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "scripts/builtin_script_commands.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"

namespace {

// Lines as people and each area's own tests write them; a command without one here is tried
// bare, then with "1" and with "checked" after its keyword. A new command whose line takes
// more than that adds its line here.
const char* const kSeedLines[] = {
    R"L(create_drop_shadow dx 5 dy 7 collapse 0 opacity 0.625 radius 10.000 angle    2.00 thinness 0.450
)L",
    R"L(add_color
)L",
    R"L(add_color
color_set_square_store index 0
)L",
    R"L(adjust_colors using 3 h    0.50000 s    1.39999 v    0.00000
)L",
    R"L(spot_color edge  1.00000 threshold  0.28000 dist_weighting  1.00000 hue_weighting  0.00000 sat_weighting  0.00000 lum_weighting  0.00000 red1 255 green1 0 blue1 0 red2 0 green2 0 blue2 255
)L",
    R"L(color_select hf    0.20000 he    1.00000 sf    1.00000 se    1.00000 vf    1.00000 ve    1.00000 red 255 green 0 blue 0 inv 0
)L",
    R"L(color_mask hf    0.50000 he    0.25000 sf    1.00000 se    0.50000 vf    1.00000 ve    0.75000 red 10 green 200 blue 30 inv 7
)L",

    R"L(adjust_colors using 1 h    0.00000 s   -1.38597 v    0.00000
)L",
    R"L(shift_pattern dx -3 dy 12
)L",
    R"L(align h_just 1 v_just 2
)L",
    R"L(apply_screen using 2 threshold1  1.10000 threshold2  0.80000 red1 255 green1 255 blue1 255 red2 0 green2 128 blue2 0 red3 0 green3 0 blue3 0
)L",
    R"L(adjust_dye_concentration maximum  2.00000 minimum  0.00000 using 3
)L",
    R"L(adjust_selected_colors using 1 h 0.500 s 0.000 v 0.000 hf 2.000 he 0.000 sf 0.000 se 0.000 vf 0.000 ve 0.000 red 0 green 0 blue 0
)L",
    R"L(adjust_selected_colors using 1 h -0.250 s 0.000 v 0.000 hf 0.200 he 0.100 sf 1.000 se 0.500 vf 1.000 ve 0.500 red 255 green 0 blue 0
)L",
    R"L(adjust_shape_handles x_apply 1 y_apply 0 x_factor  2.00000 y_factor  1.00000 anchor_x 10.00000 anchor_y 10.00000
)L",
    R"L(annotation source x 10 dest x 110 y 25
)L",
    R"L(annotation source x 10 y 20 dest x 110 y -25
)L",
    R"L(apply_layer_mask
)L",
    R"L(apply_lighting exposure  1.00 ambient red  0.30 green  0.30 blue  0.30 lights 0
)L",
    R"L(apply_lighting exposure  1.00 ambient red  0.00 green  0.00 blue  0.00 lights 1
)L",
    R"L(apply_lighting exposure  2.00 ambient red  0.30 green  0.30 blue  0.30 lights 1
  light x  0.50 y  0.50 dist  0.10 vx  0.71 vy  0.00 vz  0.71 spread  3.14 brightness  1.00 color red 255 green 255 blue 255
)L",
    R"L(apply_lighting exposure  1.00 ambient red  0.30 green  0.30 blue  0.30 lights 0
end_lighting
)L",
    R"L(apply_lighting exposure  2.00 ambient red  0.30 green  0.30 blue  0.30 lights 1
  light x  0.50 y  0.50 dist  0.10 vx  0.71 vy  0.00 vz  0.71 spread  3.14 brightness  1.00 color red 255 green 255 blue 255
end_lighting
)L",
    R"L(apply_surface_texture amount 50 light_direction 2 using 8
)L",
    R"L(apply_surface_texture amount 100 light_direction 2 using 3
)L",
    R"L(apply_surface_texture amount 50 light_direction 2 using 12
)L",
    R"L(apply_surface_texture amount 120 light_direction 9 using 3 shiny
)L",
    R"L(artist_name "x"
)L",
    R"L(artist_name "ab"
)L",
    R"L(artist_name "abcd"
)L",
    R"L(artist_name "someone"
)L",
    R"L(auto_clone 1234
)L",
    R"L(auto_select_layer 1
)L",
    R"L(average_points x 1 y 0
)L",
    R"L(background_color red 1 green 2 blue 3
)L",
    R"L(background_color red 17 green 34 blue 51
)L",
    R"L(background_color red 18 green 52 blue 86
)L",
    R"L(background_color red 16 green 32 blue 48
)L",
    R"L(background_color red 18 green 52 blue 86
color red 42 green 42 blue 42
)L",
    R"L(blend perspective  1.00000 count 10 ramp_kind 1 color_space 1 arc_length 1 align_starts 1
)L",
    R"L(blobs
)L",
    R"L(brightness_contrast brightness 2.00000 contrast 0.00000
)L",
    R"L(brightness_contrast brightness 0.50000 contrast -0.24998
)L",
    R"L(brisal5_open convert_paths 2 "a.rif"
)L",
    R"L(brisal5_open convert_paths 2 "/tmp/a b.rif"
)L",
    R"L(brisal5_open convert_paths 0 "/tmp/a b.rif"
)L",
    R"L(build
)L",
    R"L(build now
)L",
    R"L(canvas_size add_top 0 add_left 10 add_bottom 0 add_right 0
)L",
    R"L(canvas_size add_top 10 add_left 0 add_bottom -20 add_right 0
)L",
    R"L(commit_transform
)L",
    R"L(free_transform
)L",
    R"L(canvas_rotate  30.00
)L",
    R"L(canvas_rotate -90.00
)L",
    R"L(rotate  45.00
)L",
    R"L(scale_selection xfactor   50.00 yfactor  200.00
)L",
    R"L(capture_brush
)L",
    R"L(change_file "Still Life 2.rif"
)L",
    R"L(check_out_pattern
)L",
    R"L(clear_friskets
)L",
    R"L(clone
)L",
    R"L(clone_open "Sea wall"
)L",
    R"L(clone_click X 5 Y -6
)L",
    R"L(clone_src_add X 40 Y 60
)L",
    R"L(clone_dest_add X 10 Y 20
)L",
    R"L(clone_move is_source 1 index 2 dx 1.750000 dy -0.500000
)L",
    R"L(close
)L",
    R"L(color red 200 green 0 blue 7
)L",
    R"L(color red 255 green 0 blue 0
)L",
    R"L(color red 42 green 42 blue 42
)L",
    R"L(color red 64 green 80 blue 96
)L",
    R"L(color red 10 green 20 blue 30
color red 200 green 0 blue 7
background_color red 1 green 2 blue 3
is_brisal_3
)L",
    R"L(color red 68 green 85 blue 102
background_color red 17 green 34 blue 51
color red 17 green 34 blue 51
background_color red 68 green 85 blue 102
)L",
    R"L(color_set_square_store index 0
)L",
    R"L(color_set_square_store index 255
)L",
    R"L(color_set_square_store index 300
)L",
    R"L(commit_to_floater
)L",
    R"L(commit_to_floater
revert_to_original
undo
redo
)L",
    R"L(compositing_method 3
)L",
    R"L(compositing_method 12
)L",
    R"L(compositing_method 26
)L",
    R"L(compositing_method 30
)L",
    R"L(control_point_add x 40.00000 y 10.00000
)L",
    R"L(control_point_move delta_x 3 delta_y -2
)L",
    R"L(control_point_move delta_x  3.00000 delta_y -2.00000
)L",
    R"L(control_point_move delta_x  0.00000 delta_y  0.00000
)L",
    R"L(control_point_move delta_x  0.00000 delta_y  0.00000
control_point_move delta_x  3.00000 delta_y -2.00000
)L",
    R"L(control_point_scan
)L",
    R"L(control_point_scan now
)L",
    R"L(control_point_sub x 20.00000 y 30.00000
)L",
    R"L(control_point_wing_change delta_x  2.00000 delta_y -1.50000 corner 1 preserve 0 size 10
  string_data  /0:1;4.3~~
)L",
    R"L(convert_to_selection
)L",
    R"L(copy
)L",
    R"L(copy now
)L",
    R"L(copy_mask src_mask_type 2 index 1 dest_mask_type 2 index 0
)L",
    R"L(copy_mask_to_floater
)L",
    R"L(corner_click start_x 70.00000 start_y 10.00000 end_x 70.00000 end_y 30.00000
)L",
    R"L(correct_colors
)L",
    R"L(duplicate_shapes
)L",
    R"L(item_selection_path all_cpts size 12
  string_data  (0,2*(1#))~~
)L",
    R"L(item_selection_path size 2
  string_data  ~~
)L",
    R"L(full_selection_path size 12
  string_data  (0[1*{10}])~
)L",
    R"L(curve_move fromx 50.00000 fromy 10.00000 tox 50.00000 toy 20.00000
)L",
    R"L(create_floater x 0 y 0 width 0 height 5
)L",
    R"L(create_floater x -5 y 7 width 30 height 20
)L",
    R"L(create_floater x 100 y 100 width 5 height 5
)L",
    R"L(make_shape type 101 top 10 left 20 bottom 110 right 220 flags 0
)L",
    R"L(create_water_color x 0 y 0 width 1 height 1
)L",
    R"L(crop cut_top 0 cut_left 0 cut_bottom 0 cut_right 0
)L",
    R"L(crop cut_top 0 cut_left 0 cut_bottom 40 cut_right 40
)L",
    R"L(crop cut_top 10 cut_left 20 cut_bottom 40 cut_right 10
)L",
    R"L(cut
)L",
    R"L(define_pattern
)L",
    R"L(delay 5
)L",
    R"L(delete
)L",
    R"L(delete now
)L",
    R"L(delete_btn
)L",
    R"L(delete_control_points sever 1
)L",
    R"L(delete_floating_selection
)L",
    R"L(delete_layer_mask
)L",
    R"L(delete_mask mask_type 2 index 1
)L",
    R"L(delete_text_character n_shapes 1
)L",
    R"L(delete_text_character n_shapes 5
)L",
    R"L(depth_compositing_method 3
)L",
    R"L(depth_compositing_method 2
)L",
    R"L(depth_compositing_method 4
)L",
    R"L(deselect
)L",
    R"L(directional_grain checked
)L",
    R"L(directional_grain unchecked
)L",
    R"L(drop_floating_selection
)L",
    R"L(drop_floating_selection mask
)L",
    R"L(drop_floating_selection masked
)L",
    R"L(drop_floating_selection masked twice
)L",
    R"L(drop_with_mask maybe
)L",
    R"L(drop_with_mask checked
)L",
    R"L(drop_with_mask unchecked
)L",
    R"L(end_time date 1/1/1904 time 12:00:00 AM
)L",
    R"L(end_time date 12/19/2026 time 1:06:00 PM
)L",
    R"L(enforce_video_legal system 2
)L",
    R"L(fade 100
)L",
    R"L(fade 150
)L",
    R"L(distort top -40000 left 0 bottom 100 right 200 oversampled
quad1 p0X   10.000 p0Y   20.000 p1X 1000000.000 p1Y   20.000 p2X  210.000 p2Y  120.000 p3X   10.000 p3Y  120.000
quad2 p01X  110.000 p01Y   20.000 p12X  210.000 p12Y   70.000 p23X  110.000 p23Y  120.000 p30X   10.000 p30Y   70.000
)L",
    R"L(feather_mask feather 12.5
)L",
    R"L(feather_selection feather 60
)L",
    R"L(fill with 0
)L",
    R"L(fill with 20
)L",
    R"L(fill_3 with 25
)L",
    R"L(float_move top 1 left 2 bottom 3 right 4
)L",
    R"L(float_move_delta x -3 y 7
)L",
    R"L(float_selection top 10 left 20 bottom 30 right 60
)L",
    R"L(float_selection top 1 left 2 bottom 3 right 4 option
)L",
    R"L(float_selection top 1 left 2 bottom 3 right 4 rectangular
)L",
    R"L(floater_body "Images" "Empty" size 0
)L",
    R"L(floater_body "Images" "Pebbles" size 1000001
)L",
    R"L(floater_list_attributes open 1 visible 0 item_size 1
  string_data  1
)L",
    R"L(floater_list_attributes open 0 visible 1 item_size 3
  string_data  1/0
)L",
    R"L(floater_list_attributes open 1 visible 0 item_size 1
  string_data  1
)L",
    R"L(floater_list_attributes open 0 visible 1 item_size 3
  string_data  1/0
)L",
    R"L(floater_move item_size 0
  floater_move2 to_size 0
)L",
    R"L(floater_move item_size 1
  string_data  1
  floater_move2 to_size 0
)L",
    R"L(floater_move item_size 2
  string_data  1
  floater_move2 to_size 0
)L",
    R"L(floater_move item_size 2
  string_data  1
  floater_move2 to_size 1
  string_data  -
)L",
    R"L(floater_move item_size 0
  floater_move2 to_size 0
)L",
    R"L(floater_move item_size 1
  string_data  1
  floater_move2 to_size 0
)L",
    R"L(floating_background_masking 2
)L",
    R"L(floating_background_masking 2
floating_item_masking 2
)L",
    R"L(floating_backward_one
)L",
    R"L(floating_bring_to_front
)L",
    R"L(floating_close_group
)L",
    R"L(floating_close_group
floating_group_items
)L",
    R"L(floating_duplicate_selection
)L",
    R"L(floating_duplicate_selection twice
)L",
    R"L(floating_feather 2.5
)L",
    R"L(floating_feather    2.50000
)L",
    R"L(floating_forward_one
)L",
    R"L(floating_group_items
)L",
    R"L(floating_item_masking 2
)L",
    R"L(floating_name_and_options "Moved" top 5 left -3 algorithm 0
)L",
    R"L(floating_name_and_options "ab" top -32768 left -4 algorithm 9
)L",
    R"L(floating_name_and_options "ab" top -32767 left -4 algorithm 5
)L",
    R"L(floating_opacity 7
)L",
    R"L(floating_opacity 0.5
)L",
    R"L(floating_opacity 0.25
)L",
    R"L(floating_opacity    0.50000
)L",
    R"L(floating_open_group
)L",
    R"L(floating_open_group
floating_close_group
floating_ungroup_items
)L",
    R"L(floating_select "1/1,3"
)L",
    R"L(floating_send_to_back
)L",
    R"L(floating_ungroup_items
)L",
    R"L(frisket_draw_mode 2
)L",
    R"L(frisket_draw_mode 3 4
)L",
    R"L(frisket_draw_mode 2
mask_color red 51 green 102 blue 153
)L",
    R"L(frisket_draw_mode 2
mask_color red 51 green 102 blue 153
transparent_mask checked
)L",
    R"L(frisket_selection top 0 left 0 bottom 1 right 1 count 1 feather 0
)L",
    R"L(frisket_selection create_undo top 0 left 0 bottom 1 right 1 count 1 feather 0
)L",
    R"L(frisket_selection create_undo top 0 left 0 bottom 100 right 120 count 2 feather    1.50
)L",
    R"L(frisket_selection create_undo top 0 left 0 bottom 100 right 120 count 2 feather    1.50
frisket points 5 holes 1 grouplevel 1 opacity 0 feather_radius 65536 name "Outer one" winding
frisket_start_points
  fpnt x    0.00 y    0.00
  fpnt x  100.00 y    0.00
  fpnt x  100.00 y  100.00
  fpnt x    0.00 y  100.00
  fpnt x    0.00 y    0.00
frisket_end_points
frisket_hole 0
frisket points 4 holes 0 inverted
frisket_start_points
  fpnt x   20.00 y   20.00
  fpnt x   40.00 y   20.00
  fpnt x   30.00 y   40.00
  fpnt x   20.00 y   20.00
frisket_end_points
end_frisket
frisket_end_hole 0
end_frisket
frisket cpoints 2 holes 0 bezier_closed control_points
frisket_start_points
cpt fl 65536 x  110.000 y   10.000 c1x  115.000 c1y   10.000 c2x  118.500 c2y   20.250
cpt fl 0 x  110.000 y   30.000 c1x  100.000 c1y   30.000 c2x  110.000 c2y   10.000
frisket_end_points
end_frisket
frisket_selection_end
)L",
    R"L(gradation "Gradients" "Two-Point"
)L",
    R"L(gradation "Other Gradients" "Two-Point"
)L",
    R"L(gradation_options type 3 order 0 angle   45.00 spirality  1.500
)L",
    R"L(gradation_options type 2 order 3 angle   90.00 spirality  1.000
)L",
    R"L(gradation_options type 3 order 3 angle   45.00 spirality  1.500
)L",
    R"L(gradation_options type 3 order 0 angle   45.00 spirality  1.500
gradation_options type 3 order 3 angle   45.00 spirality  1.500
)L",
    R"L(grain_inverted maybe
)L",
    R"L(grain_inverted checked
)L",
    R"L(grain_inverted unchecked
)L",
    R"L(grain_inverted checked
grain_inverted checked
grain_inverted unchecked
)L",
    R"L(grain_inverted checked
directional_grain unchecked
scale_slider    1.50000
paper_brightness_slider    0.50000
paper_contrast_slider    2.00000
use_brush_grid checked
)L",
    R"L(grain_position oper 1 row 30000 column 0
)L",
    R"L(grain_position oper 1 row 40000 column -5
)L",
    R"L(grid_paper kind 1 offset x    0.000 y    0.000 spacing x   12.000 y   12.000 thickness    1.000 units x 1 y 1 thickness 1
)L",
    R"L(grid_paper kind 1 offset x    0.000 y    0.000 spacing x   12.000 y   12.000 thickness    1.000 units x 1 y 1 thickness 1
grid_paper2 color red 128 green 128 blue 255 background_color red 255 green 255 blue 255
)L",
    R"L(generate_mask 9 inverted
)L",
    R"L(generate_selection 3
)L",
    R"L(hide_marquee
)L",
    R"L(highpass radius    1.00000
)L",
    R"L(image_processor operation 1 aperture_type 0 amount  3.00000 highlight  1.00000 shadow  1.00000 sharpen_red 1 sharpen_green 1 sharpen_blue 1
)L",
    R"L(image_processor operation 2 aperture_type 1 amount 100.00000 highlight  1.00000 shadow  0.00000 sharpen_red 0 sharpen_green 1 sharpen_blue 1
)L",
    R"L(incremental_frisket_selection op 2 antialias 1
)L",
    R"L(incremental_frisket_selection op 1 antialias 1
)L",
    R"L(incremental_frisket_selection op 1 create_undo antialias 1
)L",
    R"L(instruction_string "x"
)L",
    R"L(instruction_string "ab"
)L",
    R"L(instruction_string "hello"
)L",
    R"L(invert_selection
)L",
    R"L(is_brisal_3
)L",
    R"L(is_brisal_3
undo
)L",
    R"L(join
)L",
    R"L(liquid_ink_options threshold 3 amount 0.5
)L",
    R"L(liquid_ink_options threshold 2.00000 amount 0.50000
)L",
    R"L(load_selection mask_type 2 index 9 op 0
)L",
    R"L(load_selection mask_type 2 index 1 op 0
)L",
    R"L(load_selection mask_type 2 index 1 op 7 extra
)L",
    R"L(load_selection_from_layer op 1
)L",
    R"L(make_fractal_texture edge 512 power -1.50000 feature_size  1.00000 softness  0.00000 angle 0.78540 thinness  0.50000
)L",
    R"L(magic_wand_down h 10 v 10
)L",
    R"L(magic_wand_down h 0 v 100000000
)L",
    R"L(magic_wand_down h -5 v 200000000
)L",
    R"L(magic_wand_options tolerance 32 feather 0 antialias 3 sel_style 1
)L",
    R"L(magic_wand_options tolerance 2097152 feather 0 antialias 3 sel_style 1
)L",
    R"L(make_compound_path
)L",
    R"L(mask_attributes "X" mask_type 3 index 4 red 0 green 0 blue 0 opacity 0 visibility 0 viewMasked 0 enabled 0
)L",
    R"L(mask_attributes "Kept" mask_type 2 index 1 red 255 green 0 blue 16 opacity -1 visibility 1 viewMasked 1 enabled 1
)L",
    R"L(mask_attributes "Kept" mask_type 2 index 1 red 0 green 255 blue 0 opacity 1000 visibility 1 viewMasked 1 enabled 1
)L",
    R"L(mask_color red 1 green 2
)L",
    R"L(mask_color red 51 green 102 blue 153
)L",
    R"L(mask_threshold_slider 0.50000
)L",
    R"L(motion_blur radius    6.00000 angle    0.00000 thinness    0.20000
)L",
    R"L(motion_blur radius  100.00000 angle    3.14259 thinness    0.00990
)L",
    R"L(enforce_printables
)L",
    R"L(negative
)L",
    R"L(new width 20 height 20 resolution 72 width_unit 1 height_unit 1 resolution_unit 1 paper_color red 255 green 255 blue 255
)L",
    R"L(new width 80 height 60 resolution 72 width_unit 1 height_unit 1 resolution_unit 1 paper_color red 255 green 255 blue 255
)L",
    R"L(new width 640 height 480 resolution  300.00000 width_unit 1 height_unit 1 resolution_unit 1 paper_color red 255 green 128 blue 0
)L",
    R"L(new_3 "picture.rif" width 20 height 10 resolution   72.00000 width_unit 1 height_unit 1 resolution_unit 1 paper_color red 1 green 2 blue 3 movie 0 frames 1
)L",
    R"L(new_apply_surface_texture using 9 amount 250 picture 1 shine 2 zscale -3 exposure 1 nlights 0
)L",
    R"L(new_apply_surface_texture using 5 amount 200 picture 1 shine 2 zscale -3.00000 exposure  1.000 nlights 1 refl 0 soften  0.0 inv 0
)L",
    R"L(new_apply_surface_texture using 3 amount 100 picture 1 shine 4096 zscale  1.00000 exposure  1.000 nlights 1 refl 0 soften  0.0 inv 0
)L",
    R"L(new_apply_surface_texture using 3 amount 100 picture 1638 shine 4096 zscale  0.25000 exposure  1.000 nlights 1 refl 0 soften  0.0 inv 0
)L",
    R"L(new_color_set
)L",
    R"L(new_color_set
add_color
color_set_square_store index 300
open_color_set "x.txt"
)L",
    R"L(new_color_set
add_color
color_set_square_store index 255
open_color_set "x.txt"
)L",
    R"L(new_layer_mask
)L",
    R"L(new_layer_mask_from_trans
)L",
    R"L(new_mask mask_type 2 index 1
)L",
    R"L(new_mask mask_type 2 index 1 more
)L",
    R"L(new_mask mask_type 2 index 1
delete_mask mask_type 2 index 1
copy_mask src_mask_type 2 index 1 dest_mask_type 2 index 0
copy_mask_to_floater
new_layer_mask
delete_layer_mask
apply_layer_mask
new_layer_mask_from_trans
)L",
    R"L(new_tool 8
)L",
    R"L(new_tool 9
)L",
    R"L(new_tool 32
)L",
    R"L(new_tool 40
)L",
    R"L(new_tool 32
new_tool 9
)L",
    R"L(load_nozzle "Confetti Nozzle.rif"
)L",
    R"L(nozzle_change "Brisal Nozzles" "Leaves"
)L",
    R"L(nozzle_change "Brisal Nozzles" "Confetti"
)L",
    R"L(nozzle_change "Brisal Nozzles" "Leaves"
pattern_change "Brisal Patterns" "Dots"
pattern_options pattern_type 0 offset 0.000
)L",
    R"L(opac_fill_3 with 0 opacity  0.30000
)L",
    R"L(opac_fill_3 with 0 opacity  0.50000
)L",
    R"L(opac_fill_3 with 1 opacity  1.00000
)L",
    R"L(opac_fill_3 with 1 opacity  0.33333
)L",
    R"L(open_color_set "x.txt"
)L",
    R"L(paint_bucket_click x 5 y 5
)L",
    R"L(paint_bucket_click x -5 y 300
)L",
    R"L(paint_bucket_click_3 x 12
)L",
    R"L(paint_bucket_click_3 y 1 x 2
)L",
    R"L(paint_bucket_click_3 x 10 y 10
)L",
    R"L(paint_bucket_click_3 x 12 y 300
)L",
    R"L(paint_bucket_limit_rect top 0 left 0 bottom 50 right 60
)L",
    R"L(paint_bucket_limit_rect top 1 left -2 bottom 30 right 40
)L",
    R"L(paint_bucket_limit_rect top 0 left 0 bottom 50 right 60
paint_bucket_click_3 x 10 y 10
)L",
    R"L(paint_bucket_options what 9 with 0 direction 0
)L",
    R"L(paint_bucket_options what 0 with 2 direction 2
)L",
    R"L(paint_bucket_options what 4 with 0 direction 6
)L",
    R"L(paint_bucket_options what 0 with 0 direction 0
)L",
    R"L(paint_bucket_options what 0 with 0 direction 0
paint_bucket_click x 5 y 5
)L",
    R"L(paint_bucket_options_3 layer 2 with 1
)L",
    R"L(paint_bucket_options_3 layer 0 with 1
)L",
    R"L(paint_bucket_options_5 layer 0 with 0 tolerance 0 feather 0 antialias 0
)L",
    R"L(paint_bucket_options_5 layer 0 with 0 tolerance 40 feather 3 antialias 1
)L",
    R"L(paper_brightness_slider    0.50000
)L",
    R"L(paper_contrast_slider 2.5
)L",
    R"L(paper_contrast_slider    2.50000
)L",
    R"L(paper_contrast_slider    2.00000
)L",
    R"L(paste
)L",
    R"L(paste left 3
)L",
    R"L(paste left 250 top -7
)L",
    R"L(paste_into_new_picture
)L",
    R"L(path_body "Shapes.lib" "Ribbon" size 2
  hex_data  0G
)L",
    R"L(path_body "Shapes.lib" "Ribbon" size 1
  hex_data  AB
)L",
    R"L(path_body "Shapes.lib" "Ribbon" size 2
  hex_data  0G
)L",
    R"L(path_body "Shapes.lib" "Ribbon" size 1
  hex_data  AB
)L",
    R"L(path_library_change "More.lib"
)L",
    R"L(path_library_change "Shapes.lib"
)L",
    R"L(path_library_change "Missing.lib"
)L",
    R"L(pattern_change "Brisal Patterns" "Dots"
)L",
    R"L(pattern_change "Brisal Patterns" "Checks"
)L",
    R"L(pattern_change "Brisal Patterns" "Tartan"
)L",
    R"L(pattern_change "Brisal Patterns" "Checks"
nozzle_change "Brisal Nozzles" "Confetti"
)L",
    R"L(pattern_change "Brisal Patterns" "Dots"
pattern_options pattern_type 2 offset 0.500
)L",
    R"L(pattern_options pattern_type 2 offset 0.500
)L",
    R"L(pattern_options pattern_type 0 offset 0.000
)L",
    R"L(pen_point p1x 1 p1y 2 p2x 3
)L",
    R"L(pen_point p1x -4 p1y 2 p2x 3 p2y 4
)L",
    R"L(pen_point p1x 20.00000 p1y 20.00000 p2x 20.00000 p2y 20.00000
)L",
    R"L(pen_point p1x 60.00000 p1y 20.00000 p2x 70.50000 p2y  3.00000
)L",
    R"L(pen_point p1x 20.00000 p1y 20.00000 p2x 20.00000 p2y 20.00000
pen_point p1x 60.00000 p1y 20.00000 p2x 70.50000 p2y  3.00000
)L",
    R"L(pick_up_underlying_color 0
)L",
    R"L(place_path "Banner" x   10.500 y    5.000
)L",
    R"L(playback_reference_rectangle top 1 left 2 bottom 30 right 40
)L",
    R"L(playback_reference_rectangle top 1 left -2 bottom 300 right 400
)L",
    R"L(playback_session ""
)L",
    R"L(pnt x 1 y 2
)L",
    R"L(pnt x 1 y 2 prs 1
)L",
    R"L(pnt x 1 y 2 time 3
)L",
    R"L(pnt x one y 2 time 3
)L",
    R"L(pnt6 x 1 y 0 time 2 prs 0.5 tlt 0.25 brg 0.75 whl 1 rot 0.5
)L",
    R"L(pnt9 x 0 y 0 time 0 prs 1.7
)L",
    R"L(portfolio_change "Images"
)L",
    R"L(portfolio_change "Other Images"
)L",
    R"L(portfolio_place "Harbour" X 4 y 5
)L",
    R"L(portfolio_place "Harbour" x 12 y 8
)L",
    R"L(portfolio_place "Harbour" x 32767 y -5
)L",
    R"L(portfolio_place "Harbour" x 40000 y -5
)L",
    R"L(pop_art using 2 scale  1.5 red1 255 green1 0 blue1 0 red2 255 green2 255 blue2 0 inverted 1 contrast  2.50000
)L",
    R"L(blobs n 3 min_size    5.00000 max_size    9.00000 subsample 2 method 2 seed 77
)L",
    R"L(posterize levels 4
)L",
    R"L(preserve_transparency 1
)L",
    R"L(preserve_transparency 2
)L",
    R"L(printable_colors_only checked
)L",
    R"L(printable_colors_only unchecked
)L",
    R"L(printable_colors_only checked
printable_colors_only unchecked
)L",
    R"L(quick_clone clear_image 1 tracing_paper 1 switch_brush 0 clone_color 1
)L",
    R"L(quick_curve_data size 0
)L",
    R"L(rectangle_selection top 1 left 2 bottom 3
)L",
    R"L(rectangle_selection top 1 left 2 bottom 3 right 4
)L",
    R"L(rectangle_selection top 1 left 2 bottom 3 right 4 style 2
)L",
    R"L(rectangle_selection top 1 left 2 bottom 30 right 40 style 1 antialias 0
)L",
    R"L(redo
)L",
    R"L(release_compound_paths
)L",
    R"L(remove_selection
)L",
    R"L(reselect
)L",
    R"L(resize_image scale  1.50000
)L",
    R"L(restore_current_variant
)L",
    R"L(restore_current_variant x
)L",
    R"L(revert
)L",
    R"L(revert_to_original
)L",
    R"L(rotate_shapes matrix_xx  0.00000 matrix_xy  1.00000 matrix_yx -1.00000 matrix_yy  0.00000 anchor_x 30.00000 anchor_y 20.00000
)L",
    R"L(save
)L",
    R"L(save_as "picture.rif" type 3 flags 1
)L",
    R"L(save_as_eps "picture.rif" type 10 flags 3 flags2 127 spot_type 4
)L",
    R"L(save_selection mask_type 2 index 0 op 0 record_name_code 1 "Kept"
)L",
    R"L(save_selection mask_type 2 index 0 op 0 record_name_code 1 "Kept"
load_selection mask_type 2 index 1 op 0
load_selection_from_layer op 1
)L",
    R"L(scale_slider 2.0
)L",
    R"L(scale_slider    1.00000
)L",
    R"L(scale_slider    1.50000
)L",
    R"L(script_version_number version 7
)L",
    R"L(script_version_number version 6
)L",
    R"L(script_version_number version 11
)L",
    R"L(script_version_number version 11
is_brisal_3
undo
)L",
    R"L(script_version_number version 11
artist_name "x"
undo
redo
undo
)L",
    R"L(seed_fill_data hue min 20 max 30 saturation min 0 max 0 value min 0 max 0
)L",
    R"L(seed_fill_data hue min 20 max 230 wraps saturation min 1 max 2 value min 3 max 4
)L",
    R"L(sel_none
)L",
    R"L(select_mask mask_type 2 index 1
)L",
    R"L(select_mask mask_type 2 index 0
)L",
    R"L(select_mask mask_type 4 index 1
)L",
    R"L(select_mask mask_type 2 index 1
mask_attributes "Kept" mask_type 2 index 1 red 255 green 0 blue 16 opacity -1 visibility 1 viewMasked 1 enabled 1
)L",
    R"L(scissors_click x 50.00000 y 10.00000
)L",
    R"L(set_transform retain_mask 1 interpolation 1 source_x  0.00000 source_y  0.00000 forwards_xx  0.50000 forwards_xy  0.00000
settransform2 forwards_yx  0.00000 forwards_yy  0.50000 backwards_xx  2.00000 backwards_xy  0.00000
settransform3 backwards_yx  0.00000 backwards_yy  2.00000 dest_x 10.00000 dest_y -4.50000
)L",
    R"L(set_duplicate_transform h_offset -2.50 v_offset 100.00 h_scale    0.500 v_scale    2.000 slant 10.00 angle -45.00
)L",
    R"L(set_clone_source
)L",
    R"L(set_clone_source "abc"
)L",
    R"L(set_clone_source ab.rif
)L",
    R"L(set_clone_source "ab.rif"
)L",
    R"L(set_def_shape_attr stroke 1 s_color red 10 green 20 blue 30
set_def_shape_attr2 s_width  2.0 s_opacity 1.000cap 1 join 2 m_limit  5.0 fill 0
set_def_shape_attr3 f_color red 200 green 100 blue 0
set_def_shape_attr4 f_opacity 0.500 eo_fill 1 flatness   4
end_def_shape_attr
)L",
    R"L(set_paper_color red 300 green 128 blue 64
)L",
    R"L(set_paper_color red 255 green 128 blue 64
)L",
    R"L(set_paper_color red 255 green 128 blue 64
set_paper_color red 255 green 128 blue 64
)L",
    R"L(set_shape_attr recordlist 1 0 0 1 0 0 0 0 0 0 0 1 1
stroke 1
stroke_opacity 1.000
flatness  0.4
shape_name "Harbour"
end_shape_attributes
)L",
    R"L(shape_fill is_on 1
)L",
    R"L(shape_linewidth 2.5
)L",
    R"L(sharpen radius    3.00000 highlight    1.00000 shadow    0.00000
)L",
    R"L(show_marquee
)L",
    R"L(show_selection_marquee 1
)L",
    R"L(skew_shapes matrix_xx  1.00000 matrix_xy  0.00000 matrix_yx  0.25000 matrix_yy  1.00000 anchor_x 10.00000 anchor_y 10.00000
)L",
    R"L(soften radius  100.00000
)L",
    R"L(soften radius    0.50000
)L",
    R"L(start_random 42
)L",
    R"L(start_random 5 6
)L",
    R"L(start_random 305419896 7
)L",
    R"L(start_time date 12/19/2026 time 1:05:09 PM
)L",
    R"L(stroke_end
)L",
    R"L(stroke_end now
)L",
    R"L(stroke_playback
)L",
    R"L(stroke_record
)L",
    R"L(stroke_stop_playback
)L",
    R"L(auto_playback 250
)L",
    R"L(auto_playback -3
)L",
    R"L(stroke_playback x 10
)L",
    R"L(stroke_playback x 10 y 20
)L",
    R"L(stroke_playback x -3.5 y 80.25 centered
)L",
    R"L(stroke_playback x   10.00000 y   20.00000
)L",
    R"L(stroke_start
)L",
    R"L(stroke_start
pnt x 1.5 y -2 time 3
stroke_end
)L",
    R"L(stroke_start
pnt x    2.50 y    3.00 time 12 prs 0.50 tlt 0.25 brg 0.12 whl 1.00 rot 0.00
stroke_end
)L",
    R"L(sub_tool tool 3 subindex 9
)L",
    R"L(sub_tool tool 4 subindex 9
)L",
    R"L(sub_tool tool 4 subindex 2
)L",
    R"L(text_char start 0 end 0 ch 65
)L",
    R"L(text_char start 0 end 0 ch 72
)L",
    R"L(text_char start 5 end 5 ch 33
)L",
    R"L(text_char start 1 end 1 ch 105
)L",
    R"L(text_clear start 1024 end 0
)L",
    R"L(text_clear start 2000 end -5
)L",
    R"L(text_create x 20.5 y 30
)L",
    R"L(text_create x -4 y 20000
)L",
    R"L(text_create x 20.5 y 30.0
)L",
    R"L(text_create x 40.0 y 80.0
)L",
    R"L(text_create x 40.0 y 80.0
text_char start 0 end 0 ch 72
text_char start 1 end 1 ch 105
)L",
    R"L(text_curve_change origin x 10 y 20 n_beziers 0 angle 0 centering 0.5
)L",
    R"L(text_curve_change origin x 10.25 y -20 n_beziers 1 angle 0.5 centering 0
 control_point_1 x 70 y -70 control_point_2 x 130 y -70 end_point x 200 y 0 bezier_type 1
)L",
    R"L(text_delete start 0 end 1
)L",
    R"L(text_paste start 0 end 0 text ""
)L",
    R"L(text_paste start 0 end 0 text "abcde"
)L",
    R"L(text_paste start 0 end 0 text "abcdef"
)L",
    R"L(texture "Papers7" "Fine"
)L",
    R"L(texture "Papers" "Fine Grain"
)L",
    R"L(texture "Brisal Papers" "Vellum"
)L",
    R"L(texture "Brisal Papers" "Fine Grain"
)L",
    R"L(transform center x   60.000 y   50.000 p0x   50.000 p0y   40.000 p1x   70.000 p1y   40.000 p2x   70.000 p2y   60.000 p3x   50.000 p3y   60.000 
)L",
    R"L(transform center x  -12.500 y 128000.000 option p0x    0.000 p0y    0.000 p1x  100.250 p1y    0.000 p2x  100.000 p2y   50.000 p3x    0.000 p3y   50.000 
)L",
    R"L(toggle_pattern
)L",
    R"L(translate_selection dx 1
)L",
    R"L(translate_selection dx 5 dy -3
)L",
    R"L(translate_selection dx 270 dy 0
)L",
    R"L(translate_selection dx 10000 dy 0
)L",
    R"L(transparent_mask maybe
)L",
    R"L(transparent_mask checked
)L",
    R"L(trim
)L",
    R"L(trim now
)L",
    R"L(type_text_character size 2
  hex_data  0G11
)L",
    R"L(type_text_character size 4
  hex_data  00050000
)L",
    R"L(type_text_character size 2
  hex_data  0G11
)L",
    R"L(type_text_character size 4
  hex_data  00050000
)L",
    R"L(undo
)L",
    R"L(undo
redo
)L",
    R"L(undo
no_such_command 1
)L",
    R"L(super_soften radius 3.5 wraps 7
)L",
    R"L(use_brush_grid checked
)L",
    R"L(use_brush_grid unchecked
)L",
    R"L(variable_blur_concentration maximum  150.000 minimum    0.500 using 8
)L",
    R"L(variant "L" "C" "V"
)L",
    R"L(variant "Test Brushes" "Pens" "Quill"
)L",
    R"L(variant "Test Brushes" "Pens" "Ink Pen"
)L",
    R"L(variant "Test Brushes" "Pens" "Felt/Tip"
)L",
    R"L(variant "Test Brushes" "Pens" "Quill"
variant "Test Brushes" "Pens" "Ink Pen"
)L",
    R"L(variant_body "L" "C" "V" size 2
)L",
    R"L(variant_body "L" "C" "V" size 2
  hex_data  0G
)L",
    R"L(variant_body "Test Brushes.brs" "Pens" "None" size 0
)L",
    R"L(variant_body "Test Brushes.brs" "Pens" "Long" size 70000
)L",
    R"L(variant_body "L" "C" "V" size 2
  hex_data  0G
)L",
    R"L(variant_body "L" "C" "V" size 2
variant "L" "C" "V"
)L",
    R"L(view_rot_angle "0.5"
)L",
    R"L(view_rot_angle "1.5"
)L",
    R"L(wind_direction 3.141593
)L",
    R"L(zoom_blur amount  1.00000 in 1 cen_x -20.0000 cen_y 10000.0000
)L",
    // Commands whose lines the areas' tests build from pieces.
    R"L(incremental_frisket_selection op 1 antialias 1
frisket points 5 holes 0
frisket_start_points
  fpnt x   10.00 y   10.00
  fpnt x   50.00 y   10.00
  fpnt x   50.00 y   50.00
  fpnt x   10.00 y   50.00
  fpnt x   10.00 y   10.00
frisket_end_points
end_frisket
frisket_selection_end
)L",
    R"L(open "/tmp/a b.rif"
)L",
    R"L(new_apply_surface_texture using 3 amount 80 picture 1638 shine 4096 zscale  0.50000 exposure  1.200 nlights 1 refl 100 soften  2.5 inv 1
light brightness  1.150 conc 5 dir_x  0.707 dir_y  0.000 dir_z  0.707 red  1.000 green  0.500 blue  0.250
end_apply_surface_texture
)L",
    R"L(paper_body "Extra Papers" "Striped" size 4
  hex_data  0A0B0C0D
)L",
    R"L(capture_pattern wrap_around 2 half_drop_offset   0.2500 name "Tiles"
)L",
    R"L(capture_pattern
)L",
    R"L(pattern_body "Extra Patterns" "Bricks" size 8
  hex_data  0100000002000000
)L",
    R"L(nozzle_body "Extra Nozzles" "Leaves" size 4
  hex_data  40000000
)L",
    R"L(correct_colors
  hex_data  000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F
  hex_data  000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F
  hex_data  000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F
  hex_data  000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F
  hex_data  000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F
  hex_data  000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F
  hex_data  000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F
  hex_data  000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F
  hex_data  000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F
  hex_data  000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F
  hex_data  000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F
  hex_data  000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F
  hex_data  000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F
  hex_data  000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F
  hex_data  000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F
  hex_data  000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F
  hex_data  000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F
  hex_data  000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F
  hex_data  000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F
  hex_data  000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F
  hex_data  000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F
  hex_data  000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F
  hex_data  000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F
  hex_data  000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F
  hex_data  000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F
  hex_data  000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F
  hex_data  000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F
  hex_data  000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F
  hex_data  000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F
  hex_data  000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F
  hex_data  000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F
  hex_data  000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F
)L",
    R"L(plugin_method "Sparkle"
)L",
    R"L(text_parameter_change origin x 10.00 y 20.00 font "Sans" justification 1 point_size 24.00
  ratio  1.00 angle  0.00 slant  0.00 tracking  0.00 leading  1.00 shadow_method 0
  curve_mode 0 centering  0.00 color red 10 green 20 blue 30 opacity  1.00 composite_method 0
  blur  0.00 blur_method 0 motion_dir  0.00 shadow_color red 0 green 0 blue 0 shadow_opacity  0.50
  shadow_composite_method 0 shadow_blur  0.00 shadow_blur_method 0 shadow_motion_dir  0.00
  shadow_offset x  2.00 y  2.00
end_text_parameter_change
)L",
    R"L(text_cut start 0 end 1
)L",
    R"L(equalize black_point 20 white_point 230 gamma 80 gamma_width 178 entire_image
)L",
    R"L(distress edge_size 12 edge_amount 0.5 smoothing 3 variance 5 threshold 0.5 using 3
)L",
    R"L(glass_distortion scale    1.50000 using 3 normalize    0.00000 nsamples 3 inv 1 direc  1.5708 quality 2 soften     2.50 map 2 behind 0
)L",
    R"L(express_texture using 2 thresh1 1.25 thresh2 0.5 contrast 2
)L",
    R"L(impasto_lighting amount 120 picture 3000 shine 1024 refl 0 exposure  1.250 nlights 2
light brightness  0.800 conc 12 dir_x  0.500 dir_y -0.500 dir_z  0.707 red  1.000 green  0.900 blue  0.800
light brightness  0.300 conc 4 dir_x -0.250 dir_y  0.000 dir_z  0.968 red  0.200 green  0.400 blue  1.000
end_impasto_lighting
)L",
    R"L(impasto_toggle visible 1
)L",
    R"L(clear_impasto
)L",
    R"L(convert_to_shape
)L",
    R"L(apply_marbling spacing 0.25 offset 0.5 pull -2 waviness 0.5 wavelength 0.25 phase 0.1 quality 4 vertical
)L",
    R"L(color_overlay opacity 0.5 using 1 model 1
)L",
    R"L(woodcut black_edge 40 erosion_time 4 erosion_edge 2 heaviness 0.5 color_source 2 n_colors 2 color_edge 3 output_black 1 output_color 1
  match_color red 0 green 0 blue 0
  match_color red 255 green 255 blue 255
  fill_color red 20 green 30 blue 40
  fill_color red 250 green 240 blue 230
end_woodcut
)L",
    R"L(place_elements niterations 10 npoints 8 nlevels 1 radius_fraction 1 win_oversizing 2.5 ambient_amt 0.7 dot_power 3 display_iterations 0 delay_time 2 cull_interiors 1 size 20
  hex_data  000A000B3F80000000000000000000003F800000
)L",
    R"L(sketch sensitivity 1.5 smoothing 1.2 grain 0.5 threshold_high 0.4 threshold_low 0.1
)L",
    R"L(lay_tiles tiles 1 length 100
  mosaic_tile color red 10 green 20 blue 30 width 10.00 length  8.00 pressure  0.50 grout  2.00 random_cut  0.25 random_width  0.06 random_length  0.06 random_grout  0.31 n_pts 3 n_out_pts 3
    mosaic_tile_boundary_point x  1.00 y  2.00
    mosaic_tile_boundary_point x 11.00 y  2.00
    mosaic_tile_boundary_point x  6.00 y  9.50
    mosaic_tile_boundary_point x  0.00 y  1.00
    mosaic_tile_boundary_point x 12.00 y  1.00
    mosaic_tile_boundary_point x  6.00 y 11.50
end_lay_tiles
)L",
    R"L(erase_tiles tiles 2
  tile_location x  4.50 y 12.25
  tile_location x 40.00 y  8.00
end_erase_tiles
)L",
    R"L(color_tiles tiles 1
  tile_location x  4.50 y 12.25 color red 200 green 100 blue 50
end_color_tiles
)L",
    R"L(init_mosaic grout_color red 250 green 240 blue 230
)L",
    R"L(grout_color_change red 10 green 20 blue 30
)L",
    R"L(respect_edge is 1
)L",
    R"L(image_warp fields 1
  vector_field type 1 x 0.5 y 0.5 dx 0.1 dy -0.1 radius 0.25
end_image_warp
)L",
    R"L(auto_strokeist
)L",
    R"L(path_blur bias 0.5 size 16
  hex_data  00010000000200000003000000040000
)L",
    R"L(quick_warp type 3 power 0.5 angle_factor 2.25
)L",
    R"L(spot_color edge  2.50000 threshold  0.28000 dist_weighting  1.00000 hue_weighting  0.50000 sat_weighting  0.00000 lum_weighting  0.25000 red1 200 green1 30 blue1 40 red2 10 green2 20 blue2 250
)L",
    R"L(maze patterned 1 patnum 2 show_solution 1 seed 977 thickness 3 red1 10 green1 20 blue1 30 red2 200 green2 210 blue2 220
)L",
    R"L(custom_tile using 3 red1 10 green1 20 blue1 30 use_grout 1 blur_radius 2 blur_passes 1 thickness 2 brick_width 12 brick_height 6 angle 45.5 scale 10.0 threshold 128
)L",
    R"L(weaving "Brisal Weaves" "Twill"
)L",
    R"L(capture_gradation "Captured"
)L",
    R"L(new_express_in_image bias  0.25000
)L",
    R"L(gradation_body "Gradients" "Pair" size 8
  hex_data  00FF00FF0000FFFF
)L",
    R"L(weaving_draft
warp_pattern "1-8 -> 400"
weft_pattern "1-4-1"
warp_color_pattern "KW"
weft_color_pattern "[R 2, G 3]"
  tieup 0: 1 1 0 1 0 0 0 0
  tieup 1: 0 1 1 0 1 0 0 0
  tieup 2: 0 0 1 1 0 1 0 0
  tieup 3: 0 0 0 1 1 0 1 0
  tieup 4: 0 0 0 0 1 1 0 1
  tieup 5: 1 0 0 0 0 1 1 0
  tieup 6: 0 1 0 0 0 0 1 1
  tieup 7: 1 0 1 0 0 0 0 1
end_weaving_draft
)L",
    R"L(plugin_filter "Distort" "Ripple" size 3
  hex_data  0A0BFF
)L",
    "new_brush_model checked\n",
    "multiple_bristles unchecked\n",
    "bristle_random_size_slider    0.25000\n",
    R"L(place ":tmp:Harbour.png" retain_mask 1 pyramid 0 source_x  0.00000 source_y  0.00000 forwards_xx  0.50000 forwards_xy  0.00000
place2 forwards_yx  0.00000 forwards_yy  0.50000 backwards_xx  2.00000 backwards_xy  0.00000
place3 backwards_yx  0.00000 backwards_yy  2.00000 dest_x 10.00000 dest_y 20.00000
)L",
    "mixer_brush_size_slider 50 percent\n",
};

// A weave body's line with its 6420 stored bytes as hex lines of 64 bytes (all zero here).
std::string weave_body_line() {
  std::string text = "weave_body \"Brisal Weaves\" \"Blank\" size 6420\n";
  for (int at = 0; at < 6420; at += 64) text += "  hex_data  " + std::string(2 * std::min(64, 6420 - at), '0') + "\n";
  return text;
}

std::string keyword_of(const std::string& line) { return line.substr(0, line.find_first_of(" \n")); }

// The line's first record printed and compiled back: empty when the round trip holds, else what
// went wrong. "refused" when the line does not compile at all.
std::string round_trip(const std::string& line) {
  ScriptSession first;
  if (!compile_script_string(line, &first)) {
    set_script_error(0);
    return "refused";
  }
  first.read_position = 0;
  std::string printed;
  if (!print_session(&first, &printed)) return "its record does not print";
  ScriptSession second;
  if (!compile_script_string(printed, &second)) {
    set_script_error(0);
    return "its printed line \"" + printed + "\" does not compile";
  }
  if (second.bytes != first.bytes) return "its printed line \"" + printed + "\" compiles to other bytes";
  second.read_position = 0;
  std::string again;
  if (!print_session(&second, &again) || again != printed) return "the second print differs: \"" + again + "\"";
  return {};
}

TEST(EveryScriptCommand, ItsLineAndItsRecordRoundTrip) {
  ASSERT_TRUE(register_builtin_script_commands());
  std::vector<std::string> seeds(std::begin(kSeedLines), std::end(kSeedLines));
  seeds.push_back(weave_body_line());
  std::set<std::string> done;
  std::string broken, uncovered;
  int built = 0;
  for (int32_t row = 0; row < script_keyword_count(); ++row) {
    ScriptCommandHandler handler = nullptr;
    const std::string keyword = script_keyword_at(row, &handler);
    if (!done.insert(keyword).second) continue;
    if (!handler || handler == unavailable_script_command) continue;
    ++built;
    std::vector<std::string> tried;
    for (const std::string& s : seeds)
      if (keyword_of(s) == keyword) tried.push_back(s);
    for (const char* rest : {"\n", " 1\n", " checked\n"}) tried.push_back(keyword + rest);
    bool covered = false;
    for (const std::string& line : tried) {
      const std::string fault = round_trip(line);
      if (fault == "refused") continue;
      covered = true;
      if (!fault.empty()) broken += "  " + line.substr(0, line.find('\n')) + ": " + fault + "\n";
      break;
    }
    if (!covered) uncovered += " " + keyword;
  }
  EXPECT_GT(built, 300);
  EXPECT_EQ(broken, "") << "lines that do not round-trip";
  EXPECT_EQ(uncovered, "") << "commands without a line that compiles";
  clear_script_tables();
}

// A name holding a quote and an accent, as every command that prints a quoted name writes it:
// each line compiles, and its record prints as the same line again.
TEST(EveryScriptCommand, ANameWithAQuoteAndAnAccentPrintsAsItReadsBack) {
  ASSERT_TRUE(register_builtin_script_commands());
  // The name as it stands between its quotes in a line.
  const std::string name = "Caf\xC3\xA9 \"\"Noir\"\"";
  const char* const kLines[] = {
      "portfolio_place \"@\" x 12 y 8\n",
      "portfolio_change \"@\"\n",
      "floater_body \"@\" \"@\" size 0\n",
      "text_parameter_change origin x 10.00 y 20.00 font \"@\" justification 1 point_size 24.00\n"
      "  ratio  1.00 angle  0.00 slant  0.00 tracking  0.00 leading  1.00 shadow_method 0\n"
      "  curve_mode 0 centering  0.00 color red 10 green 20 blue 30 opacity  1.00 composite_method 0\n"
      "  blur  0.00 blur_method 0 motion_dir  0.00 shadow_color red 0 green 0 blue 0 shadow_opacity  0.50\n"
      "  shadow_composite_method 0 shadow_blur  0.00 shadow_blur_method 0 shadow_motion_dir  0.00\n"
      "  shadow_offset x  2.00 y  2.00\n"
      "end_text_parameter_change\n",
      "text_paste start 0 end 0 text \"@\"\n",
      "place \"@\" retain_mask 1 pyramid 0 source_x  0.00000 source_y  0.00000 forwards_xx  0.50000 "
      "forwards_xy  0.00000\n"
      "place2 forwards_yx  0.00000 forwards_yy  0.50000 backwards_xx  2.00000 backwards_xy  0.00000\n"
      "place3 backwards_yx  0.00000 backwards_yy  2.00000 dest_x 10.00000 dest_y 20.00000\n",
      "plugin_filter \"@\" \"@\" size 3\n  hex_data  0A0BFF\n",
      "plugin_method \"@\"\n",
      "place_path \"@\" x   10.500 y    5.000\n",
      "path_library_change \"@\"\n",
      "mask_attributes \"@\" mask_type 2 index 1 red 255 green 0 blue 16 opacity -1 visibility 1 viewMasked 1 "
      "enabled 1\n",
      "capture_gradation \"@\"\n",
      "capture_pattern wrap_around 0 half_drop_offset   0.0000 name \"@\"\n",
      "pattern_change \"@\" \"@\"\n",
      "gradation \"@\" \"@\"\n",
      "texture \"@\" \"@\"\n",
      "weaving \"@\" \"@\"\n",
      "change_file \"@\"\n",
      "clone_open \"@\"\n",
      "set_clone_source \"@\"\n",
      "load_nozzle \"@\"\n",
      "open_color_set \"@\"\n",
      "variant \"@\" \"@\" \"@\"\n",
      "variant_body \"@.brs\" \"@\" \"@\" size 2\n  hex_data  0A0B\n",
      "brisal5_open convert_paths 2 \"@\"\n",
      "save_as \"@\" type 3 flags 1\n",
  };
  for (const char* row : kLines) {
    std::string line = row;
    for (size_t at = line.find('@'); at != std::string::npos; at = line.find('@', at + name.size()))
      line.replace(at, 1, name);
    ScriptSession compiled;
    const bool compiles = compile_script_string(line, &compiled);
    set_script_error(0);
    EXPECT_TRUE(compiles) << line;
    if (!compiles) continue;
    compiled.read_position = 0;
    std::string printed;
    EXPECT_TRUE(print_session(&compiled, &printed)) << line;
    EXPECT_EQ(printed, line);
  }
  clear_script_tables();
}

// Every opcode and control index of the tables has a handler; one whose part is not built fails
// when played, with its own error, and never passes.
TEST(EveryScriptCommand, EveryRowHasAHandlerAndOneWhosePartIsNotBuiltFailsLoudly) {
  ASSERT_TRUE(register_builtin_script_commands());
  std::string without;
  int unbuilt = 0;
  const auto check = [&](ScriptCommandHandler handler, const ScriptRecordHeader& h, const std::string& name) {
    if (!handler) {
      without += " " + name;
      return;
    }
    if (handler != unavailable_script_command) return;
    ++unbuilt;
    ScriptSession s;
    ScriptRecordHeader header = h;
    set_script_error(0);
    PlaybackState state;
    EXPECT_FALSE(handler(kScriptPlay, &s, &header, &state)) << name;
    EXPECT_EQ(script_error_code, kScriptErrorCommandUnavailable) << name;
  };
  for (const BuiltinScriptOpcode& o : kBuiltinScriptOpcodes)
    check(script_opcode_handler(o.opcode), ScriptRecordHeader{o.opcode, 0, 8}, "opcode " + std::to_string(o.opcode));
  for (const BuiltinScriptSetting& st : kBuiltinScriptSettings) {
    const ScriptRecordHeader h{st.long_value ? kOpcodeLongSetting : kOpcodeShortSetting, st.index,
                               static_cast<int32_t>(st.long_value ? 12 : 10)};
    check(script_setting_handler(h), h, "setting " + std::to_string(st.index));
  }
  EXPECT_EQ(without, "");
  EXPECT_GT(unbuilt, 0);
  set_script_error(0);
  clear_script_tables();
}

}  // namespace
