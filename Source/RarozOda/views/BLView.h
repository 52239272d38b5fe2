// The brush creator's own widget set. Every element is a BLView: a rectangle in the host
// window's local coordinates (a child's frame is not relative to its parent's) with an ordered
// list of owned children, drawn, hit-tested and told of changes in that order. The root of a
// tree is a BLWindow bound to one window; controls that report user actions are BLControls,
// which are also broadcasters. Owners construct a view, set its layout and drawing bytes, then
// add it to a parent already in the tree, so that Attached finds the host window.
#pragma once

#include <cstdint>
#include <vector>

#include "ShortPoint.h"
#include "ShortRect.h"
#include "brushes/BLBroadcaster.h"
#include "tbx_control.h"
#include "tbx_region.h"

struct TbxEventRecord;
struct TbxWindowRecord;

class BLView {
 public:
  // Visibility and enabling states.
  static constexpr int32_t kOn = 0;
  static constexpr int32_t kOffByAncestor = 1;
  static constexpr int32_t kOffByRequest = 2;

  BLView();
  explicit BLView(const ShortRect& frame);
  virtual ~BLView();
  BLView(const BLView&) = delete;
  BLView& operator=(const BLView&) = delete;

  virtual void AddChild(BLView* view);
  // Leaves the child's parent field as it is.
  virtual void RemoveChild(BLView* view);
  // The host window: null for a detached view.
  virtual TbxWindowRecord* GetPort();
  virtual void SetVisible(bool show);
  virtual void SetEnabled(bool enable);
  virtual void GetFrameRegion(TbxRgnHandle region);
  virtual void GetOpaqueRegion(TbxRgnHandle region);
  virtual void SetActive(bool active, bool pass);
  // The view and its subtree inside the clip (null: the whole frame).
  virtual void Draw(TbxRgnHandle clip);
  virtual void MouseUp(const TbxEventRecord& event);
  // True when the tree consumed the press; otherwise it goes on to the document's tool.
  virtual bool MouseDown(const TbxEventRecord& event);
  virtual void MoveTreeBy(int16_t dh, int16_t dv);
  virtual void ResizeTreeBy(int16_t dh, int16_t dv);
  // True when a view of the tree set the cursor.
  virtual bool MouseMoved(const TbxEventRecord& event);
  virtual void PrepareBackground();
  virtual void ShowHelpTag(ShortPoint point);
  virtual void ActiveChanged(bool active);
  virtual void DrawContent();
  virtual void OnMouseUp(const TbxEventRecord& event);
  virtual bool Click(const TbxEventRecord& event);
  virtual void MoveBy(int16_t dh, int16_t dv);
  virtual void ResizeBy(int16_t dh, int16_t dv);
  virtual bool AdjustCursor(const TbxEventRecord& event);
  // Called at the end of every SetParent with a parent: the host window is known from here on.
  virtual void Attached();
  virtual void SetParent(BLView* parent);
  virtual void VisibilityChanged(bool shown);
  virtual void EnabledChanged(bool enabled);
  virtual void ParentVisibilityChanged(bool shown);
  virtual void ParentEnabledChanged(bool enabled);
  virtual void MouseEntered();
  virtual void MouseExited();

  void Invalidate();
  BLView* GetRoot();
  // The first shown direct child whose frame holds the point.
  BLView* ChildAt(ShortPoint point) const;
  void GetChildrenOpaqueRegion(TbxRgnHandle region);
  // Paints the region from this view outward, through see-through views to what lies under
  // them; the region is used up.
  void RepaintThrough(TbxRgnHandle region);
  // Item index of string list list_id.
  void SetHelpText(int16_t list_id, int16_t index);

  ShortRect frame{};
  std::vector<BLView*> children;  // owned
  BLView* parent = nullptr;
  int32_t visibility = kOn;
  int32_t enabling = kOn;
  uint8_t active = 0;
  uint8_t opaque = 1;  // 0 for see-through views, whose opaque area is their children's
  uint8_t stretchHorizontally = 0;
  uint8_t followHorizontally = 0;
  uint8_t stretchVertically = 0;
  uint8_t followVertically = 0;
  uint8_t excludeChildren = 1;
  unsigned char* helpText = nullptr;  // length byte plus text
  TbxRgnHandle drawingRegion = nullptr;

 private:
  void InvalidateFrame();
};

// The view that last received MouseEntered; null when it is destroyed.
BLView* hover_view();

class BLWindow : public BLView {
 public:
  // Makes the window the current port; its frame is the window's rectangle (empty for null).
  explicit BLWindow(TbxWindowRecord* window);
  ~BLWindow() override;

  TbxWindowRecord* GetPort() override;
  void Draw(TbxRgnHandle clip) override;
  void PrepareBackground() override;
  void DrawContent() override;

  TbxWindowRecord* window;  // not owned
};

class BLControl : public BLView, public BLBroadcaster {
 public:
  explicit BLControl(const ShortRect& frame);
  ~BLControl() override;

  void DrawContent() override;
  // Tracks the press; a release inside broadcasts the control's message with the control as
  // data. False only without a control.
  bool Click(const TbxEventRecord& event) override;
  void MoveBy(int16_t dh, int16_t dv) override;
  void ResizeBy(int16_t dh, int16_t dv) override;
  void VisibilityChanged(bool shown) override;

  TbxControlHandle control = nullptr;  // owned; made by a subclass in Attached
};
