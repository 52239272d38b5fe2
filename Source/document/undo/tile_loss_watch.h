// With its pool and temp file full the tile engine skips the tile accesses it cannot serve: a row
// read then brings back whatever the caller's buffer held and a row write goes nowhere, without a
// word. An operation that changes a picture row by row watches the engine's count of skipped
// accesses over its run; when the count moved, the picture holds bands of the operation and bands
// of what was there, and the operation is taken back whole rather than reported done.
#pragma once

#include <cstdint>

class canvas;

class TileLossWatch {
 public:
  // Takes the count, and the newest undo record of the canvas the operation changes (the current
  // one unless named), as they are now; what is taken back is that canvas's, whichever document
  // is in front by then.
  TileLossWatch();
  explicit TileLossWatch(canvas* c);
  // Some tile access since the watch began could not be served.
  bool tiles_lost() const;
  // When tiles were lost: the open undo step is closed, every undo record the operation opened
  // since the watch began is undone and freed (the picture as it was before, and not marked
  // changed unless it was), and the memory message is shown. True then; false, with nothing
  // done, when every access was served.
  bool take_back_if_lost() const;
  // The open undo step is closed and every undo record opened since the watch began is undone
  // and freed, whether tiles were lost or not: for an operation that failed part way.
  void take_back() const;

 private:
  uint32_t failed_before_ = 0;
  canvas* canvas_ = nullptr;
  void* newest_before_ = nullptr;
  // An operation that marked its document changed before it knew of the loss takes the mark back.
  bool changed_before_ = false;
};
