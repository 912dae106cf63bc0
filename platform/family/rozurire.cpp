// ROZURIRE: the icon editor's colour palette control. A grid of colour
// swatches, columns by rows; a click with either button picks a colour and
// tells the dialog which button it was.
#include <family/rozurire.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/user.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// Each window has its own Palette record in g_palettes, which PaletteProc looks up and hands to
// the helpers. Columns and rows must be sent before the colours, because Copy works out how many
// entries to read from the grid stored at that moment. Painting and hit testing both take their
// rectangles from Swatch, so a click finds the cell drawn under it.
constexpr int kMaxColours = 256;

struct Palette {
  int columns = 0;
  int rows = 0;
  std::vector<COLORREF> colours;
  COLORREF first = 0;
  COLORREF last = 0;
};

// An entry appears with a window's first message, through operator[], and goes at WM_NCDESTROY.
std::map<HWND, Palette> g_palettes;

int RowsShown(const Palette& p) { return p.rows > 0 ? p.rows : 1; }

// Whole-pixel division leaves any remainder bare: 100 pixels over 8 columns gives cells of 12 and
// 4 pixels unused. With 8 columns, index 10 falls in column 2 of row 1, so its left edge is 24.
RECT Swatch(HWND h, const Palette& p, int i) {
  RECT c{};
  GetClientRect(h, &c);
  const int cols = std::max(p.columns, 1), rows = RowsShown(p);
  const int w = std::max<int>(c.right / cols, 1), hh = std::max<int>(c.bottom / rows, 1);
  const int x = (i % cols) * w, y = (i / cols) * hh;
  return {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + w),
          static_cast<int16_t>(y + hh)};
}

// The sender's array must hold columns times rows entries, up to 256; a 16 by 20 grid reads 256,
// not 320. Null empties the palette.
void Copy(Palette& p, LPARAM lp) {
  const auto* from = reinterpret_cast<const COLORREF*>(lp);
  p.colours.clear();
  if (from == nullptr) return;
  const int n = std::min(std::max(p.columns, 1) * RowsShown(p), kMaxColours);
  p.colours.assign(from, from + n);
}

void Paint(HWND h, Palette& p) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT c{};
  GetClientRect(h, &c);
  FillRect(dc, &c, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
  HPEN frame = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, frame);
  for (size_t i = 0; i < p.colours.size(); ++i) {
    RECT r = Swatch(h, p, static_cast<int>(i));
    HBRUSH b = CreateSolidBrush(p.colours[i]);
    HGDIOBJ oldBrush = SelectObject(dc, b);
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    // A brush must be out of the device context before it is deleted; the pen below follows the
    // same rule.
    SelectObject(dc, oldBrush);
    DeleteObject(b);
  }
  SelectObject(dc, oldPen);
  DeleteObject(frame);
  EndPaint(h, &ps);
}

LRESULT PaletteProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  // Handled ahead of the lookup below, which would create the erased entry again.
  if (m == WM_NCDESTROY) {
    g_palettes.erase(h);
    return DefWindowProc(h, m, wp, lp);
  }
  Palette& p = g_palettes[h];
  switch (m) {
    case WM_PAINT:
      Paint(h, p);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      const int x = static_cast<int16_t>(LOWORD(LPARAM32(lp))), y = static_cast<int16_t>(HIWORD(LPARAM32(lp)));
      for (size_t i = 0; i < p.colours.size(); ++i) {
        const RECT r = Swatch(h, p, static_cast<int>(i));
        // Right and bottom edges are exclusive, so a shared edge belongs to one cell only.
        if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) continue;
        // Stored before the parent is told, so its handler can already ask for kRozLastClicked.
        p.last = p.colours[i];
        const WORD button = m == WM_LBUTTONDOWN ? kRozClickLeft : kRozClickRight;
        SendMessage(GetParent(h), WM_COMMAND, static_cast<WPARAM>(GetWindowWord(h, GWW_ID)),
                    static_cast<LPARAM>(MAKELONG(h, button)));
        break;
      }
      return 0;
    }
    case kRozColumns:
      p.columns = std::clamp<int>(static_cast<int>(wp), 0, kMaxColours);
      return 1;
    case kRozRows:
      p.rows = std::clamp<int>(static_cast<int>(wp), 0, kMaxColours);
      return 1;
    case kRozColours:
    case kRozColoursAgain:
      Copy(p, lp);
      InvalidateRect(h, nullptr, TRUE);
      return 1;
    case kRozFirstColour:
      p.first = static_cast<COLORREF>(LPARAM32(lp));
      return 1;
    case kRozLastClicked:
      return static_cast<LRESULT>(p.last);
    case kRozLayout:
      InvalidateRect(h, nullptr, TRUE);
      return 1;
    case kRozShow:
      InvalidateRect(h, nullptr, TRUE);
      return 1;
    default:
      return DefWindowProc(h, m, wp, lp);
  }
}

DWORD RozVersion() { return 0x0100; }

// The class exists while the library is loaded.
struct ClassRegistration {
  ClassRegistration() {
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = &PaletteProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = ROZURIRE_PALETTE_CLASS;
    RegisterClass(&wc);
  }
  ~ClassRegistration() { UnregisterClass(ROZURIRE_PALETTE_CLASS, 0); }
} g_registration;

}  // namespace

WINLAYER_EXPORTS_BEGIN
  WINLAYER_EXPORT(kRozOrdVersion, RozVersion)
WINLAYER_EXPORTS_END
