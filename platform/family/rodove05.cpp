// RODOVE05: the icon-bar manager. The program creates one hidden window of
// the class "MgrZKV05" and drives it with messages; the manager keeps the
// icon sets (palette files and the icon table), makes the palette windows,
// draws the icons, and tells the program of clicks, hovering and moves
// through the notification callback handed over with message 1025.
#include <family/rodove05.h>
#include <win/dialogs.h>
#include <win/dos.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/resource.h>
#include <win/user.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "palfile.h"

namespace {

constexpr int kCellNormal = 24;
constexpr int kCellLarge = 32;
constexpr int kBorder = 4;       // around the icons inside a palette
constexpr int kSpacing = 2;      // between icons
// In pixels, measured by DropAt from the dock area's edges.
constexpr int kSnap = 32;        // a drop this near an edge of the dock area docks there
constexpr COLORREF kFace = RGB(192, 192, 192);
constexpr COLORREF kShadow = RGB(128, 128, 128);
constexpr COLORREF kLight = RGB(255, 255, 255);

// One icon of the manager's list. There is no destructor and a copy shares the bitmap handle, so
// code that copies or drops icons must see to it that one owner is left and that DropBitmaps runs
// before a list is cleared.
struct Icon {
  WORD id = 0;
  WORD flags = 0;
  WORD bitmapId = 0;
  std::string description;
  std::string file;      // custom icons: the .BMP file in the custom directory
  // SavePalette writes the icons that have this set; the ordinary palettes show the same ones.
  bool inSet = false;
  HBITMAP bitmap = 0;    // loaded on first need, owned
  // Keeps a failed load from being repeated at each paint; DropBitmaps clears it.
  bool bitmapTried = false;
};

struct Manager;

// One palette window. It holds no icons of its own, just places in the manager's list, so whatever
// reorders or replaces that list has to rebuild `shown` too.
struct Palette {
  Manager* mgr = nullptr;
  WORD id = 0;
  HWND window = 0;
  HWND parent = 0;
  // True when the parent is not the manager's owner. Such a palette gets its icons one by one
  // through kPalAddCurrent, and PlacePalette does not move it.
  bool editor = false;
  // Set by the customise dialog and by a new description, cleared by kMgrDropSet. Saving the file
  // does not clear it.
  bool changed = false;
  WORD position = kPosTop;
  // Kept while the palette is docked, so that it can float again where it was.
  int16_t floating[4] = {40, 40, 300, 60};   // x, y, width, height
  std::vector<size_t> shown;                  // indices into the manager's icons
  int hot = -1;                               // place in `shown` under the mouse
  int selected = -1;
  // While nonzero, clicks on icons are ignored, except in an editor; dragging still works.
  WORD busy = 0;
  bool dragging = false;
};

// The state behind one manager window. All its palettes share the one icon list, the one loaded
// palette file and the one current icon.
struct Manager {
  HWND window = 0;
  HWND owner = 0;
  MgrCallbacks cb{};
  bool haveCallbacks = false;
  HINSTANCE iconLib = 0;
  WORD set = 0;
  std::string customDir;     // DOS path
  std::string tablePath;     // DOS path
  std::vector<IconTableRecord> table;
  std::string palettePath;   // DOS path without the extension; empty: none loaded
  PaletteFile loaded;
  std::vector<Icon> icons;   // the set's icons in order, then the other custom icons
  // The icon that the icon messages ask about or change, as an index into `icons`, or -1.
  // Hovering, clicking, selecting and enumerating all move it.
  int current = -1;
  // Kept apart from `current`, so that a hover between two kMgrEnumNext messages does not upset
  // the enumeration.
  size_t enumAt = 0;
  bool descriptions = true;
  bool firstLoad = false;
  std::vector<std::unique_ptr<Palette>> palettes;
  WORD nextPaletteId = 1;
  // Callers get a pointer into this string, so a text is good until the next one is answered or
  // hovered over.
  std::string text;          // the far text last answered
  // True from kMgrNewIcon until the bitmap has been stored or the new icon is cancelled.
  bool newIcon = false;
  std::string newIconFile;
  // 0 means that the program has not been asked yet.
  int cellSize = 0;
};


// Filled at WM_CREATE and emptied at WM_NCDESTROY. A window that is not found here, or not among
// the palettes reached from here, gets default handling.
std::map<HWND, Manager*> g_managers;

// Null also while CreateWindow is still running and after the palette has left its manager's list,
// which is why PaletteProc must cope with null.
Palette* PaletteOfWindow(HWND h) {
  for (auto& [w, m] : g_managers)
    for (auto& p : m->palettes)
      if (p->window == h) return p.get();
  return nullptr;
}

// Asks or tells the program. Without a callback the answer is 0, so callers have to treat 0 as "no
// answer". With no palette, window and id are passed as 0.
DWORD Notify(Manager& m, Palette* p, WORD kind, void* p1, void* p2) {
  if (!m.haveCallbacks || m.cb.notify == nullptr) return 0;
  return m.cb.notify(m.owner, p != nullptr ? p->window : 0, p != nullptr ? p->id : 0, 0, kind, p1, p2);
}

// The icon size is the program's: asked once, and again after the icon
// library changed.
int CellSize(Manager& m) {
  // The answer 3 picks the 32-pixel cell; any other answer, 0 included, gives 24.
  if (m.cellSize == 0) m.cellSize = Notify(m, nullptr, kNoteIconSize, nullptr, nullptr) == 3 ? kCellLarge : kCellNormal;
  return m.cellSize;
}

// ------------------------------------------------------------------ files

std::string HostOf(const std::string& dos) { return dos.empty() ? std::string() : DosPathToHostString(dos.c_str()); }

// The backslash is added when it is lacking: "C:\ICONS" and "A.BMP" give "C:\ICONS\A.BMP", while
// "C:\" gives "C:\A.BMP". An empty directory leaves the bare name.
std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '\\' ? dir + name : dir + "\\" + name;
}

// The whole file read into a block of the caller's memory (its callbacks),
// then copied out; false when it is missing, too big, or the memory is not
// given as asked.
bool ReadThroughCallbacks(Manager& m, const std::string& dosPath, size_t max, std::string* out) {
  // All five memory callbacks are needed, so they are tested before anything is allocated.
  if (!m.haveCallbacks || m.cb.alloc == nullptr || m.cb.lock == nullptr || m.cb.unlock == nullptr ||
      m.cb.free == nullptr || m.cb.size == nullptr)
    return false;
  std::string host = HostOf(dosPath);
  struct stat st{};
  if (host.empty() || stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // An empty file counts as a failure. The limit is tested before the size is asked of the
  // caller's allocator.
  if (st.st_size <= 0 || static_cast<size_t>(st.st_size) > max) return false;
  size_t size = static_cast<size_t>(st.st_size);
  HGLOBAL block = m.cb.alloc(static_cast<DWORD>(size));
  if (block == 0) return false;
  bool ok = false;
  // A block smaller than asked would be overrun by the read; it goes straight to the free below.
  if (m.cb.size(block) >= size) {
    auto* p = static_cast<char*>(m.cb.lock(block));
    if (p != nullptr) {
      FILE* f = std::fopen(host.c_str(), "rb");
      if (f != nullptr) {
        ok = std::fread(p, 1, size, f) == size;
        std::fclose(f);
      }
      // Copied out before the unlock, as the pointer is good only while the block is locked. `out`
      // stays as it was when the read fell short.
      if (ok) out->assign(p, size);
      m.cb.unlock(block);
    }
  }
  m.cb.free(block);
  return ok;
}

// Writes beside the target under ".new" and renames at the end, so that a failed write leaves the
// old file whole. The leftover is removed on failure.
bool WriteFile(const std::string& dosPath, const std::string& bytes) {
  std::string host = HostOf(dosPath);
  if (host.empty()) return false;
  std::string tmp = host + ".new";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The close comes first in the expression, so it happens after a failed write too. Its result
  // counts because buffered bytes may reach the disk only then.
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), host.c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

// The first record with the id wins when there are several. The pointer is good until the table is
// replaced.
const IconTableRecord* TableEntry(const Manager& m, WORD id) {
  for (const IconTableRecord& r : m.table)
    if (r.id == id) return &r;
  return nullptr;
}

// Frees the bitmaps and lets BitmapOf try again. Needed before the icon list is cleared and before
// the picture source changes.
void DropBitmaps(Manager& m) {
  for (Icon& i : m.icons) {
    if (i.bitmap != 0) DeleteObject(i.bitmap);
    i.bitmap = 0;
    i.bitmapTried = false;
  }
}

// Loads the picture on first need: a custom icon from its file, any other from the icon library. 0
// means no picture, which PaintPalette shows as an empty raised cell. The handle stays the
// manager's.
HBITMAP BitmapOf(Manager& m, Icon& i) {
  if (i.bitmapTried) return i.bitmap;
  i.bitmapTried = true;
  if ((i.flags & kIconFlagCustom) != 0) {
    std::string host = HostOf(Join(m.customDir, i.file));
    FILE* f = host.empty() ? nullptr : std::fopen(host.c_str(), "rb");
    if (f != nullptr) {
      std::vector<uint8_t> bytes(1 << 20);
      size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
      // A buffer filled to the last byte may mean a longer file, so only files below 1 MiB are
      // taken.
      if (n > 0 && n < bytes.size()) i.bitmap = GdiLoadBmpFile(bytes.data(), n);
    }
  } else if (m.iconLib > 32) {
    i.bitmap = LoadBitmap(m.iconLib, MAKEINTRESOURCE(i.bitmapId));
  }
  return i.bitmap;
}

// A description id of 0 stands for the usual place, kIconDescriptionBase plus the icon's id.
// Without a library, or without such a string, the result is empty.
std::string LibraryDescription(Manager& m, WORD id, WORD descriptionId) {
  if (m.iconLib <= 32) return {};
  char buf[kPaletteMaxDescription + 1];
  int n = LoadString(m.iconLib, descriptionId != 0 ? descriptionId : static_cast<WORD>(kIconDescriptionBase + id), buf,
                     sizeof buf);
  return std::string(buf, n > 0 ? n : 0);
}

// Builds an icon from a palette file's entry. For library icons the icon table may name another
// bitmap and add the kIconFlagEditorSkip flag, so the table has to be loaded before the palette to
// take effect. A custom icon keeps what the file says.
Icon FromEntry(Manager& m, const PaletteEntry& e) {
  Icon i;
  i.id = e.id;
  i.flags = e.flags;
  i.file = e.file;
  i.bitmapId = e.id;
  i.description = e.description;
  i.inSet = true;
  if ((i.flags & kIconFlagCustom) == 0) {
    const IconTableRecord* r = TableEntry(m, e.id);
    if (r != nullptr) {
      if (r->bitmap != 0) i.bitmapId = r->bitmap;
      i.flags = static_cast<WORD>(i.flags | (r->flags & kIconFlagEditorSkip));
    }
    // An empty description is filled from the library, which is why SavePalette can leave out the
    // texts of library icons.
    if (i.description.empty()) i.description = LibraryDescription(m, e.id, r != nullptr ? r->description : 0);
  }
  return i;
}

// The custom icons of the custom directory that the set does not hold.
void AddOtherCustomIcons(Manager& m) {
  std::string host = HostOf(m.customDir);
  std::error_code ec;
  if (host.empty() || !std::filesystem::is_directory(host, ec)) return;
  std::vector<std::string> names;
  for (const auto& de : std::filesystem::directory_iterator(host, ec)) {
    std::string n = de.path().filename().string();
    std::string upper = n;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The name check also limits the length to 12, so files with longer names are passed over.
    // Names are kept in capitals.
    if (upper.size() > 4 && upper.compare(upper.size() - 4, 4, ".BMP") == 0 && PaletteFileNameValid(upper))
      names.push_back(upper);
  }
  // A directory is read in no fixed order; sorting gives the icons the same order at each load.
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) {
    // Compared without regard to case, so that an icon the set already holds does not appear
    // twice.
    bool known = std::any_of(m.icons.begin(), m.icons.end(), [&](const Icon& i) { return lstrcmpi(i.file.c_str(), n.c_str()) == 0; });
    if (known) continue;
    Icon i;
    i.flags = kIconFlagCustom;
    i.file = n;
    m.icons.push_back(i);
  }
}

// Makes the list anew from the loaded palette, the set's icons first and the other custom icons
// after them. All earlier indices are void then: the ordinary palettes get new lists, and the
// current icon goes back to the first.
void RebuildIcons(Manager& m) {
  DropBitmaps(m);
  m.icons.clear();
  for (const PaletteEntry& e : m.loaded.entries) m.icons.push_back(FromEntry(m, e));
  AddOtherCustomIcons(m);
  m.current = m.icons.empty() ? -1 : 0;
  for (auto& p : m.palettes)
    if (!p->editor) {
      p->shown.clear();
      for (size_t i = 0; i < m.icons.size(); ++i)
        if (m.icons[i].inSet) p->shown.push_back(i);
      p->hot = p->selected = -1;
    }
}

// Rebuilds the entries from the icon list, so the order of `icons` is the order in the file. The
// set number and the name stay as loaded. False when no palette path is known or the write fails.
bool SavePalette(Manager& m) {
  if (m.palettePath.empty()) return false;
  m.loaded.entries.clear();
  for (const Icon& i : m.icons)
    if (i.inSet) m.loaded.entries.push_back({i.id, static_cast<WORD>(i.flags & kIconFlagCustom),
                                             (i.flags & kIconFlagCustom) != 0 ? i.description : std::string(), i.file});
  return WriteFile(m.palettePath + RODOVE05_PALETTE_EXT, PaletteEncode(m.loaded));
}

// `path` comes without the extension. Nothing in the manager changes until the file has been read
// and decoded, so a failed load leaves the earlier palette in use.
bool LoadPalette(Manager& m, const std::string& path) {
  std::string bytes;
  PaletteFile f;
  if (!ReadThroughCallbacks(m, path + RODOVE05_PALETTE_EXT, kPaletteFileMax, &bytes)) return false;
  if (!PaletteDecode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &f)) return false;
  m.loaded = std::move(f);
  m.palettePath = path;
  RebuildIcons(m);
  return true;
}

// Lists the palette files in the directory of `path`, in capitals, without extension and sorted,
// which fixes the order kMgrNextPalette steps through. A path without a backslash names no
// directory and gives an empty list.
std::vector<std::string> PaletteFilesBeside(const std::string& path) {
  std::vector<std::string> out;
  size_t cut = path.find_last_of('\\');
  std::string dir = cut == std::string::npos ? std::string() : path.substr(0, cut);
  std::string host = HostOf(dir);
  std::error_code ec;
  if (host.empty()) return out;
  for (const auto& de : std::filesystem::directory_iterator(host, ec)) {
    std::string n = de.path().filename().string();
    std::string upper = n;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper.size() > 4 && upper.compare(upper.size() - 4, 4, RODOVE05_PALETTE_EXT) == 0)
      out.push_back(dir + "\\" + upper.substr(0, upper.size() - 4));
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string BaseName(const std::string& path) {
  size_t cut = path.find_last_of('\\');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// ------------------------------------------------------------------ palettes

bool Docked(const Palette& p) { return p.position >= kPosLeft && p.position <= kPosBottom; }

RECT DockArea(Palette& p) {
  RECT r{};
  GetClientRect(p.parent, &r);
  RECT asked = r;
  // The rectangle goes in filled with the client area, so a program that does not touch it accepts
  // the whole frame.
  Notify(*p.mgr, &p, kNoteDockArea, nullptr, &asked);
  // An area the program cannot mean (inverted, or beyond the frame) is
  // taken as the frame's client area.
  if (asked.right > asked.left && asked.bottom > asked.top && asked.left >= r.left && asked.top >= r.top &&
      asked.right <= r.right + 2 && asked.bottom <= r.bottom + 2)
    return asked;
  return r;
}

// One column at the sides; otherwise as many cells as fit. One spacing is added because n icons
// have n - 1 gaps: a width of 300 with cells of 24 gives (300 - 8 + 2) / 26 = 11. At least 1, so
// that callers can divide by it.
int Columns(const Palette& p, int cell, int width) {
  if (p.position == kPosLeft || p.position == kPosRight) return 1;
  int c = (width - 2 * kBorder + kSpacing) / (cell + kSpacing);
  return std::max(c, 1);
}

// Fills row by row. With 11 columns and cells of 24, place 12 is column 1 of row 1, so its left
// and top are 4 + 26 = 30 and its right and bottom 54. Painting and hit-testing both use it and so
// agree.
RECT IconRect(const Palette& p, size_t place, int cell) {
  RECT client;
  GetClientRect(p.window, &client);
  int cols = Columns(p, cell, client.right);
  int col = static_cast<int>(place) % cols, row = static_cast<int>(place) / cols;
  int x = kBorder + col * (cell + kSpacing), y = kBorder + row * (cell + kSpacing);
  return {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + cell), static_cast<int16_t>(y + cell)};
}

// The border and the gaps between icons give -1; pressing the button there starts a drag.
int IconAt(const Palette& p, int x, int y) {
  int cell = CellSize(*p.mgr);
  for (size_t i = 0; i < p.shown.size(); ++i) {
    RECT r = IconRect(p, i, cell);
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return static_cast<int>(i);
  }
  return -1;
}

// Puts the window where `position` and `floating` say. Call it after a change of either, of the
// cell size or of the number of icons shown. Editors are placed by kPalPlace and kPalPlaceEditor
// instead.
void PlacePalette(Palette& p) {
  if (p.editor || p.window == 0) return;
  int cell = CellSize(*p.mgr);
  // The thickness of a docked palette: 24 + 8 = 32 pixels, or 40 with large cells.
  int strip = cell + 2 * kBorder;
  if (Docked(p)) {
    RECT a = DockArea(p);
    int x = a.left, y = a.top, w = a.right - a.left, h = a.bottom - a.top;
    switch (p.position) {
      case kPosTop: h = strip; break;
      case kPosBottom: y = a.bottom - strip; h = strip; break;
      case kPosLeft: w = strip; break;
      case kPosRight: x = a.right - strip; w = strip; break;
      default: break;
    }
    // SetParent does not change the child and popup style bits, so they are switched by hand
    // before it, here and in the floating case.
    SetWindowLong(p.window, GWL_STYLE, static_cast<LONG>((GetWindowLong(p.window, GWL_STYLE) & ~(WS_POPUP | WS_CAPTION)) | WS_CHILD));
    SetParent(p.window, p.parent);
    MoveWindow(p.window, x, y, w, h, TRUE);
  } else {
    SetWindowLong(p.window, GWL_STYLE, static_cast<LONG>((GetWindowLong(p.window, GWL_STYLE) & ~WS_CHILD) | WS_POPUP | WS_CAPTION));
    SetParent(p.window, 0);
    // The width is the program's; the height grows to hold every row.
    int width = std::max<int>(p.floating[2], strip);
    RECT frame{0, 0, static_cast<int16_t>(width), 0};
    AdjustWindowRect(&frame, WS_POPUP | WS_CAPTION, FALSE);
    // AdjustWindowRect grows a rectangle from client to window size, so what it adds to `width` is
    // what the frame takes away. With a frame of 2 pixels in all, 300 becomes 302 and the client
    // width is 298.
    int clientWidth = width - (frame.right - frame.left - width);
    int cols = Columns(p, cell, clientWidth);
    // Rounded up, and at least one row for an empty palette: 30 icons in 11 columns need (30 + 10)
    // / 11 = 3 rows, and with cells of 24 a client height of 8 + 72 + 4 = 84.
    int rows = std::max<int>(1, (static_cast<int>(p.shown.size()) + cols - 1) / cols);
    RECT need{0, 0, static_cast<int16_t>(clientWidth),
              static_cast<int16_t>(2 * kBorder + rows * cell + (rows - 1) * kSpacing)};
    AdjustWindowRect(&need, WS_POPUP | WS_CAPTION, FALSE);
    int height = std::max<int>(p.floating[3], need.bottom - need.top);
    MoveWindow(p.window, p.floating[0], p.floating[1], width, height, TRUE);
  }
  InvalidateRect(p.window, nullptr, TRUE);
}

void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

// Draws left and top with one pen, right and bottom with the other; swapping them makes the frame
// look sunken. Each LineTo goes on from where the one before ended, so the order of the calls
// matters.
void Bevel(HDC dc, const RECT& r, bool raised) {
  HPEN dark = CreatePen(PS_SOLID, 1, kShadow);
  HPEN light = CreatePen(PS_SOLID, 1, kLight);
  HGDIOBJ old = SelectObject(dc, raised ? light : dark);
  Line(dc, r.left, r.bottom - 1, r.left, r.top);
  LineTo(dc, r.right - 1, r.top);
  SelectObject(dc, raised ? dark : light);
  LineTo(dc, r.right - 1, r.bottom - 1);
  LineTo(dc, r.left, r.bottom - 1);
  // The old pen goes back first, because a pen must not be deleted while it is selected.
  SelectObject(dc, old);
  DeleteObject(dark);
  DeleteObject(light);
}

void PaintPalette(Palette& p) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(p.window, &ps);
  RECT client;
  GetClientRect(p.window, &client);
  HBRUSH face = CreateSolidBrush(kFace);
  FillRect(dc, &client, face);
  DeleteObject(face);
  Bevel(dc, client, true);
  int cell = CellSize(*p.mgr);
  HDC mem = CreateCompatibleDC(dc);
  for (size_t place = 0; place < p.shown.size(); ++place) {
    size_t index = p.shown[place];
    // RebuildIcons leaves an editor's list alone, so a place may point past the end of a shorter
    // icon list; it stays blank.
    if (index >= p.mgr->icons.size()) continue;
    Icon& icon = p.mgr->icons[index];
    RECT r = IconRect(p, place, cell);
    HBITMAP b = BitmapOf(*p.mgr, icon);
    BITMAP bm{};
    if (b != 0 && mem != 0 && GetObject(b, sizeof bm, &bm) != 0) {
      HGDIOBJ old = SelectObject(mem, b);
      // Scaled to the cell, so a bitmap of another size fills it as well.
      StretchBlt(dc, r.left, r.top, cell, cell, mem, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
      SelectObject(mem, old);
    } else {
      Bevel(dc, r, true);
    }
    if (static_cast<int>(place) == p.selected) {
      // The sunken frame lies one pixel outside the cell, in the gap between icons, and covers no
      // part of the picture.
      RECT s{static_cast<int16_t>(r.left - 1), static_cast<int16_t>(r.top - 1), static_cast<int16_t>(r.right + 1),
             static_cast<int16_t>(r.bottom + 1)};
      Bevel(dc, s, false);
    }
  }
  if (mem != 0) DeleteDC(mem);
  EndPaint(p.window, &ps);
}

// Also makes the icon the manager's current one, so that the program's next questions are about
// it. A place out of range changes only the mark.
void SelectPlace(Palette& p, int place) {
  p.selected = place;
  if (place >= 0 && place < static_cast<int>(p.shown.size())) p.mgr->current = static_cast<int>(p.shown[place]);
  InvalidateRect(p.window, nullptr, FALSE);
}

// The drop point of a drag, in the parent's client area, decides the side.
void DropAt(Palette& p, POINT screen) {
  POINT pt = screen;
  ScreenToClient(p.parent, &pt);
  RECT a = DockArea(p);
  WORD pos = kPosFloating;
  if (pt.x >= a.left && pt.x < a.right && pt.y >= a.top && pt.y < a.bottom) {
    // The sides are tried in this order, so a corner docks at the top or bottom. Both tests take
    // 32 pixel rows: in an area from 0 to 400, y = 31 docks at the top and y = 368 at the bottom,
    // since 400 - 368 = 32. The middle, or a point outside the area, makes the palette float.
    if (pt.y - a.top < kSnap) pos = kPosTop;
    else if (a.bottom - pt.y <= kSnap) pos = kPosBottom;
    else if (pt.x - a.left < kSnap) pos = kPosLeft;
    else if (a.right - pt.x <= kSnap) pos = kPosRight;
  }
  if (pos == kPosFloating) {
    p.floating[0] = screen.x;
    p.floating[1] = screen.y;
  }
  p.position = pos;
  PlacePalette(p);
  // Sent after the window has moved, so that a program asking for the rectangle or position in
  // reply gets the new one.
  Notify(*p.mgr, &p, kNoteMoved, nullptr, nullptr);
}

LRESULT PaletteMessage(Palette& p, UINT m, WPARAM wp, LPARAM lp);
LRESULT RunCustomise(Palette& p);

LRESULT PaletteProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Palette* p = PaletteOfWindow(h);
  if (p == nullptr) return DefWindowProc(h, msg, wp, lp);
  Manager& m = *p->mgr;
  switch (msg) {
    case WM_PAINT:
      PaintPalette(*p);
      return 0;
    case WM_ERASEBKGND:
      // PaintPalette fills the whole client area; erasing before it would only flicker.
      return 1;
    case WM_MOUSEMOVE: {
      // The words are signed: with the mouse captured, a point left of or above the window comes
      // as a negative number.
      int x = static_cast<int16_t>(LOWORD(LPARAM32(lp))), y = static_cast<int16_t>(HIWORD(LPARAM32(lp)));
      if (p->dragging) return 0;
      int at = IconAt(*p, x, y);
      // The program hears of a change of icon, not of each movement.
      if (at == p->hot) return 0;
      p->hot = at;
      if (!m.descriptions || p->editor) return 0;
      if (at < 0) {
        Notify(m, p, kNoteHoverEnd, nullptr, nullptr);
        return 0;
      }
      m.current = static_cast<int>(p->shown[at]);
      // Copied into the manager, because the callback is handed a pointer to it and may change the
      // icon list.
      m.text = m.icons[m.current].description;
      Notify(m, p, kNoteHover, nullptr, m.text.empty() ? nullptr : const_cast<char*>(m.text.c_str()));
      return 0;
    }
    case WM_LBUTTONDOWN: {
      int x = static_cast<int16_t>(LOWORD(LPARAM32(lp))), y = static_cast<int16_t>(HIWORD(LPARAM32(lp)));
      int at = IconAt(*p, x, y);
      if (at < 0) {
        if (!p->editor) {
          p->dragging = true;
          SetCapture(h);
        }
        return 0;
      }
      if (p->busy != 0 && !p->editor) return 0;
      if (p->editor) {
        // Sent before the selection moves, while the current icon is still the earlier one;
        // kNoteEditorChosen follows with the new one.
        Notify(m, p, kNoteEditorSave, nullptr, nullptr);
        SelectPlace(*p, at);
        Notify(m, p, kNoteEditorChosen, nullptr, nullptr);
      } else {
        // Set before the notification, so that the program can ask for the clicked icon's id or
        // flags from inside its callback.
        m.current = static_cast<int>(p->shown[at]);
        Notify(m, p, kNoteClick, nullptr, nullptr);
        Notify(m, p, kNoteFocusBack, nullptr, nullptr);
      }
      return 0;
    }
    case WM_LBUTTONUP:
      if (p->dragging) {
        p->dragging = false;
        ReleaseCapture();
        POINT pt{static_cast<int16_t>(LOWORD(LPARAM32(lp))), static_cast<int16_t>(HIWORD(LPARAM32(lp)))};
        // The point is relative to the palette window, while DropAt expects screen coordinates.
        ClientToScreen(h, &pt);
        DropAt(*p, pt);
      }
      return 0;
    case WM_SETCURSOR: {
      // The program may take the cursor over; otherwise the arrow.
      WORD request[6] = {h, 32, LOWORD(LPARAM32(lp)), HIWORD(LPARAM32(lp)), 0, 1};
      Notify(m, p, kNoteCursor, request, nullptr);
      if (request[5] != 0) SetCursor(LoadCursor(0, IDC_ARROW));
      return 1;
    }
    case WM_CLOSE:
      // Closing only hides the palette. The default handling would destroy the window while the
      // manager still lists it.
      ShowWindow(h, SW_HIDE);
      Notify(m, p, kNoteState, nullptr, nullptr);
      return 0;
    default:
      if (msg >= kMgrCallbacks && msg <= kMgrDescriptionsState) return PaletteMessage(*p, msg, wp, lp);
      return DefWindowProc(h, msg, wp, lp);
  }
}

LRESULT ManagerMessage(Manager& m, Palette* sender, UINT msg, WPARAM wp, LPARAM lp);

// Handles the messages about one palette and passes the rest on to ManagerMessage, so a program
// can send the manager's messages to a palette window too.
LRESULT PaletteMessage(Palette& p, UINT msg, WPARAM wp, LPARAM lp) {
  Manager& m = *p.mgr;
  switch (msg) {
    case kPalShow:
      ShowWindow(p.window, SW_SHOWNA);
      UpdateWindow(p.window);
      return 1;
    case kPalPrepare:
      PlacePalette(p);
      return 1;
    case kPalHide:
      ShowWindow(p.window, SW_HIDE);
      return 1;
    case kPalPlaceEditor:
    case kPalPlace: {
      const RECT* r = reinterpret_cast<const RECT*>(lp);
      if (r == nullptr || r->right <= r->left || r->bottom <= r->top) return 0;
      MoveWindow(p.window, r->left, r->top, r->right - r->left, r->bottom - r->top, TRUE);
      return 1;
    }
    case kPalShowIcons:
      // Returns an ordinary palette to the set's icons and lays it out again. An editor keeps its
      // list and is just redrawn.
      if (!p.editor) {
        p.shown.clear();
        for (size_t i = 0; i < m.icons.size(); ++i)
          if (m.icons[i].inSet) p.shown.push_back(i);
        PlacePalette(p);
        if (Docked(p)) Notify(m, &p, kNoteMoved, nullptr, nullptr);
      }
      InvalidateRect(p.window, nullptr, TRUE);
      return 1;
    case kPalAddCurrent: {
      if (m.current < 0) return 0;
      // A place below 0 or past the end appends: with 3 icons, 1 inserts before the second, while
      // -1 and 7 both add at the end. Only this palette's list grows; the set does not.
      int16_t at = static_cast<int16_t>(LPARAM32(lp));
      size_t pos = at < 0 || static_cast<size_t>(at) > p.shown.size() ? p.shown.size() : static_cast<size_t>(at);
      p.shown.insert(p.shown.begin() + static_cast<std::ptrdiff_t>(pos), static_cast<size_t>(m.current));
      InvalidateRect(p.window, nullptr, TRUE);
      return 1;
    }
    case kPalEditorMode:
      p.editor = true;
      p.shown.clear();
      return 1;
    case kPalState:
      return IsWindowVisible(p.window) ? kPalStateVisible : 0;
    case kPalRect: {
      RECT* r = reinterpret_cast<RECT*>(lp);
      if (r == nullptr) return 0;
      GetWindowRect(p.window, r);
      // Docked palettes and editors answer in the parent's client coordinates, floating ones in
      // screen coordinates.
      if (Docked(p) || p.editor) {
        POINT a{r->left, r->top}, b{r->right, r->bottom};
        ScreenToClient(GetParent(p.window) != 0 ? GetParent(p.window) : p.parent, &a);
        ScreenToClient(GetParent(p.window) != 0 ? GetParent(p.window) : p.parent, &b);
        *r = {a.x, a.y, b.x, b.y};
      }
      return 1;
    }
    case kPalPosition:
      return p.position;
    case kPalDestroy: {
      // The handle is saved because the erase below deletes the palette that `p` refers to.
      // Messages sent by DestroyWindow then find no palette and get default handling.
      HWND w = p.window;
      auto& list = m.palettes;
      list.erase(std::remove_if(list.begin(), list.end(), [&](const std::unique_ptr<Palette>& q) { return q.get() == &p; }),
                 list.end());
      DestroyWindow(w);
      return 1;
    }
    case kPalChanged:
      return p.changed ? 1 : 0;
    case kPalRefresh:
      InvalidateRect(p.window, nullptr, TRUE);
      return 1;
    case kPalSelectByName: {
      const char* name = reinterpret_cast<const char*>(lp);
      if (name == nullptr) return 0;
      for (size_t i = 0; i < p.shown.size(); ++i) {
        const Icon& icon = m.icons[p.shown[i]];
        // Takes a full path in the custom directory or just the file name, without regard to case.
        // Library icons have no file and cannot be found this way.
        if (!icon.file.empty() && (lstrcmpi(Join(m.customDir, icon.file).c_str(), name) == 0 ||
                                   lstrcmpi(icon.file.c_str(), BaseName(name).c_str()) == 0)) {
          SelectPlace(p, static_cast<int>(i));
          return 1;
        }
      }
      return 0;
    }
    case kPalFloatingRect: {
      int16_t* r = reinterpret_cast<int16_t*>(lp);
      if (r == nullptr) return 0;
      // A floating window may have been moved or sized by the user, so its real rectangle is taken
      // first. A docked palette answers with the one last kept. The caller's buffer must hold four
      // 16-bit values.
      if (p.position == kPosFloating) {
        RECT w;
        GetWindowRect(p.window, &w);
        p.floating[0] = w.left;
        p.floating[1] = w.top;
        p.floating[2] = static_cast<int16_t>(w.right - w.left);
        p.floating[3] = static_cast<int16_t>(w.bottom - w.top);
      }
      std::memcpy(r, p.floating, sizeof p.floating);
      return 1;
    }
    case kPalBusy:
      p.busy = static_cast<WORD>(LPARAM32(lp));
      return 1;
    case kPalCustomise:
      return RunCustomise(p);
    default:
      return ManagerMessage(m, &p, msg, wp, lp);
  }
}

// ------------------------------------------------------------------ the customise dialog
//
// A modal window with the palette's icons and the others the manager knows:
// Add puts the chosen other icon at the end of the palette, Remove takes the
// chosen palette icon out, Up moves it one place forward, Edit asks the
// program for its icon editor; OK keeps the new palette (and writes its
// file), Cancel leaves it as it was.

constexpr int kIdInSet = kCustomiseInSet, kIdOthers = kCustomiseOthers, kIdAdd = kCustomiseAdd,
              kIdRemove = kCustomiseRemove, kIdUp = kCustomiseUp, kIdEdit = kCustomiseEdit;
constexpr const char* kCustomiseClass = "ZkvCustomise";

// Lives on RunCustomise's stack while the dialog is open. `inSet` is a working copy, so Cancel has
// nothing to undo.
struct Customise {
  Palette* palette = nullptr;
  HWND window = 0;
  std::vector<size_t> inSet;    // indices into the manager's icons, in palette order
  bool done = false;
  bool ok = false;
};

// Set while a customise dialog is open; RunCustomise refuses a second one then.
Customise* g_customise = nullptr;

std::string Label(const Icon& i) {
  if (!i.description.empty()) return i.description;
  if (!i.file.empty()) return i.file;
  return "Icon " + std::to_string(i.id);
}

// Fills both lists in index order. The rows of the first match `inSet` and those of the second
// match Others, which holds as long as the list boxes have no sorting style. It also clears the
// selection.
void FillLists(Customise& c) {
  Manager& m = *c.palette->mgr;
  HWND in = GetDlgItem(c.window, kIdInSet), others = GetDlgItem(c.window, kIdOthers);
  SendMessage(in, LB_RESETCONTENT, 0, 0);
  SendMessage(others, LB_RESETCONTENT, 0, 0);
  for (size_t i : c.inSet) SendMessage(in, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Label(m.icons[i]).c_str()));
  for (size_t i = 0; i < m.icons.size(); ++i)
    if (std::find(c.inSet.begin(), c.inSet.end(), i) == c.inSet.end())
      SendMessage(others, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Label(m.icons[i]).c_str()));
}

std::vector<size_t> Others(const Customise& c) {
  std::vector<size_t> out;
  for (size_t i = 0; i < c.palette->mgr->icons.size(); ++i)
    if (std::find(c.inSet.begin(), c.inSet.end(), i) == c.inSet.end()) out.push_back(i);
  return out;
}

LRESULT CustomiseProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Customise* c = g_customise;
  // While CreateWindow runs, `window` is still 0, so the creation messages take the default way.
  if (c == nullptr || c->window != h) return DefWindowProc(h, msg, wp, lp);
  Manager& m = *c->palette->mgr;
  switch (msg) {
    case WM_CTLCOLOR: {
      // The program is asked first; the low word of a nonzero answer is the brush.
      DWORD brush = Notify(m, c->palette, kNoteColours, reinterpret_cast<void*>(static_cast<uintptr_t>(HIWORD(LPARAM32(lp)))),
                           reinterpret_cast<void*>(static_cast<uintptr_t>(wp)));
      if (brush != 0) return static_cast<LRESULT>(LOWORD(brush));
      // The program leaves it to the dialog: texts and buttons on its face.
      WORD kind = HIWORD(LPARAM32(lp));
      if (kind == CTLCOLOR_STATIC || kind == CTLCOLOR_BTN || kind == CTLCOLOR_DLG) {
        SetBkMode(static_cast<HDC>(wp), TRANSPARENT);
        return static_cast<LRESULT>(GetStockObject(LTGRAY_BRUSH));
      }
      return DefWindowProc(h, msg, wp, lp);
    }
    case WM_CLOSE:
      c->done = true;
      return 0;
    case WM_COMMAND: {
      // With nothing chosen the list answers with a negative number, which the cases below test
      // for.
      int16_t inAt = static_cast<int16_t>(SendDlgItemMessage(h, kIdInSet, LB_GETCURSEL, 0, 0));
      int16_t otherAt = static_cast<int16_t>(SendDlgItemMessage(h, kIdOthers, LB_GETCURSEL, 0, 0));
      switch (wp) {
        case IDOK:
          c->ok = true;
          c->done = true;
          return 0;
        case IDCANCEL:
          c->done = true;
          return 0;
        case kIdAdd: {
          std::vector<size_t> others = Others(*c);
          // The limit is that of the palette file; PaletteEncode would leave out any icon beyond
          // it.
          if (otherAt < 0 || static_cast<size_t>(otherAt) >= others.size() || c->inSet.size() >= kPaletteMaxEntries)
            return 0;
          c->inSet.push_back(others[otherAt]);
          FillLists(*c);
          return 0;
        }
        case kIdRemove:
          if (inAt < 0 || static_cast<size_t>(inAt) >= c->inSet.size()) return 0;
          c->inSet.erase(c->inSet.begin() + inAt);
          FillLists(*c);
          return 0;
        case kIdUp:
          if (inAt <= 0 || static_cast<size_t>(inAt) >= c->inSet.size()) return 0;
          std::swap(c->inSet[inAt], c->inSet[inAt - 1]);
          FillLists(*c);
          // FillLists dropped the selection. Setting it on the moved icon lets the user press Up
          // again to move it further.
          SendDlgItemMessage(h, kIdInSet, LB_SETCURSEL, static_cast<WPARAM>(inAt - 1), 0);
          return 0;
        case kIdEdit: {
          std::string name;
          if (inAt >= 0 && static_cast<size_t>(inAt) < c->inSet.size()) {
            const Icon& icon = m.icons[c->inSet[inAt]];
            // The current icon is set too, so that the program can ask about a library icon, for
            // which no file name is passed.
            m.current = static_cast<int>(c->inSet[inAt]);
            if (!icon.file.empty()) name = Join(m.customDir, icon.file);
          }
          Notify(m, c->palette, kNoteEditor, name.empty() ? nullptr : const_cast<char*>(name.c_str()), nullptr);
          // The program may have changed a description or added an icon in the meantime, and the
          // lists have to show it.
          FillLists(*c);
          return 0;
        }
        default:
          return 0;
      }
    }
    default:
      return DefWindowProc(h, msg, wp, lp);
  }
}

// Runs the dialog in its own message loop and returns when it is closed: 1 when the palette was
// changed, 0 on Cancel, on OK without a change, or when the dialog cannot be opened. The change
// goes to all ordinary palettes of the manager, not just to the one that asked.
LRESULT RunCustomise(Palette& p) {
  Manager& m = *p.mgr;
  if (g_customise != nullptr || p.editor) return 0;
  static bool registered = false;
  if (!registered) {
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = &CustomiseProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    wc.lpszClassName = kCustomiseClass;
    registered = RegisterClass(&wc) != 0;
    if (!registered) return 0;
  }
  Customise c;
  c.palette = &p;
  for (size_t i : p.shown) c.inSet.push_back(i);
  RECT o{};
  GetWindowRect(m.owner, &o);
  int w = 364, h = 248;
  int x = o.left + std::max(0, (o.right - o.left - w) / 2), y = o.top + std::max(0, (o.bottom - o.top - h) / 3);
  g_customise = &c;
  c.window = CreateWindow(kCustomiseClass, "Customize Palette", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_BORDER, x, y, w,
                          h, m.owner, 0, 0, nullptr);
  if (c.window == 0) {
    g_customise = nullptr;
    return 0;
  }
  struct Control {
    const char* cls;
    const char* text;
    DWORD style;
    int x, y, w, h, id;
  } controls[] = {
      {"static", "Palette icons:", 0, 8, 6, 160, 14, -1},
      {"static", "Other icons:", 0, 190, 6, 160, 14, -1},
      {"listbox", "", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 8, 22, 160, 130, kIdInSet},
      {"listbox", "", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 190, 22, 160, 130, kIdOthers},
      {"button", "&Up", BS_PUSHBUTTON | WS_TABSTOP, 8, 158, 50, 22, kIdUp},
      {"button", "&Remove", BS_PUSHBUTTON | WS_TABSTOP, 62, 158, 60, 22, kIdRemove},
      {"button", "&Edit...", BS_PUSHBUTTON | WS_TABSTOP, 126, 158, 50, 22, kIdEdit},
      {"button", "&Add", BS_PUSHBUTTON | WS_TABSTOP, 190, 158, 60, 22, kIdAdd},
      {"button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 190, 184, 76, 22, IDOK},
      {"button", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 274, 184, 76, 22, IDCANCEL},
  };
  for (const Control& k : controls)
    CreateWindow(k.cls, k.text, WS_CHILD | WS_VISIBLE | k.style, k.x, k.y, k.w, k.h, c.window,
                 static_cast<HMENU>(static_cast<WORD>(k.id)), 0, nullptr);
  FillLists(c);
  // An owner that was already disabled is left so afterwards.
  bool ownerWasEnabled = m.owner != 0 && IsWindowEnabled(m.owner);
  if (ownerWasEnabled) EnableWindow(m.owner, FALSE);
  ShowWindow(c.window, SW_SHOW);
  UpdateWindow(c.window);
  MSG msg;
  // GetMessage answers 0 for WM_QUIT, which ends the loop with `ok` unset, just as Cancel does.
  while (!c.done && GetMessage(&msg, 0, 0, 0)) {
    bool input = (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) ||
                 (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST);
    bool ours = msg.hwnd == c.window || IsChild(c.window, msg.hwnd);
    if (input && !ours) {
      // Input for other windows goes by the program's modal filter.
      DWORD answer = Notify(m, &p, kNoteFilter, reinterpret_cast<void*>(static_cast<intptr_t>(HTCLIENT)), &msg);
      // The answer -2 means that the message is dropped; with any other it goes on to its window.
      if (static_cast<int32_t>(answer) == -2) continue;
    }
    // The loop does no dialog keyboard handling, so Escape is looked for here.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE && ours) {
      c.done = true;
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  // Enabled before the dialog goes, because Windows passes the activation on as the window is
  // destroyed and would skip a disabled owner.
  if (ownerWasEnabled) EnableWindow(m.owner, TRUE);
  DestroyWindow(c.window);
  g_customise = nullptr;
  if (!c.ok || c.inSet == p.shown) return 0;
  // The icon list itself is put into the new order, because SavePalette writes in list order. From
  // icons A B C D, a choice of C and A gives C A B D, with the first two in the set. Icons taken
  // out stay in the list and are offered under the others.
  for (Icon& i : m.icons) i.inSet = false;
  std::vector<Icon> reordered;
  for (size_t i : c.inSet) {
    reordered.push_back(m.icons[i]);
    reordered.back().inSet = true;
    m.icons[i].bitmap = 0;   // moved with the copy
  }
  // Appends the icons not chosen, in their old order. Membership is tested by address, as two
  // icons may have the same id.
  for (Icon& i : m.icons)
    if (std::find_if(c.inSet.begin(), c.inSet.end(), [&](size_t k) { return &m.icons[k] == &i; }) == c.inSet.end())
      reordered.push_back(i);
  m.icons = std::move(reordered);
  // The indices have new meanings now, so the current icon, the hot and selected places and all
  // `shown` lists start afresh.
  m.current = m.icons.empty() ? -1 : 0;
  for (auto& q : m.palettes)
    if (!q->editor) {
      q->shown.clear();
      for (size_t i = 0; i < m.icons.size(); ++i)
        if (m.icons[i].inSet) q->shown.push_back(i);
      q->changed = true;
      q->hot = q->selected = -1;
      InvalidateRect(q->window, nullptr, TRUE);
    } else {
      q->shown.clear();
    }
  SavePalette(m);
  return 1;
}

bool RegisterPaletteClass() {
  static bool done = false;
  if (done) return true;
  WNDCLASS wc{};
  wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
  wc.lpfnWndProc = &PaletteProc;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.lpszClassName = RODOVE05_PALETTE_CLASS;
  done = RegisterClass(&wc) != 0;
  return done;
}

// Makes a palette window and adds it to the manager. A parent other than the manager's owner makes
// it an editor, which is neither asked for a position nor filled with the set's icons. Null when
// the parent is no window or something cannot be created.
Palette* CreatePalette(Manager& m, HWND parent) {
  // Ids run from 1 to 65535. After that the counter wraps to 0 and no more palettes are made, so
  // that no id is given twice.
  if (!IsWindow(parent) || !RegisterPaletteClass() || m.nextPaletteId == 0) return nullptr;
  auto p = std::make_unique<Palette>();
  p->mgr = &m;
  p->id = m.nextPaletteId++;
  p->parent = parent;
  p->editor = parent != m.owner;
  if (!p->editor) {
    DWORD pos = Notify(m, nullptr, kNotePosition, nullptr, nullptr);
    // An answer out of range leads to a second question, with the top preset as the default for
    // the program to change.
    if (pos < kPosLeft || pos > kPosNone) {
      WORD def = kPosTop;
      Notify(m, nullptr, kNoteDefault, &def, nullptr);
      pos = def;
    }
    p->position = pos == kPosNone ? static_cast<WORD>(kPosTop) : static_cast<WORD>(pos);
    // Goes in with the built-in rectangle; an answer without width or height is ignored.
    int16_t fl[4] = {p->floating[0], p->floating[1], p->floating[2], p->floating[3]};
    Notify(m, nullptr, kNoteFloatingRect, fl, nullptr);
    if (fl[2] > 0 && fl[3] > 0) std::memcpy(p->floating, fl, sizeof fl);
  }
  DWORD style = p->editor || Docked(*p) ? (WS_CHILD | WS_CLIPSIBLINGS) : (WS_POPUP | WS_CAPTION);
  p->window = CreateWindow(RODOVE05_PALETTE_CLASS, "", style, 0, 0, 10, 10, parent, 0, 0, nullptr);
  if (p->window == 0) return nullptr;
  for (size_t i = 0; i < m.icons.size(); ++i)
    if (m.icons[i].inSet && !p->editor) p->shown.push_back(i);
  Palette* raw = p.get();
  m.palettes.push_back(std::move(p));
  // Done once the palette is in the list, so that PaletteProc finds it for the messages that
  // moving the window causes.
  PlacePalette(*raw);
  return raw;
}

// ------------------------------------------------------------------ the manager

// A packed bitmap the caller hands over: only a plain header, a size the
// manager can keep, and bits that are all there.
size_t PackedDibSize(const void* dib) {
  if (dib == nullptr) return 0;
  BITMAPINFOHEADER h;
  std::memcpy(&h, dib, sizeof h);
  if (h.biSize != 40 || h.biPlanes != 1 || h.biCompression != 0) return 0;
  // The lower limit also refuses negative heights, which mark bitmaps stored from the top down.
  // The upper one keeps the sums below small.
  if (h.biWidth < 1 || h.biWidth > 256 || h.biHeight < 1 || h.biHeight > 256) return 0;
  int bits = h.biBitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return 0;
  size_t colours = bits <= 8 ? (h.biClrUsed != 0 && h.biClrUsed < (1u << bits) ? h.biClrUsed : (1u << bits)) : 0;
  // Rows are padded to 4 bytes: 33 pixels at 1 bit take 8 bytes.
  size_t row = (static_cast<size_t>(h.biWidth) * bits + 31) / 32 * 4;
  return 40 + colours * 4 + row * static_cast<size_t>(h.biHeight);
}

// Makes the bitmap, writes its file and only then replaces the icon's old picture, so a failure
// leaves the icon as it was. An icon without a file name is refused.
bool StoreCustomBitmap(Manager& m, Icon& icon, const void* dib) {
  size_t size = PackedDibSize(dib);
  if (size == 0 || icon.file.empty()) return false;
  HBITMAP b = GdiBitmapFromPackedDIB(dib, size);
  if (b == 0) return false;
  BITMAPINFOHEADER h;
  std::memcpy(&h, dib, sizeof h);
  // The first call, without a buffer, gives the size needed; the second writes, and must fill
  // exactly that much.
  size_t need = GdiWriteBmpFile(b, h.biBitCount, nullptr, 0);
  std::string bytes(need, '\0');
  bool ok = need != 0 && GdiWriteBmpFile(b, h.biBitCount, bytes.data(), need) == need &&
            WriteFile(Join(m.customDir, icon.file), bytes);
  if (!ok) {
    DeleteObject(b);
    return false;
  }
  if (icon.bitmap != 0) DeleteObject(icon.bitmap);
  icon.bitmap = b;
  // Marked as loaded, so that BitmapOf uses this handle and does not read the file again.
  icon.bitmapTried = true;
  return true;
}

// Keeps the text in the manager, so that the pointer answered outlives this call. The next text
// answered replaces it.
LRESULT Text(Manager& m, const std::string& s) {
  m.text = s;
  return reinterpret_cast<LRESULT>(m.text.c_str());
}

// Reads at most `max` bytes of the caller's text, so a longer one is cut. Null gives an empty
// string.
std::string ArgText(LPARAM lp, size_t max) {
  const char* s = reinterpret_cast<const char*>(lp);
  return s == nullptr ? std::string() : std::string(s, strnlen(s, max));
}

// Answers a message about the manager or its current icon, with 0 for a refusal or for nothing
// found. `cur` points into `icons`; a case that replaces or grows that list must not use it
// afterwards.
LRESULT ManagerMessage(Manager& m, Palette* sender, UINT msg, WPARAM wp, LPARAM lp) {
  Icon* cur = m.current >= 0 && m.current < static_cast<int>(m.icons.size()) ? &m.icons[m.current] : nullptr;
  switch (msg) {
    case kMgrCallbacks: {
      const MgrCallbacks* cb = reinterpret_cast<const MgrCallbacks*>(lp);
      if (cb == nullptr) return 0;
      m.cb = *cb;
      m.haveCallbacks = true;
      return 1;
    }
    case kMgrLoadIconLibrary: {
      std::string path = ArgText(lp, 260);
      HINSTANCE lib = path.empty() ? 0 : LoadLibrary(path.c_str());
      // Values up to 32 are LoadLibrary's error codes. The new library is loaded before the old
      // one is let go, so a failure changes nothing.
      if (lib <= 32) return 0;
      DropBitmaps(m);
      if (m.iconLib > 32) FreeLibrary(m.iconLib);
      m.iconLib = lib;
      // Makes CellSize ask the program again, as the new library may hold icons of another size.
      m.cellSize = 0;
      m.set = wp;
      for (Icon& i : m.icons)
        if ((i.flags & kIconFlagCustom) == 0 && i.description.empty())
          i.description = LibraryDescription(m, i.id, TableEntry(m, i.id) ? TableEntry(m, i.id)->description : 0);
      for (auto& p : m.palettes) InvalidateRect(p->window, nullptr, TRUE);
      return 1;
    }
    case kMgrRelayout:
      for (auto& p : m.palettes)
        if (!p->editor) {
          PlacePalette(*p);
          if (IsWindowVisible(p->window)) Notify(m, p.get(), kNoteMoved, nullptr, nullptr);
        }
      return 1;
    case kMgrCustomDirForSet:
    case kMgrCustomDir: {
      const char* dir = reinterpret_cast<const char*>(lp);
      if (dir == nullptr) return 0;
      // Custom icons found there enter the list at the next palette load, not here.
      m.customDir = ArgText(lp, 128);
      return 1;
    }
    case kMgrLoadPalette:
      return LoadPalette(m, ArgText(lp, 128)) ? 1 : 0;
    case kMgrIconFlags:
      return cur != nullptr ? cur->flags : 0;
    case kMgrIconId:
      return cur != nullptr ? cur->id : 0;
    case kMgrSelectId:
      // With 0 nothing is selected: the answer tells whether the current icon is a custom one.
      if (wp == 0) return cur != nullptr && (cur->flags & kIconFlagCustom) != 0 ? 1 : 0;
      for (size_t i = 0; i < m.icons.size(); ++i)
        if (m.icons[i].id == wp && (m.icons[i].flags & kIconFlagCustom) == 0) {
          m.current = static_cast<int>(i);
          return 1;
        }
      return 0;
    case kMgrSelectBitmapName: {
      std::string name = BaseName(ArgText(lp, 128));
      for (size_t i = 0; i < m.icons.size(); ++i)
        if (!m.icons[i].file.empty() && lstrcmpi(m.icons[i].file.c_str(), name.c_str()) == 0) {
          m.current = static_cast<int>(i);
          return 1;
        }
      return 0;
    }
    case kMgrDropSet:
      // Saved before the icons are cleared, since SavePalette builds the file from them. The
      // palette path is kept, so kMgrNextPalette can still look in its directory.
      for (auto& p : m.palettes)
        if (p->changed) SavePalette(m);
      DropBitmaps(m);
      m.icons.clear();
      m.loaded = PaletteFile{};
      m.current = -1;
      for (auto& p : m.palettes) {
        p->shown.clear();
        p->changed = false;
        InvalidateRect(p->window, nullptr, TRUE);
      }
      return 1;
    case kMgrNextPalette: {
      std::vector<std::string> files = PaletteFilesBeside(m.palettePath);
      if (files.empty()) return 0;
      auto at = std::find_if(files.begin(), files.end(), [&](const std::string& f) { return lstrcmpi(f.c_str(), m.palettePath.c_str()) == 0; });
      if (at != files.end() && at + 1 == files.end()) {
        // Start over: the next request takes the first file.
        m.palettePath = files.front().substr(0, files.front().find_last_of('\\') + 1);
        return 0;
      }
      // Files that cannot be loaded are passed over.
      for (auto it = at == files.end() ? files.begin() : at + 1; it != files.end(); ++it)
        if (LoadPalette(m, *it)) return 1;
      return 0;
    }
    case kMgrPaletteName:
      return Text(m, !m.loaded.name.empty() ? m.loaded.name : BaseName(m.palettePath));
    case kMgrSwitchPalette: {
      std::string name = ArgText(lp, 64);
      // Only a bare name is taken, and it must match a palette file beside the present one, so
      // this message cannot lead to another directory.
      if (name.empty() || name.find_first_of("\\/:*?") != std::string::npos) return 0;
      for (const std::string& f : PaletteFilesBeside(m.palettePath))
        if (lstrcmpi(BaseName(f).c_str(), name.c_str()) == 0) return LoadPalette(m, f) ? 1 : 0;
      return 0;
    }
    case kMgrEnumFirst:
      m.enumAt = 0;
      if (m.icons.empty()) return 0;
      m.current = 0;
      return 1;
    case kMgrEnumNext:
      // Goes through all icons, including those outside the set. At the end the current icon stays
      // the last one.
      if (m.enumAt + 1 >= m.icons.size()) return 0;
      m.current = static_cast<int>(++m.enumAt);
      return 1;
    case kMgrCreatePalette: {
      Palette* p = CreatePalette(m, static_cast<HWND>(LPARAM32(lp)));
      // The id is in the low word, the window in the high word.
      return p != nullptr ? static_cast<LRESULT>(MAKELONG(p->id, p->window)) : 0;
    }
    case kMgrDescription:
    case kMgrDescription2:
      return Text(m, cur != nullptr ? cur->description : std::string());
    case kMgrBitmapName:
      return Text(m, cur != nullptr && !cur->file.empty() ? Join(m.customDir, cur->file) : std::string());
    case kMgrMacroWritten:
      return 1;
    case kMgrSetDescription: {
      if (cur == nullptr) return 0;
      std::string d = ArgText(lp, kPaletteMaxDescription);
      // PaletteDecode refuses bytes below 32, so a control character left in a custom icon's text
      // would make the saved file unreadable.
      for (char& c : d)
        if (static_cast<unsigned char>(c) < 32) c = ' ';
      cur->description = d;
      // An icon outside the set is not in the file, so its text lasts just until the list is
      // rebuilt.
      if (cur->inSet) {
        for (auto& p : m.palettes) p->changed = true;
        SavePalette(m);
      }
      return 1;
    }
    case kMgrIconTable: {
      // A missing or invalid table is no error here: the table is emptied and the icons go by
      // their own ids.
      m.tablePath = ArgText(lp, 128);
      std::string bytes;
      std::vector<IconTableRecord> t;
      if (ReadThroughCallbacks(m, m.tablePath, kIconTableFileMax, &bytes) &&
          IconTableDecode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &t))
        m.table = std::move(t);
      else
        m.table.clear();
      return 1;
    }
    case kMgrSetBitmap: {
      const void* dib = reinterpret_cast<const void*>(lp);
      // A new icon takes three messages: kMgrNewIcon, kMgrNameNewIcon with the file name, then
      // this one. It enters the list once its file has been written, outside the set. After a
      // failure `newIcon` stays set, so the bitmap can be sent again.
      if (m.newIcon) {
        Icon icon;
        icon.flags = kIconFlagCustom;
        icon.file = m.newIconFile;
        if (!StoreCustomBitmap(m, icon, dib)) return 0;
        m.newIcon = false;
        m.icons.push_back(icon);
        m.current = static_cast<int>(m.icons.size() - 1);
        return 1;
      }
      if (cur == nullptr || (cur->flags & kIconFlagCustom) == 0) return 0;
      if (!StoreCustomBitmap(m, *cur, dib)) return 0;
      for (auto& p : m.palettes) InvalidateRect(p->window, nullptr, TRUE);
      return 1;
    }
    case kMgrGetBitmap:
      // The handle remains the manager's; the caller must not delete it.
      return cur != nullptr ? BitmapOf(m, *cur) : 0;
    case kMgrNewIcon:
      m.newIcon = true;
      m.newIconFile.clear();
      return 1;
    case kMgrNameNewIcon: {
      if (!m.newIcon || wp != 1) return 0;
      std::string name = BaseName(ArgText(lp, 128));
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      // At least one character before the extension: "A.BMP" is the shortest name taken.
      if (!PaletteFileNameValid(name) || name.size() < 5 || name.compare(name.size() - 4, 4, ".BMP") != 0) return 0;
      // A name already in the list is refused, because storing the bitmap would overwrite that
      // icon's file.
      for (const Icon& i : m.icons)
        if (lstrcmpi(i.file.c_str(), name.c_str()) == 0) return 0;
      m.newIconFile = name;
      return 1;
    }
    case kMgrCancelNewIcon:
      m.newIcon = false;
      m.newIconFile.clear();
      return 1;
    case kMgrIconModule:
      return m.iconLib > 32 ? m.iconLib : 0;
    case kMgrCellSize: {
      WORD* out = reinterpret_cast<WORD*>(lp);
      if (out == nullptr) return 0;
      out[0] = out[1] = static_cast<WORD>(CellSize(m));
      return 1;
    }
    case kMgrFirstLoad:
      m.firstLoad = true;
      // A library that the program has already chosen is kept; otherwise the cell size decides
      // which of the two is loaded.
      if (m.iconLib <= 32) {
        HINSTANCE lib = LoadLibrary(CellSize(m) == kCellLarge ? "V5AVAVOV.DLL" : "Z5WICONV.DLL");
        if (lib > 32) m.iconLib = lib;
      }
      return 1;
    case kMgrPalettePath: {
      char* out = reinterpret_cast<char*>(lp);
      if (out == nullptr || m.palettePath.empty()) return 0;
      std::string full = m.palettePath + RODOVE05_PALETTE_EXT;
      // The caller's buffer is taken to hold 128 bytes, so with the NUL a path may have 127.
      if (full.size() >= 128) return 0;
      std::memcpy(out, full.c_str(), full.size() + 1);
      return 1;
    }
    case kMgrDescriptionsOn:
      m.descriptions = true;
      return 1;
    case kMgrDescriptionsOff:
      m.descriptions = false;
      return 1;
    case kMgrDescriptionsState:
      return m.descriptions ? 1 : 0;
    default:
      (void)sender;
      return 0;
  }
}

// Takes a manager that has already left g_managers, so messages from the palette windows being
// destroyed no longer reach it. The bitmaps are freed before the icon library.
void DestroyManager(Manager* m) {
  for (auto& p : m->palettes)
    if (p->window != 0 && IsWindow(p->window)) DestroyWindow(p->window);
  m->palettes.clear();
  DropBitmaps(*m);
  if (m->iconLib > 32) FreeLibrary(m->iconLib);
  delete m;
}

LRESULT ManagerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_CREATE) {
    auto* m = new Manager;
    m->window = h;
    const CREATESTRUCT* cs = reinterpret_cast<const CREATESTRUCT*>(lp);
    // The creator's parent window becomes the owner, the one passed to each notification.
    m->owner = cs != nullptr && cs->hwndParent != 0 ? cs->hwndParent : GetParent(h);
    g_managers[h] = m;
    return 0;
  }
  auto it = g_managers.find(h);
  if (it == g_managers.end()) return DefWindowProc(h, msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    Manager* m = it->second;
    // Erased before the manager is destroyed, so that no window procedure can find it half taken
    // down.
    g_managers.erase(it);
    DestroyManager(m);
    return DefWindowProc(h, msg, wp, lp);
  }
  if (msg >= kMgrCallbacks && msg <= kMgrDescriptionsState) {
    // Messages meant for a palette reach it also when sent to the manager.
    return ManagerMessage(*it->second, nullptr, msg, wp, lp);
  }
  return DefWindowProc(h, msg, wp, lp);
}

// The manager's class exists while the library is loaded.
struct ClassRegistration {
  ClassRegistration() {
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = &ManagerProc;
    wc.lpszClassName = RODOVE05_MANAGER_CLASS;
    RegisterClass(&wc);
  }
  ~ClassRegistration() {
    // The handles are collected first, because destroying a window makes ManagerProc erase its
    // entry from the map being walked. The classes go last, once their windows are gone.
    std::vector<HWND> left;
    for (auto& [h, m] : g_managers) left.push_back(h);
    for (HWND h : left) DestroyWindow(h);
    UnregisterClass(RODOVE05_MANAGER_CLASS, 0);
    UnregisterClass(RODOVE05_PALETTE_CLASS, 0);
  }
} g_registration;

}  // namespace
