// Layout elements without an interface of their own: each copies one of its states into a
// program-wide switch when the loader finishes it, so that a layout file turns behaviour on or
// off. The element finished last decides; destroying an element leaves its switch alone.
#pragma once

#include "Framework/Object.h"

namespace Vantyr::Brisal::Framework {

// All false from program start until a switch element sets them.
extern bool windowDebugLinesSwitch;
extern bool buttonDebugLinesSwitch;
extern bool ghostDebugSwitch;
extern bool thumbnailDebugSwitch;
extern bool dontSaveDirtyDocumentsSwitch;
extern bool reopenDocumentsSwitch;  // read (and cleared) by the last step of start-up
extern bool clipboardAlphaTransparencySwitch;

// The three that copy the load-visible state (exactly "visible" = "true").
class WindowDebugLines : public Object {
 public:
  explicit WindowDebugLines(IFrameworkObject* parent) : Object(parent) {}
  ~WindowDebugLines() override = default;
  void FinishLoad() override;
};

class ButtonDebugLines : public Object {
 public:
  explicit ButtonDebugLines(IFrameworkObject* parent) : Object(parent) {}
  ~ButtonDebugLines() override = default;
  void FinishLoad() override;
};

class GhostDebug : public Object {
 public:
  explicit GhostDebug(IFrameworkObject* parent) : Object(parent) {}
  ~GhostDebug() override = default;
  void FinishLoad() override;
};

// The four that copy the enabled state (true unless "enabled" is "false", or a bound source's
// value at load time).
class ThumbnailDebug : public Object {
 public:
  explicit ThumbnailDebug(IFrameworkObject* parent) : Object(parent) {}
  ~ThumbnailDebug() override = default;
  void FinishLoad() override;
};

class DontSaveDirtyDocuments : public Object {
 public:
  explicit DontSaveDirtyDocuments(IFrameworkObject* parent) : Object(parent) {}
  ~DontSaveDirtyDocuments() override = default;
  void FinishLoad() override;
};

class ReopenDocuments : public Object {
 public:
  explicit ReopenDocuments(IFrameworkObject* parent) : Object(parent) {}
  ~ReopenDocuments() override = default;
  void FinishLoad() override;
};

class ClipboardWithAlphaTransparency : public Object {
 public:
  explicit ClipboardWithAlphaTransparency(IFrameworkObject* parent) : Object(parent) {}
  ~ClipboardWithAlphaTransparency() override = default;
  void FinishLoad() override;
};

}  // namespace Vantyr::Brisal::Framework
