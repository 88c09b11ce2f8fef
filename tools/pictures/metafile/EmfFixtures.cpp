// Enhanced metafile fixtures, recorded through libEMF's GDI calls. libEMF's
// reference device is 1024 x 768 pixels on 320 x 240 mm; the drawing
// coordinates below are in its pixels. libEMF has no pies, rounded rectangles,
// clipping or bitmap calls: libuemf writes those fixtures.

#include "Fixtures.h"

#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// libEMF's Windows headers define min and max as macros: they come after the
// standard headers, and the macros go.
#include <libEMF/emf.h>
#undef min
#undef max

namespace {

// 100 x 75 mm: 320 x 240 reference device pixels.
constexpr RECT kSmallFrame{0, 0, 10000, 7500};
// An A4 page.
constexpr RECT kPageFrame{0, 0, 21000, 29700};

void record(const std::string& path, const RECT& frame, const std::function<void(HDC)>& draw)
{
    HDC dc = CreateEnhMetaFileA(0, path.c_str(), &frame, "workbench fixture\0\0");
    draw(dc);
    DeleteEnhMetaFile(CloseEnhMetaFile(dc));
    std::printf("wrote %s\n", path.c_str());
}

// Selects a new object and deletes the one it replaces, unless that was a stock object.
void replace(HDC dc, HGDIOBJ object, bool deletePrevious = true)
{
    HGDIOBJ previous = SelectObject(dc, object);
    if (deletePrevious && previous)
        DeleteObject(previous);
}

void selectSolidBrush(HDC dc, COLORREF colour) { replace(dc, CreateSolidBrush(colour)); }

HFONT font(int height, int weight, bool italic, int escapement, const char* face)
{
    return CreateFontA(height, 0, escapement, escapement, weight, italic, FALSE, FALSE, ANSI_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
}

void shapes(HDC dc)
{
    SelectObject(dc, GetStockObject(NULL_PEN));
    selectSolidBrush(dc, RGB(255, 0, 0));
    Rectangle(dc, 20, 20, 100, 80);

    SelectObject(dc, GetStockObject(BLACK_PEN));
    selectSolidBrush(dc, RGB(0, 0, 255));
    Ellipse(dc, 120, 20, 200, 100);

    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(255, 255, 255));
    LOGBRUSH hatched{BS_HATCHED, RGB(0, 128, 0), HS_CROSS};
    replace(dc, CreateBrushIndirect(&hatched));
    Rectangle(dc, 20, 120, 100, 200);

    selectSolidBrush(dc, RGB(255, 0, 255));
    const std::array<POINT, 3> triangle{{{220, 120}, {300, 120}, {260, 200}}};
    Polygon(dc, triangle.data(), static_cast<INT>(triangle.size()));

    replace(dc, CreatePen(PS_SOLID, 6, RGB(0, 0, 0)), false);
    MoveToEx(dc, 120, 150, nullptr);
    LineTo(dc, 200, 150);

    replace(dc, CreatePen(PS_DASH, 1, RGB(0, 0, 255)));
    const std::array<POINT, 3> corner{{{120, 170}, {200, 170}, {200, 190}}};
    Polyline(dc, corner.data(), static_cast<INT>(corner.size()));

    replace(dc, CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
    Arc(dc, 220, 205, 300, 235, 300, 220, 220, 220);

    selectSolidBrush(dc, RGB(128, 128, 128));
    const std::array<POINT, 8> squares{
        {{10, 210}, {30, 210}, {30, 230}, {10, 230}, {40, 210}, {60, 210}, {60, 230}, {40, 230}}};
    const std::array<INT, 2> counts{4, 4};
    PolyPolygon(dc, squares.data(), counts.data(), static_cast<UINT>(counts.size()));

    // A triangle outlined in a path, then filled.
    BeginPath(dc);
    MoveToEx(dc, 220, 20, nullptr);
    LineTo(dc, 300, 20);
    LineTo(dc, 260, 100);
    CloseFigure(dc);
    EndPath(dc);
    selectSolidBrush(dc, RGB(255, 128, 0));
    FillPath(dc);
    selectSolidBrush(dc, RGB(255, 255, 255));
}

void text(HDC dc)
{
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    SetTextAlign(dc, TA_TOP | TA_LEFT);
    replace(dc, font(-30, FW_BOLD, false, 0, "Arial"), false);
    ExtTextOutA(dc, 20, 20, 0, nullptr, "Workbench", 9, nullptr);

    replace(dc, font(-20, FW_NORMAL, true, 0, "Times New Roman"));
    SetTextColor(dc, RGB(200, 0, 0));
    TextOutA(dc, 20, 80, "Times, italic, red", 18);

    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(255, 255, 0));
    SetTextColor(dc, RGB(0, 0, 128));
    replace(dc, font(-20, FW_NORMAL, false, 0, "Courier New"));
    TextOutA(dc, 20, 140, "Opaque", 6);

    SetBkMode(dc, TRANSPARENT);
    replace(dc, font(-20, FW_NORMAL, false, 900, "Arial"));
    TextOutA(dc, 280, 220, "Upward", 6);
}

void mapping(HDC dc)
{
    SelectObject(dc, GetStockObject(NULL_PEN));
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 100, 100, nullptr);
    SetViewportExtEx(dc, 200, 200, nullptr);
    selectSolidBrush(dc, RGB(255, 0, 0));
    Rectangle(dc, 10, 10, 50, 50);  // device pixels 20 to 100

    SetMapMode(dc, MM_LOMETRIC);
    selectSolidBrush(dc, RGB(0, 0, 255));
    Rectangle(dc, 400, -100, 600, -300);  // 40 to 60 mm across, 10 to 30 mm down
}

void savedState(HDC dc)
{
    replace(dc, CreatePen(PS_SOLID, 8, RGB(255, 0, 0)), false);
    SaveDC(dc);
    replace(dc, CreatePen(PS_SOLID, 8, RGB(0, 0, 255)), false);
    MoveToEx(dc, 20, 40, nullptr);
    LineTo(dc, 300, 40);
    RestoreDC(dc, -1);
    MoveToEx(dc, 20, 120, nullptr);
    LineTo(dc, 300, 120);
}

// A page as a textbook's figure would have it: a heading, body text, a table
// ruled with lines, a few shapes and a chart line over a ticked axis.
void page(HDC dc)
{
    SetBkMode(dc, TRANSPARENT);
    replace(dc, font(-28, FW_BOLD, false, 0, "Arial"), false);
    TextOutA(dc, 60, 40, "Video signal of one raster line", 31);
    replace(dc, font(-13, FW_NORMAL, false, 0, "Times New Roman"));
    for (int line = 0; line < 32; ++line) {
        const std::string body =
            "Line " + std::to_string(line + 1) + ": the beam sweeps the line, the signal follows the brightness.";
        TextOutA(dc, 60, 100 + 14 * line, body.c_str(), static_cast<INT>(body.size()));
    }
    replace(dc, CreatePen(PS_SOLID, 1, RGB(0, 0, 0)), false);
    for (int row = 0; row <= 10; ++row) {
        MoveToEx(dc, 60, 680 + 20 * row, nullptr);
        LineTo(dc, 610, 680 + 20 * row);
    }
    for (int column = 0; column <= 5; ++column) {
        MoveToEx(dc, 60 + 110 * column, 680, nullptr);
        LineTo(dc, 60 + 110 * column, 880);
    }
    for (int shape = 0; shape < 8; ++shape) {
        selectSolidBrush(dc, RGB(30 * shape, 120, 255 - 30 * shape));
        if (shape % 2 == 0)
            Rectangle(dc, 60 + 70 * shape, 900, 110 + 70 * shape, 940);
        else
            Ellipse(dc, 60 + 70 * shape, 900, 110 + 70 * shape, 940);
    }
    std::vector<POINT> chart;
    for (int x = 0; x < 100; ++x)
        chart.push_back(POINT{60 + 5 * x, 660 - (x * 37 % 50)});
    replace(dc, CreatePen(PS_SOLID, 2, RGB(0, 0, 200)));
    Polyline(dc, chart.data(), static_cast<INT>(chart.size()));
    replace(dc, CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
    for (int tick = 0; tick < 100; ++tick) {
        MoveToEx(dc, 60 + 5 * tick, 664, nullptr);
        LineTo(dc, 60 + 5 * tick, tick % 10 == 0 ? 674 : 669);
    }
}

}  // namespace

void writeEnhancedMetafileFixtures(const std::string& directory)
{
    record(directory + "/shapes.emf", kSmallFrame, shapes);
    record(directory + "/text.emf", kSmallFrame, text);
    record(directory + "/mapping.emf", kSmallFrame, mapping);
    record(directory + "/saved_state.emf", kSmallFrame, savedState);
    record(directory + "/page.emf", kPageFrame, page);
}
