// An auto-painting run: "AP Play Script" repaints the current canvas from its clone source,
// either by copying it at once or by painting strokes with the current brush (smart strokes or
// generated random strokes) until the artist stops it. Also the pieces the playback loop calls
// for generated strokes: the transform, the stroke limit, the pause and the stop test.
#pragma once

#include <cstdint>

struct AutoPaintingSettings;

constexpr int16_t kAutoPaintingCopyUndoKind = 341;
constexpr int32_t kAutoPaintingStrokeSamples = 1200;
// Virtual keys that stop a run: Escape, and Ctrl+Break.
constexpr int kAutoPaintingStopKey = 0x1B;
constexpr int kAutoPaintingBreakKey = 0x03;

void play_auto_painting();
// The template the generated strokes are made from (copied, at most 1200 samples).
struct BrushSavePnt;
void set_random_stroke_template(AutoPaintingSettings& settings, const BrushSavePnt* samples, int16_t count);
// The working stroke (the stored stroke's samples) from the template, scaled, turned and with its
// pressure changed by the settings' values, each randomised when its switch is on.
void make_random_stroke(AutoPaintingSettings& settings);
// How many random strokes a run paints over the clone source.
float random_stroke_count();
// The pause between strokes; false when the artist stopped the run meanwhile.
bool wait_auto_painting_delay(const AutoPaintingSettings& settings);
bool auto_painting_abort_requested();
