// The progress of an effect made of several stages of equal share: each stage reports its own
// fraction through the callback it is handed, and the bar shows the stages before it plus that
// fraction of its share. Without a bar (a preview) the stages get no callback.
#pragma once

#include <cstdint>

class StagedProgress {
 public:
  // With shown, the busy cursor and a bar titled by the item of the message list.
  StagedProgress(bool shown, int stages, int16_t title_item);
  ~StagedProgress();
  StagedProgress(const StagedProgress&) = delete;
  StagedProgress& operator=(const StagedProgress&) = delete;
  // The callback of the next stage (none in the preview).
  void (*next())(float);
  // True once the user asked to stop a run that shows its bar.
  bool stopped() const;

 private:
  bool shown_;
  bool started_ = false;
};
