// The owner-drawn drop-down list that every library selector is built on: a closed control that
// shows the selected cell, and an open list of all cells to pick from. The cells belong to the
// control. Subclasses override the virtual operations to fill the cells, act on a choice, make
// custom-palette commands and name their workspace element. Interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ShortPoint.h"
#include "ShortRect.h"
#include "tbx_basics.h"
#include "tbx_menu.h"
#include "TbxEventRecord.h"

class NativePicture;
struct TbxCGrafPort;
namespace Vantyr::Brisal::Commands {
class CCommand;
}

// The base of list items and selector cells: a picture (a SmallPixmap handle, which this base
// never frees: the classes that own it do) and a name.
class CListItem {
 public:
  CListItem() = default;
  // The name is copied.
  CListItem(TbxHandle picture, const unsigned char* item_name);
  virtual ~CListItem() = default;
  CListItem(const CListItem&) = delete;
  CListItem& operator=(const CListItem&) = delete;
  // The name the workspace gives the item; nothing here.
  virtual void ApplyWorkspaceName(const char*) {}
  TbxHandle icon = nullptr;
  PStr255 name = {};
};

// A cell's or an item's picture in the rectangle of the current port, centred: its natural size
// (scaling 0), doubled (1) or filling the rectangle (2), clipped to the rectangle.
void draw_cell_picture(TbxHandle picture, const ShortRect& rect, int16_t scaling);

// The display modes of the open list.
constexpr int16_t kDropDownListMode = 1;
constexpr int16_t kDropDownGridMode = 2;

class CDropDownListControl {
 public:
  // The cell of every selector.
  class CellInfo : public CListItem {
   public:
    CellInfo() = default;
    // Frees the icon, the picture and the native picture.
    ~CellInfo() override;
    // Nothing here; cells that keep a label of their own set it.
    virtual void SetLabel(const char* text);
    // A new plain cell (whatever the class of this one): name and label copied, icon and picture
    // duplicated (null when unset or when memory runs out), the native picture copied (an empty
    // picture when there is none).
    virtual CellInfo* Clone() const;
    TbxHandle picture = nullptr;  // the full-size picture (a SmallPixmap), may be null
    PStr255 label = {};           // empty: the name is shown
    NativePicture* native_picture = nullptr;
  };

  // The open list's model: its rows and columns of cells, its cell and view sizes, what is
  // selected in it and how far it is scrolled. Made when the list is first opened.
  struct OpenList {
    int32_t row_count = 0;
    int16_t columns = 1;
    ShortPoint cell_size{};  // v = height, h = width
    int16_t view_width = 0;
    int16_t view_height = 0;
    bool drawing = true;
    int32_t selected_row = -1;
    int32_t selected_column = -1;
    int32_t scrolled_rows = 0;
    int32_t scrolled_columns = 0;
    int16_t window_width = 0;
    int16_t window_height = 0;
  };

  // The layout of the open list the metrics give.
  struct Layout {
    int16_t cell_width = 0;
    int16_t cell_height = 0;
    int16_t columns = 1;
    int16_t rows = 0;
    ShortRect list_area{};
    ShortRect scroll_bar{};
    int32_t cell_count = 0;
    // The small menu button at the top right of the open list, and its size grip.
    ShortRect mode_button{};
    ShortRect grow_box{};
  };

  // The layout a selector keeps from one run to the next ('DDSS' of its settings id in the
  // settings file, in the processor's byte order): the mode (1 to 3) and the list's view.
  struct StoredLayout {
    int32_t mode = 0;
    ShortRect view{};
  };

  // The eight list and grid metrics, in field order.
  struct Metrics {
    int16_t grid_cell_width = 35;
    int16_t grid_cell_height = 35;
    int16_t list_cell_width = 175;
    int16_t list_cell_height = 21;
    int16_t grid_columns = 5;
    int16_t grid_rows = 4;
    int16_t list_rows = 20;  // the number of rows of the open list
    int16_t list_columns = 1;
  };

  // rows: the open list's rows, 0 for the default.
  explicit CDropDownListControl(int16_t rows = 0);
  CDropDownListControl(const ShortRect& bounds, void* owner, TbxMenuHandle menu, int16_t rows);
  // Deletes every cell.
  virtual ~CDropDownListControl();
  CDropDownListControl(const CDropDownListControl&) = delete;
  CDropDownListControl& operator=(const CDropDownListControl&) = delete;

  virtual void Draw(bool flag);
  // Remembers where the control lies on the screen and, for an event, opens the list there and
  // applies the cell the user picks.
  virtual void Click(ShortPoint top_left, ShortPoint bottom_right, const TbxEventRecord* event);
  // The selected cell and a frame around it, into the port's rectangle.
  virtual void DrawInPalette(TbxCGrafPort* port, const ShortRect& rect, const ShortRect& clip, bool in_palette);
  virtual void DrawInWindow(TbxCGrafPort* port, const ShortRect& rect, const ShortRect& clip);
  virtual void ApplySelection();
  // The cell's background and highlight, its icon at the left and, in list mode, its label to
  // the right, in the current drawing port.
  virtual void DrawCell(bool highlighted, const ShortRect& cell_rect, ShortPoint cell);
  virtual void DrawGridCell(bool highlighted, const ShortRect& cell_rect, ShortPoint cell);
  // The cell's picture becomes a copy of its icon.
  virtual void PrepareCellPicture(CellInfo* cell, int16_t width, int16_t height);
  virtual void FillList();
  // Lets the workspace order and hide the cells, recounts them and brings an out-of-range
  // selection back to 0.
  virtual void ApplyWorkspaceArrangement();
  virtual Vantyr::Brisal::Commands::CCommand* MakeCommand(int32_t index);
  virtual const std::string& WorkspaceKind();
  virtual void SetDefaultMetrics();
  virtual void ComputeLayout();
  // 0 means the current mode; the same mode changes nothing; before the list exists the mode is
  // only stored. Modes 1 and 2 lay the list out (when there are cells); other modes give 0.
  virtual int16_t SetDisplayMode(int16_t mode);
  // The key of the selector's workspace element; empty here.
  virtual std::string WorkspaceKey();

  // The stored layout of settings_id (none for id 1) applied; false when there is none.
  bool RestoreLayout();
  // A mode outside 1 to 3 changes nothing (false); 3 is laid out as the grid. The mode and view
  // are taken, the mode button, size grip, cell size and rows follow, and the layout is stored.
  bool ApplyLayout(const StoredLayout& record);
  void StoreLayout() const;

  // The first cell of that name (letter case counts), or -1.
  int32_t FindCellByName(const unsigned char* name) const;
  // Null past the count.
  CellInfo* GetCell(int32_t index) const;
  // The cell's thumbnail, or null.
  TbxHandle GetCellHandle(int32_t index) const;
  // The first cell of that name shows the label instead of its name; nothing when none has it.
  void SetCellLabelByName(const char* name, const char* label);

  // 1 when the index is below the cell count (it is then selected), else 0.
  int32_t SetSelection(int32_t index);
  // 1 when a cell of that name was found and selected (the first one).
  int32_t SelectCellByName(const unsigned char* name);
  // The first cell with that label (its label, or its name when it has none), or -1.
  int32_t FindCellByLabel(const unsigned char* label);
  // The cell's name; an empty string out of range.
  const unsigned char* GetCellName(int32_t index) const;
  // The label, else the name; null out of range.
  const unsigned char* GetCellLabel(int32_t index) const;
  // A new copy of the cell's native picture (an empty one when it has none); null out of range.
  NativePicture* GetCellPicture(int32_t index) const;
  // Deletes every cell and empties the vector.
  void DeleteCells();
  // Makes the open list's model (on the first open) with the current mode's layout.
  OpenList* EnsureOpenList();
  // The base's layout of list mode with given cell sizes, rows and columns.
  void LayOutList(int16_t cell_width, int16_t cell_height, int16_t rows, int16_t columns);

  std::vector<CellInfo*> cells;
  int32_t cell_count = 0;
  int32_t selected_index = -1;
  int16_t display_mode = kDropDownListMode;
  OpenList* open_list = nullptr;
  void* owner = nullptr;
  TbxMenuHandle popup_menu = nullptr;
  int16_t settings_id = 1;
  int32_t selector_kind = 0;
  int16_t open_rows = 20;
  Metrics metrics;
  Layout layout;
  ShortRect bounds{};
  ShortRect screen_rect{};
  // Where DrawCell draws while a drawing operation runs.
  TbxCGrafPort* draw_port = nullptr;
};

// The menu id of the pop-up that stands for an open list.
constexpr int16_t kOpenListMenuId = 30001;
