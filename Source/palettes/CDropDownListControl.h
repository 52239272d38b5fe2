// The owner-drawn drop-down list that every library selector is built on: a closed control that
// shows the selected cell, and the shared selector pop-up holding a Toolbox list of all cells, as
// picture-and-name rows or a grid of pictures, with a mode menu button, a size grip, hover help
// and drag-out onto custom palettes. The cells belong to the control. Subclasses override the
// virtual operations to fill the cells, act on a choice, make custom-palette commands and name
// their workspace element. Interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ShortPoint.h"
#include "ShortRect.h"
#include "palettes/CSelectorWindow.h"
#include "tbx_basics.h"
#include "tbx_list.h"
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

// The mode button of a selector's pop-up, in the port: a push button, pressed while its menu is
// shown, with a small right-pointing triangle (the menu opens beside it).
void draw_selector_mode_button(TbxCGrafPort* port, const ShortRect& button, bool pressed);

// The display modes of the open list; a stored 3 is laid out as the grid.
constexpr int16_t kDropDownListMode = 1;
constexpr int16_t kDropDownGridMode = 2;
// The list definition every drop-down list draws its cells through.
constexpr int16_t kDropDownListDefinition = 1011;

class CDropDownListControl : public CSelectorWindow {
 public:
  // The cell of every selector.
  class CellInfo : public CListItem {
   public:
    CellInfo() = default;
    // Frees the icon, the picture and the native picture.
    ~CellInfo() override;
    // The text shown for the cell in place of its name (a name the workspace gave).
    virtual void SetLabel(const char* text);
    // A new plain cell (whatever the class of this one): name and label copied, icon and picture
    // duplicated (null when unset or when memory runs out), the native picture copied (an empty
    // picture when there is none).
    virtual CellInfo* Clone() const;
    TbxHandle picture = nullptr;  // the scaled picture (a SmallPixmap), made on demand
    PStr255 label = {};           // empty: the name is shown
    NativePicture* native_picture = nullptr;
  };

  // The layout a selector keeps from one run to the next ('DDSS' of its layout id in the
  // settings file, in the processor's byte order): the mode (1 to 3) and the list's view.
  struct StoredLayout {
    int32_t mode = 0;
    ShortRect view{};
  };

  // The eight cell-size and row defaults, in field order.
  struct Metrics {
    int16_t grid_cell_width = 35;
    int16_t grid_cell_height = 35;
    int16_t list_cell_width = 175;
    int16_t list_cell_height = 21;
    int16_t grid_rows = 4;
    int16_t grid_columns = 5;
    int16_t list_rows = 20;
    int16_t list_columns = 1;
  };

  // rows: the open list's visible rows, 0 for the default.
  explicit CDropDownListControl(int16_t rows = 0);
  CDropDownListControl(const ShortRect& rect, TbxCGrafPort* port, TbxMenuHandle menu, int16_t rows);
  // The pop-up forgets the control; every cell is deleted.
  ~CDropDownListControl() override;
  CDropDownListControl(const CDropDownListControl&) = delete;
  CDropDownListControl& operator=(const CDropDownListControl&) = delete;

  // The pop-up's events, routed here while the control owns it.
  void Draw() override;
  void MouseDown(const TbxEventRecord* event) override;
  // Escape closes an open list with nothing chosen (1); other keys are not taken (0).
  int16_t KeyDown(const TbxEventRecord* event) override;
  // Hover help over the cells.
  void Idle(const TbxEventRecord* event) override;
  // Deactivated, the list is freed and the control closed.
  void Activate(const TbxEventRecord* event) override;

  virtual void DrawPopup(TbxWindowRecord* window);
  // The grow box resizes, the mode button shows the mode menu, a cell is dragged out or picked.
  virtual void MouseDownInPopup(const TbxEventRecord* event);
  // A click on the closed control, its corners in screen coordinates and the event's point local
  // to the palette port: a drag puts the selected cell on a custom palette, else the pop-up opens.
  virtual void Click(ShortPoint top_left, ShortPoint bottom_right, const TbxEventRecord* event);
  virtual void CreateList(TbxWindowRecord* window);
  // The closed control in the palette port at the closed rectangle.
  virtual void DrawClosed();
  // compact false: the closed control, recording the port and rectangle; compact true: the small
  // bevelled form with its corner mark, recording nothing.
  virtual void DrawInPort(TbxCGrafPort* port, const ShortRect& rect, bool compact);
  virtual void DrawInPalette(TbxCGrafPort* port, const ShortRect& rect);
  virtual void ApplySelection();
  // DrawCell with the thumbnail copied into port's pixels instead of the current port's.
  virtual void DrawCellInPort(bool selected, const ShortRect& cell_rect, ShortPoint cell, TbxCGrafPort* port);
  // One cell of the list (row v, column h), into the current port.
  virtual void DrawCell(bool selected, const ShortRect& cell_rect, ShortPoint cell);
  virtual void DrawCellPicture(const ShortRect& cell_rect, ShortPoint cell, TbxCGrafPort* port, int16_t scaling);
  // The cell's scaled picture becomes a copy of its thumbnail.
  virtual void MakeCellPicture(CellInfo* cell, int16_t width, int16_t height);
  virtual void LoadCells();
  // The cells again with the selection kept in range but not applied, for a list that only shows
  // the library (a catalogue) or whose owner reselects the current item itself. A list whose
  // LoadCells applies nothing reads its cells by it.
  virtual void ReadCells();
  // Lets the workspace order and hide the cells, recounts them and brings an out-of-range
  // selection back to 0.
  virtual void ApplyWorkspaceOrder();
  // The first cell of that name shows the label instead of its name; nothing when none has it.
  virtual void SetCellLabelByName(const char* name, const char* label);
  // The command a dragged-out cell becomes on a custom palette (-1: the selection); null here.
  virtual Vantyr::Brisal::Commands::CCommand* CreateCommand(int32_t index);
  // The key the workspace files the selector's arrangement under; empty here.
  virtual const std::string& GetWorkspaceKey();
  virtual void InitSizes();
  virtual void InitLayout();
  // 0 lays the current mode out again; the same mode changes nothing; without a list the mode is
  // only recorded. Modes 1 and 2 are laid out (with cells); other modes give 0.
  virtual int16_t SetMode(int16_t mode);
  // The library name of the selector's workspace element; empty here.
  virtual void GetWorkspaceName(std::string& out);

  // 1 when the index is below the cell count (it is then selected), else 0.
  int32_t SetSelection(int32_t index);
  // 1 when a cell of that name was found and selected (the first one).
  int32_t SelectCellByName(const unsigned char* name);
  // The first cell of that name (letter case counts), or -1.
  int32_t FindCellByName(const unsigned char* name) const;
  // The first cell with that label (its label, or its name when it has none), or -1.
  int32_t FindCellByLabel(const unsigned char* label);
  // Null past the count.
  CellInfo* GetCell(int32_t index) const;
  // The cell's name; an empty string out of range.
  const unsigned char* GetCellName(int32_t index) const;
  // The cell of that index drawn into the rectangle of port, highlighted or not, as the open list
  // draws it (the workspace's rows show a library item so); nothing past the last cell.
  void DrawIndexedCell(bool highlighted, const ShortRect& rect, int32_t index, TbxCGrafPort* port);
  // The cell's picture in the rectangle less 2 pixels each side, as it is (mode 0), doubled (1)
  // or filling it (2); nothing past the last cell or for a cell without a picture.
  void DrawCellPreview(const ShortRect& rect, int32_t index, TbxCGrafPort* port, uint32_t preview_mode);
  // The label, else the name; null out of range.
  const unsigned char* GetCellLabel(int32_t index) const;
  // The cell's thumbnail, or null.
  TbxHandle GetCellHandle(int32_t index) const;
  // A new copy of the cell's native picture (an empty one when it has none); null out of range.
  NativePicture* GetCellPicture(int32_t index) const;
  // The stored layout of the layout id (none for id 1) applied; false when there is none.
  bool RestoreLayout();
  // A mode outside 1 to 3 changes nothing (false); 3 is laid out as the grid. The mode and view
  // are taken, the mode button, size grip, cell size and bounds follow, and the layout is stored.
  bool ApplyLayout(const StoredLayout& record);
  // The pop-up below the closed rectangle (its corners in screen coordinates), or beside it.
  void OpenPopup(ShortPoint top_left, ShortPoint bottom_right);

  // The cell under a point local to the pop-up, or -1.
  int32_t CellAtPoint(ShortPoint point) const;
  // The help tag of the cell under the point, registered; null when no cell is there.
  TbxWindowRecord* ShowCellTooltip(ShortPoint point);
  void StoreLayout() const;
  // The mode button at the view's top right and the size grip at its bottom right.
  void PlaceModeButtonAndGrip();
  // The view no taller than the rows it holds (one row at least), within the height the layout
  // chose; the mode button and size grip follow.
  void FitViewToRows();
  // Deletes every cell and empties the vector.
  void DeleteCells();
  // The cell index of a list cell point.
  int32_t CellIndex(ShortPoint cell) const;
  // The cell (row, column) of an index in the current layout of rows and columns.
  ShortPoint CellPoint(int32_t index) const;

  TbxHandle list_definition = nullptr;
  TbxWindowRecord* popup_window = nullptr;
  ShortRect data_bounds{};  // right: the columns, bottom: the rows
  ShortRect view{};
  // The view's bottom as the layout or the size grip chose it: a list with fewer cells shows a
  // shorter view, and one with more cells gets the chosen height back.
  int16_t chosen_view_bottom = 0;
  ShortPoint cell_size{};  // v = height, h = width
  ShortRect grow_box{};
  ShortRect mode_button{};
  TbxListHandle list = nullptr;
  int32_t cell_count = 0;
  int32_t selected_index = 0;
  TbxMenuHandle popup_menu = nullptr;
  int16_t menu_offset = 0;
  int16_t display_mode = kDropDownListMode;
  ShortRect bounds{};  // the closed rectangle in the palette port
  TbxCGrafPort* palette_port = nullptr;
  bool open = false;
  bool disabled = false;
  Metrics metrics;
  int16_t settings_id = 1;  // the stored layout's id; 1: none
  int32_t selector_kind = 0;
  std::vector<CellInfo*> cells;
  int16_t label_margin = 0;

 protected:
  // Lays the open list out for a mode: cell size, view of visible rows by columns, mode button
  // and size grip, the list rebuilt with rows for every cell, the pop-up sized, the selection shown.
  void LayOutOpenList(int16_t mode, ShortPoint size, int16_t visible_rows, int16_t columns, int32_t rows);
  // The open pop-up's content in screen coordinates; how far its monitor reaches below it (the
  // grip grows it no further).
  ShortRect PopupScreenRect() const;
  int32_t PopupRoomBelow() const;

 private:
  void TrackResize();
  void TrackModeMenu(const TbxEventRecord* event);
  void DrawModeButton(bool pressed);
  void DrawSizeGrip();
  void DragCellOut(ShortPoint where, int32_t index);
  void ClosePopup();
  // Where DrawCell copies the thumbnail; null: the current port.
  TbxCGrafPort* draw_port_ = nullptr;
};
