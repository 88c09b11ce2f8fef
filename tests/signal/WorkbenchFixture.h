#pragma once

#include "app/MonitorP1.h"
#include "tests/support/Answers.h"
#include "toolkit/bitmap/Bitmap.h"

#include <QPushButton>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace signal_tests {

using toolkit::Bitmap;
using toolkit::TColor;

// A colour that tells where it came from, never black and never white, so a
// marker or an outside read cannot pass for it.
inline TColor tellTale(int x, int y) { return toolkit::rgb(1 + y % 250, 1 + x % 250, 1 + (3 * x + y) % 250); }

inline Bitmap tellTalePicture(int width, int height)
{
    Bitmap picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, tellTale(x, y));
    return picture;
}

// The trace-view row of a value, as the oscilloscope scale defines it:
// 112 - 5 - 0.4 v, truncated, worked out as 107 - 2v/5 in whole fifths.
inline int expectedLevel(int value) { return (5 * 107 - 2 * value) / 5; }

// The main window in picture mode (an opening whose dialog was cancelled),
// shown on the offscreen screen.
class Workbench : public testing::Test {
public:
    void SetUp() override
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        testing_support::cancelFileDialog();
        window.OpenClick(nullptr);
    }

    void openPicture(const Bitmap& picture) { window.Image1->setPicture(picture); }

    // A line selection as the end of a gesture delivers it: the selector
    // already stores the row.
    void select(int row)
    {
        window.ScrollBar1->setPosition(row);
        int announced = row;
        window.ScrollBar1Scroll(window.ScrollBar1, toolkit::scEndScroll, announced);
    }

    // What a processing run does to the views and fields, with a rule of its
    // own applied to every pixel of the processed copy.
    void simulateRun(const std::function<TColor(TColor)>& operation)
    {
        window.ProcessCount += 1;
        window.ScrollBar1->setPosition(551);
        for (QPushButton* button : {window.Button1, window.Button2}) {
            button->setEnabled(false);
            button->hide();
        }
        window.clearTraceView();
        window.Marker.restoreIn(*window.Image1, line_signal::MarkedView::source);
        window.Image2->assignPicture(*window.Image1);
        Bitmap& processed = window.Image2->pictureBitmap();
        for (int y = 0; y < processed.height(); ++y)
            for (int x = 0; x < processed.width(); ++x)
                processed.setPixel(x, y, operation(processed.pixel(x, y)));
        window.Marker.forget(551);
        window.Image1->hide();
        window.Image2->show();
    }

    const Bitmap& source() { return window.Image1->pictureBitmap(); }
    const Bitmap& processed() { return window.Image2->pictureBitmap(); }
    const Bitmap& trace() { return window.Image5->canvas(); }

    TMonitor2 window;
};

}  // namespace signal_tests
