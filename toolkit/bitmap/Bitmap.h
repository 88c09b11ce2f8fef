#pragma once

#include <QImage>

class QPainter;

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>

namespace toolkit {

// A colour as the workbench sees it: 0x00BBGGRR, red in the low byte.
using TColor = std::uint32_t;

inline constexpr TColor clWhite = 0x00FFFFFF;
inline constexpr TColor clBlack = 0x00000000;
// What a pixel read outside a picture yields: every channel reads 255.
inline constexpr TColor kOutsidePixel = 0xFFFFFFFF;

inline constexpr int redOf(TColor c) { return static_cast<int>(c & 0xFF); }
inline constexpr int greenOf(TColor c) { return static_cast<int>((c >> 8) & 0xFF); }
inline constexpr int blueOf(TColor c) { return static_cast<int>((c >> 16) & 0xFF); }
// Composes a colour from three channel values, keeping the low 8 bits of each.
inline constexpr TColor rgb(int r, int g, int b)
{
    return (static_cast<TColor>(r) & 0xFF) | ((static_cast<TColor>(g) & 0xFF) << 8) |
           ((static_cast<TColor>(b) & 0xFF) << 16);
}

// Has the system provide the memory of a fresh image's pixels, from the top
// down, on a thread of its own, while a decoder writes the pixels from the
// top: the decoder then finds its memory ready, where otherwise every 4 KB it
// reaches would stop it for the system to provide and clear them (a tenth of
// the time of decoding a large PNG). The pixels are not touched; without the
// system's support, or without a thread to spare, nothing is done. Stops at
// once when it goes out of scope, which the image must outlive.
class PixelMemoryAhead {
public:
    explicit PixelMemoryAhead(QImage& image);

private:
    std::jthread provider_;
};

// A 24-bit picture held in memory, one 32-bit word per pixel.
//
// The words are stored as QImage::Format_RGBX8888, which on a little-endian
// machine is exactly 0xFFBBGGRR: the workbench's colour with an opaque filler
// byte on top. Reads mask the filler away, writes set it, and Qt can paint the
// very same memory without conversion tables of our own.
//
// pixel() and setPixel() are the inner loop of every processing run, so they
// are inline with one unsigned bounds check each: a read outside yields
// kOutsidePixel, a write outside is lost.
class Bitmap {
    static_assert(std::endian::native == std::endian::little, "Bitmap relies on RGBX8888 being 0xXXBBGGRR in memory");

public:
    Bitmap() = default;  // the empty 0 x 0 bitmap
    Bitmap(int width, int height, TColor fill = clWhite);
    // A bitmap whose words are left as they were allocated, for a reader that
    // writes every one of them next: a large picture is neither written twice
    // nor paged in 4 KB at a time.
    static Bitmap unfilled(int width, int height);
    // Any QImage, converted to 24-bit colour; transparency is composed over
    // white. A picture without transparency is converted in one pass, in its
    // own memory where its pixels are 32 bits wide already, so that a large
    // one is neither painted nor held twice: give it by std::move.
    static Bitmap fromImage(QImage image);

    Bitmap(const Bitmap& other);
    Bitmap& operator=(const Bitmap& other);
    Bitmap(Bitmap&& other) noexcept;
    Bitmap& operator=(Bitmap&& other) noexcept;
    ~Bitmap() = default;

    int width() const { return static_cast<int>(width_); }
    int height() const { return static_cast<int>(height_); }
    bool isEmpty() const { return width_ <= 0 || height_ <= 0; }
    // Both comparisons and the index are evaluated unconditionally (note the
    // single &), so a loop over pixels reads the bitmap's fields once, not per
    // pixel: this is the inner loop of every processing run.
    bool contains(int x, int y) const
    {
        return (static_cast<std::size_t>(x) < static_cast<std::size_t>(width_)) &
               (static_cast<std::size_t>(y) < static_cast<std::size_t>(height_));
    }

    TColor pixel(int x, int y) const
    {
        const std::ptrdiff_t index = y * stride_ + x;
        return contains(x, y) ? words_[index] & 0x00FFFFFFu : kOutsidePixel;
    }
    void setPixel(int x, int y, TColor colour)
    {
        const std::ptrdiff_t index = y * stride_ + x;
        if (contains(x, y))
            words_[index] = colour | 0xFF000000u;
    }

    // Raw rows for bulk work (codecs, copies); words are 0xFFBBGGRR.
    std::uint32_t* scanLine(int y) { return words_ + y * stride_; }
    const std::uint32_t* scanLine(int y) const { return words_ + y * stride_; }

    void fill(TColor colour);
    // Draws into the bitmap with a QPainter (frame captures, metafiles).
    void drawWith(const std::function<void(QPainter&)>& draw);
    // The pixels as an image Qt can paint; a QImage kept from it must be copy()-ed.
    const QImage& image() const { return image_; }

    bool operator==(const Bitmap& other) const;

private:
    void allocate(int width, int height);
    void adviseHugePages();
    void bindWords();

    QImage image_;
    std::uint32_t* words_ = nullptr;
    // Kept as ptrdiff_t, a type the pixel words cannot alias, so the compiler
    // may keep them in registers across a loop of pixel writes.
    std::ptrdiff_t width_ = 0;
    std::ptrdiff_t height_ = 0;
    std::ptrdiff_t stride_ = 0;
};

}  // namespace toolkit
