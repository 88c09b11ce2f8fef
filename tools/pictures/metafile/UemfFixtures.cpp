// Fixtures assembled from libuemf's record constructors: the Windows
// metafiles, and the enhanced metafile records libEMF cannot write (bitmaps,
// clipping, pies and rounded rectangles).

#include "Fixtures.h"

#include <uwmf.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

// Appends records to one metafile and keeps its object table.
class WmfWriter {
public:
    WmfWriter(const std::string& path, U_PAIRF* inches, unsigned int unitsPerInch) : path_(path)
    {
        wmf_start(path.c_str(), 100000, 50000, &track_);
        wmf_htable_create(32, 32, &handles_);
        wmf_header_append(reinterpret_cast<U_METARECORD*>(U_WMRHEADER_set(inches, unitsPerInch)), track_, 1);
    }
    ~WmfWriter()
    {
        append(U_WMREOF_set());
        wmf_finish(track_);
        wmf_free(&track_);
        wmf_htable_free(&handles_);
        std::printf("wrote %s\n", path_.c_str());
    }
    WmfWriter(const WmfWriter&) = delete;
    WmfWriter& operator=(const WmfWriter&) = delete;

    void append(char* record) { wmf_append(reinterpret_cast<U_METARECORD*>(record), track_, 1); }

    // Creates an object with one of libuemf's w*_set helpers and selects it.
    void createAndSelect(const std::function<char*(std::uint32_t*, WMFHANDLES*)>& create)
    {
        std::uint32_t handle = 0;
        append(create(&handle, handles_));
        append(wselectobject_set(handle, handles_));
    }
    void selectSolidBrush(U_COLORREF colour)
    {
        createAndSelect([&](std::uint32_t* handle, WMFHANDLES* table) {
            return wcreatebrushindirect_set(handle, table, U_WLOGBRUSH_set(U_BS_SOLID, colour, 0));
        });
    }
    void selectPen(std::uint16_t style, std::uint16_t width, U_COLORREF colour)
    {
        createAndSelect([&](std::uint32_t* handle, WMFHANDLES* table) {
            return wcreatepenindirect_set(handle, table, U_PEN_set(style, width, colour));
        });
    }

private:
    std::string path_;
    WMFTRACK* track_ = nullptr;
    WMFHANDLES* handles_ = nullptr;
};

U_RECT16 box(int left, int top, int right, int bottom)
{
    return U_RECT16_set(point16_set(static_cast<int16_t>(left), static_cast<int16_t>(top)),
                        point16_set(static_cast<int16_t>(right), static_cast<int16_t>(bottom)));
}

// Four by three inches at 1440 units an inch, with a placeable header.
void placeable(const std::string& path)
{
    U_PAIRF* inches = U_PAIRF_set(4, 3);
    WmfWriter wmf(path, inches, 1440);
    std::free(inches);
    wmf.append(U_WMRSETWINDOWORG_set(point16_set(0, 0)));
    wmf.append(U_WMRSETWINDOWEXT_set(point16_set(5760, 4320)));
    wmf.append(U_WMRSETMAPMODE_set(U_MM_ANISOTROPIC));

    wmf.selectPen(U_PS_NULL, 1, U_RGB(0, 0, 0));
    wmf.selectSolidBrush(U_RGB(255, 0, 0));
    wmf.append(U_WMRRECTANGLE_set(box(1440, 1440, 2880, 2880)));

    wmf.selectPen(U_PS_SOLID, 30, U_RGB(0, 0, 0));
    wmf.selectSolidBrush(U_RGB(0, 0, 255));
    wmf.append(U_WMRELLIPSE_set(box(3240, 360, 5400, 2520)));

    wmf.append(U_WMRSETBKMODE_set(U_OPAQUE));
    wmf.append(U_WMRSETBKCOLOR_set(U_RGB(255, 255, 255)));
    wmf.createAndSelect([](std::uint32_t* handle, WMFHANDLES* table) {
        return wcreatebrushindirect_set(handle, table, U_WLOGBRUSH_set(U_BS_HATCHED, U_RGB(0, 128, 0), U_HS_DIAGCROSS));
    });
    wmf.append(U_WMRRECTANGLE_set(box(360, 3000, 1440, 4000)));

    char face[] = "Arial";
    wmf.createAndSelect([&](std::uint32_t* handle, WMFHANDLES* table) {
        U_FONT* font = U_FONT_set(-300, 0, 0, 0, 700, 0, 0, 0, U_ANSI_CHARSET, 0, 0, 0, 0, face);
        char* created = wcreatefontindirect_set(handle, table, font);
        std::free(font);
        return created;
    });
    wmf.append(U_WMRSETBKMODE_set(U_TRANSPARENT));
    wmf.append(U_WMRSETTEXTCOLOR_set(U_RGB(0, 0, 0)));
    char words[] = "WMF text";
    wmf.append(U_WMRTEXTOUT_set(point16_set(3000, 3000), words));

    // The brush selected inside the saved state is gone after restoring it.
    wmf.selectPen(U_PS_NULL, 1, U_RGB(0, 0, 0));
    wmf.selectSolidBrush(U_RGB(255, 0, 0));
    wmf.append(U_WMRSAVEDC_set());
    wmf.selectSolidBrush(U_RGB(0, 255, 0));
    wmf.append(U_WMRRESTOREDC_set(-1));
    wmf.append(U_WMRRECTANGLE_set(box(4500, 3300, 5400, 4200)));

    wmf.append(U_WMRINTERSECTCLIPRECT_set(box(0, 0, 720, 720)));
    wmf.selectSolidBrush(U_RGB(255, 0, 255));
    wmf.append(U_WMRRECTANGLE_set(box(0, 0, 1300, 1300)));
}

// No placeable header: the window the file sets, 200 x 100 units, is its size.
void plain(const std::string& path)
{
    WmfWriter wmf(path, nullptr, 0);
    wmf.append(U_WMRSETWINDOWORG_set(point16_set(0, 0)));
    wmf.append(U_WMRSETWINDOWEXT_set(point16_set(200, 100)));
    wmf.append(U_WMRSETMAPMODE_set(U_MM_ANISOTROPIC));
    wmf.selectPen(U_PS_SOLID, 1, U_RGB(0, 0, 0));
    wmf.selectSolidBrush(U_RGB(255, 0, 0));
    wmf.append(U_WMRRECTANGLE_set(box(20, 20, 80, 80)));
    const U_POINT16 triangle[] = {point16_set(120, 20), point16_set(180, 20), point16_set(150, 80)};
    wmf.selectSolidBrush(U_RGB(0, 0, 255));
    wmf.append(U_WMRPOLYGON_set(3, triangle));
}

// The shapes libEMF cannot record, 200 x 100 units with a placeable header at
// 96 units an inch.
void curves(const std::string& path)
{
    U_PAIRF* inches = U_PAIRF_set(200.0f / 96, 100.0f / 96);
    WmfWriter wmf(path, inches, 96);
    std::free(inches);
    wmf.selectPen(U_PS_SOLID, 1, U_RGB(0, 0, 0));
    wmf.selectSolidBrush(U_RGB(255, 255, 0));
    // From the right-hand radial counter-clockwise to the top one: the upper right quarter.
    wmf.append(U_WMRPIE_set(point16_set(90, 50), point16_set(50, 10), box(10, 10, 90, 90)));
    wmf.selectSolidBrush(U_RGB(0, 255, 255));
    wmf.append(U_WMRROUNDRECT_set(20, 20, box(110, 10, 190, 45)));
    wmf.selectSolidBrush(U_RGB(255, 0, 255));
    wmf.append(U_WMRCHORD_set(point16_set(190, 75), point16_set(110, 75), box(110, 55, 190, 95)));
}

// Appends EMF records to one enhanced metafile. Its reference device has
// 96 pixels an inch, so device pixels are the picture's pixels.
class EmfWriter {
public:
    explicit EmfWriter(const std::string& path) : path_(path)
    {
        emf_start(path.c_str(), 100000, 50000, &track_);
        emf_htable_create(32, 32, &handles_);
        const U_RECTL bounds = rectl_set(pointl_set(0, 0), pointl_set(377, 282));
        const U_RECTL frame = rectl_set(pointl_set(0, 0), pointl_set(10000, 7500));
        append(U_EMRHEADER_set(bounds, frame, nullptr, 0, nullptr, sizel_set(378, 283), sizel_set(100, 75), 0));
    }
    ~EmfWriter()
    {
        append(U_EMREOF_set(0, nullptr, track_));
        emf_finish(track_, handles_);
        emf_free(&track_);
        emf_htable_free(&handles_);
        std::printf("wrote %s\n", path_.c_str());
    }
    EmfWriter(const EmfWriter&) = delete;
    EmfWriter& operator=(const EmfWriter&) = delete;

    void append(char* record) { emf_append(reinterpret_cast<U_ENHMETARECORD*>(record), track_, 1); }
    void selectSolidBrush(U_COLORREF colour)
    {
        std::uint32_t handle = 0;
        append(createbrushindirect_set(&handle, handles_, logbrush_set(U_BS_SOLID, colour, 0)));
        append(selectobject_set(handle, handles_));
    }
    void selectStock(std::uint32_t stockObject) { append(U_EMRSELECTOBJECT_set(stockObject)); }

private:
    std::string path_;
    EMFTRACK* track_ = nullptr;
    EMFHANDLES* handles_ = nullptr;
};

U_RECTL boxl(int left, int top, int right, int bottom)
{
    return rectl_set(pointl_set(left, top), pointl_set(right, bottom));
}

// Two by two pixels stretched over 180 x 180: red and green above, blue and yellow below.
void stretchedBitmap(const std::string& path)
{
    EmfWriter emf(path);
    const U_BITMAPINFOHEADER header = bitmapinfoheader_set(2, 2, 1, 24, U_BI_RGB, 16, 0, 0, 0, 0);
    PU_BITMAPINFO info = bitmapinfo_set(header, nullptr);
    char pixels[16] = {'\xff', 0, 0,      0, '\xff', '\xff', 0, 0,   // bottom row: blue, yellow (blue, green, red)
                       0,      0, '\xff', 0, '\xff', 0,      0, 0};  // top row: red, green
    emf.append(U_EMRSTRETCHDIBITS_set(boxl(20, 20, 200, 200), pointl_set(20, 20), pointl_set(180, 180),
                                      pointl_set(0, 0), pointl_set(2, 2), U_DIB_RGB_COLORS, U_SRCCOPY, info,
                                      sizeof pixels, pixels));
    std::free(info);
}

// A clip rectangle, a pie and a rounded rectangle in an enhanced metafile.
void clipAndCurves(const std::string& path)
{
    EmfWriter emf(path);
    emf.selectStock(U_NULL_PEN);
    emf.selectSolidBrush(U_RGB(255, 255, 0));
    emf.append(U_EMRPIE_set(boxl(220, 20, 300, 100), pointl_set(300, 60), pointl_set(260, 20)));
    emf.selectSolidBrush(U_RGB(0, 255, 255));
    emf.append(U_EMRROUNDRECT_set(boxl(220, 120, 300, 160), sizel_set(16, 16)));
    emf.append(U_EMRSAVEDC_set());
    emf.append(U_EMRINTERSECTCLIPRECT_set(boxl(0, 0, 100, 100)));
    emf.selectSolidBrush(U_RGB(255, 0, 0));
    emf.append(U_EMRRECTANGLE_set(boxl(0, 0, 200, 200)));
    emf.append(U_EMRRESTOREDC_set(-1));
    emf.selectSolidBrush(U_RGB(0, 0, 255));
    emf.append(U_EMRRECTANGLE_set(boxl(0, 210, 200, 230)));  // no longer clipped
}

}  // namespace

void writeUemfEnhancedMetafileFixtures(const std::string& directory)
{
    stretchedBitmap(directory + "/bitmap.emf");
    clipAndCurves(directory + "/clip.emf");
}

void writeWindowsMetafileFixtures(const std::string& directory)
{
    placeable(directory + "/placeable.wmf");
    plain(directory + "/plain.wmf");
    curves(directory + "/curves.wmf");
}
