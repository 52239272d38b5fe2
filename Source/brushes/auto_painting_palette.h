// The auto-painting palette's controls: their control numbers and the refresh that pushes the
// settings' values and the enabled states to whatever is bound to them.
#pragma once

#include <cstdint>

#include "tbx_menu.h"

inline constexpr int16_t kControlAutoPaintingPalette = 402;
inline constexpr int16_t kControlAPScriptPlaying = 403;
inline constexpr int16_t kControlAPScriptStopping = 404;
inline constexpr int16_t kControlAPRandomStrokesUpdate = 405;
inline constexpr int16_t kControlAutoPaintStroke = 406;
inline constexpr int16_t kControlAutoPaintingStyle = 407;
inline constexpr int16_t kControlAutoPaintRandomnessSlider = 408;
inline constexpr int16_t kControlAutoPaintPressureSlider = 409;
inline constexpr int16_t kControlAutoPaintLengthSlider = 410;
inline constexpr int16_t kControlAutoPaintDirectionSlider = 411;
inline constexpr int16_t kControlAutoPaintSizeSlider = 412;
inline constexpr int16_t kControlAutoPaintPresRndUpdate = 413;
inline constexpr int16_t kControlAutoPaintLengthRndUpdate = 414;
inline constexpr int16_t kControlAutoPaintDirectionRndUpdate = 415;
inline constexpr int16_t kControlAPEnableSmartStroke = 416;
inline constexpr int16_t kControlAPEnableSmartSettings = 417;
inline constexpr int16_t kControlAPSpeed = 418;
inline constexpr int16_t kControlAPStrokeFlyout = 419;
inline constexpr int16_t kControlAutoPaintingColor = 420;
// Other controls whose enabled state the palette sets.
inline constexpr int16_t kControlSmartBlurSlider = 398;
inline constexpr int16_t kControlEdgeEffectType = 431;
inline constexpr int16_t kControlCurrentPaper = 143;
inline constexpr int16_t kControlOpenBrushesDrawer = 476;
inline constexpr int16_t kControlCustomStrokes = 477;

// The random-stroke controls, in their order.
inline constexpr int16_t kRandomStrokeControls[] = {419, 406, 408, 409, 410, 411, 412, 413, 414, 415};

// Nothing while a run is in progress. Otherwise the three random flags and the playing state go
// to their controls, the action controls are enabled while a document is open (the smart-settings
// control only with smart strokes on, the random-stroke controls only with them off), and with
// push_values the smart-stroke flag, the five sliders and the speed get their values too.
void refresh_auto_painting_palette(bool push_values);

// "AP Stop Script" and the end of every run: the palette shows Play again.
void show_auto_painting_stopped();
// "AutoPaint Stroke": the stroke of the 0-based item becomes the current one.
void select_auto_paint_stroke(int16_t index);
// "AP Enable Smart Stroke": smart strokes on turn random strokes off and the other way round.
void set_smart_stroke_enabled(bool on);
// "AP Enable Smart Settings": on selects the "Smart Stroke Brushes" category.
void set_smart_settings_enabled(bool on);
// "AP Random Strokes": a change that departs from the chosen style makes the custom style.
void set_random_strokes(bool on);
// The stroke pop-up (control 406) gets the stroke menu and the current stroke item.
struct LegacyPopup;
void bind_stroke_popup(LegacyPopup* popup);
extern LegacyPopup* stroke_popup;
// Set at start-up once the palette's state was restored; until then the random-strokes switch
// only stores its value.
extern uint8_t auto_painting_palette_ready;
// The menu the stroke pop-up lists: the brush palette's Strokes menu itself, so the copy that
// sync_auto_paint_stroke_menu keeps of it is needed only while they differ.
TbxMenuHandle auto_paint_stroke_menu();
void sync_auto_paint_stroke_menu();
// "Delete Stroke": the current stroke is deleted from the library (after the artist confirms)
// and the mark moves to the item that takes its place, the last one when it was the last.
void delete_auto_paint_stroke();
// The two pop-ups' set-up procedures, registered with the palette pop-ups.
void register_auto_painting_popups();
// Start-up: the palette made (hidden until Window > Palettes > Auto-Painting) and its state
// restored: the custom style file read and the palette marked ready.
bool open_auto_painting_palette();
// The palette and its style menus freed (the program's end).
void close_auto_painting_palette();
inline constexpr int16_t kAutoPaintingPaletteNumber = 42;
inline constexpr int16_t kAutoPaintingPaletteResource = 42;

inline constexpr int16_t kAutoPaintStrokeMenuId = 202;
// The default stroke's name: an item of a string list.
inline constexpr int16_t kDefaultStrokeNameList = 1004;
inline constexpr int16_t kDefaultStrokeNameItem = 9;
