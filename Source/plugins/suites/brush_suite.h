// "KMW Go Plugin Brush": the brush suite of brush plug-ins. The host puts in its own three
// operations (registering a brush method, tracking one stroke and handing its points on, the
// brush enables it does not provide) and lets the brush engine fill the rest.
#pragma once

#include <cstdint>

#include "brush_save_pnt.h"
#include "plugin/brush_plugin_suite.h"

class canvas;
struct TbxEventRecord;

using KmwBrushInfo = BrushRegistration;

// The highest version the host accepts.
constexpr int32_t kBrushSuiteVersion = 2;
// The kind and extra value of a registered brush item.
constexpr int16_t kBrushItemExtraValue = 7;
// Samples closer than this (squared whole pixels) and sooner than this (ticks) after the last
// kept one are dropped.
constexpr int32_t kStrokeSampleMinDistanceSquared = 10;
constexpr int32_t kStrokeSampleMinTicks = 3;

void fill_brush_suite(AIBrushSuite& suite);

// Registers a brush method of the plug-in being started; always 0 (a missing identifier is
// refused, with a message, by the host).
int32_t kmwAddBrush(uint32_t plugin_value, const KmwBrushInfo* info);
// One stroke from the event's pen-down to pen-up, each kept sample handed to the point
// procedures (null: the painting engine's own). 0, 'DOC?' without a document window, or 'STOP'
// when the engine cannot paint with the current brush (the user is told why).
int32_t kmwTrackBrushStroke(const TbxEventRecord* event, canvas* document, BrushFirstPointProc first,
                            BrushNextPointProc next, BrushEndProc end);
int32_t SetBrushEnables();

// The sample ring of one tracked stroke: which samples are kept and the smoothed point each kept
// sample after the second gives (positions in window coordinates, 16.16).
struct StrokeSampleRing {
  BrushSavePnt slots[4]{};
  int16_t write = 0;
  int16_t kept = 0;
  int32_t last_time = 0;
  int16_t last_h = 0, last_v = 0;  // whole pixels

  void start(const BrushSavePnt& first);
  // Keeps the sample when it moved or aged enough; true when kept.
  bool offer(const BrushSavePnt& sample);
  // The point to hand on for the newest kept sample (three or more kept).
  BrushSavePnt smoothed() const;
  const BrushSavePnt& newest() const;
};
