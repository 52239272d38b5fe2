// The paper's controls and commands: the settings sliders, the menu and palette commands that
// change the current paper's contrast, brightness, scale, inversion and directional grain, the
// paper preview with its drag, the current-paper selector area, and the getters the start of a
// recording writes the paper state from. A change of contrast, brightness or scale takes effect
// by installing the current paper's texture again under the new settings. Interface thread only.
#pragma once

#include <cstdint>

struct LegacySlider;
struct TbxEventRecord;
class quickdraw_rect_object;

constexpr int16_t kPaperDirectionalGrainControl = 248;
constexpr int16_t kGrainOriginDragCursor = 205;

// The state the paper controls keep beside the grain settings: the directional-grain switch
// (shown, recorded and reported; nothing paints by it) and the position at which the preview
// shows the grain (the brushes' grain origin is not moved by it).
struct PaperControlsState {
  uint8_t directional_grain = 0;
  int16_t preview_origin_v = 0;
  int16_t preview_origin_h = 0;
};
PaperControlsState& paper_controls_state();

// Loads the current paper's texture and installs it under the current settings; a texture that
// cannot be loaded leaves the grain before in force (after its message).
void reinstall_current_paper();

// After perform_menu_command_by_text stored the command's value: the paper is installed again,
// the preview redrawn and the value recorded.
void finish_paper_brightness_command();
void finish_paper_contrast_command();
void finish_paper_scale_command();
void toggle_directional_grain();
void toggle_invert_paper_grain();
// Shows the whole paper state on its controls, drawn later.
void update_paper_palette_controls();

// The slider procedures of "Set Paper Brightness", "Set Paper Contrast" and "Set Paper Scale":
// the link makes the setting the slider's value; the change installs the paper again and shows
// the value at once, recording nothing (the command that ends the drag records it).
LegacySlider* paper_brightness_slider_value(LegacySlider* slider);
LegacySlider* paper_contrast_slider_value(LegacySlider* slider);
LegacySlider* paper_scale_slider_value(LegacySlider* slider);
void paper_brightness_slider_changed();
void paper_contrast_slider_changed();
void paper_scale_slider_changed();

// The current paper's state as the start of a recording writes it.
int32_t paper_contrast();
int32_t paper_brightness();
int32_t paper_scale();
uint8_t paper_directional_grain();
uint8_t paper_grain_inverted();

// "Current Paper": a click pops the paper selector's list up under the area; the draw draws the
// selector into it.
int32_t current_paper_control_click(quickdraw_rect_object* area, const TbxEventRecord* event);
int32_t current_paper_control_draw(quickdraw_rect_object* area);
// "Adjust Grain Origin" on the preview: its texture follows the mouse until the button comes up.
int32_t drag_paper_preview(quickdraw_rect_object* area, const TbxEventRecord* event);
// The preview's pixels from the installed grain, shifted by the preview origin; a block is
// rows × width 32-bit pixels, left as it is while no grain is installed.
void draw_paper_preview(uint32_t* pixels, int32_t rows, int32_t width);

// Once, before the program runs: the paper's responder and data source, its areas and its slider
// procedures.
void init_paper_palette_objects();
