#include "toolkit/Image.h"

#include <QTest>

#include <gtest/gtest.h>

using toolkit::Bitmap;
using toolkit::TImage;

TEST(PictureView, DrawingOnAViewWithoutAPictureGivesItAWhiteBitmapOfTheViewsSize)
{
    TImage view;
    view.resize(725, 112);
    EXPECT_FALSE(view.hasPicture());
    Bitmap& surface = view.canvas();
    EXPECT_EQ(surface.width(), 725);
    EXPECT_EQ(surface.height(), 112);
    EXPECT_EQ(surface.pixel(724, 111), toolkit::clWhite);
}

TEST(PictureView, TakingThePictureOfAnEmptyViewGivesAnEmptyBitmap)
{
    TImage view;
    view.resize(735, 566);
    Bitmap& picture = view.pictureBitmap();
    EXPECT_TRUE(picture.isEmpty());
    picture.setPixel(10, 10, toolkit::clBlack);
    EXPECT_EQ(view.canvas().pixel(10, 10), 0xFFFFFFFFu);  // still empty: the picture exists now
}

TEST(PictureView, SizesItselfToItsPictureButNotToAnEmptyOne)
{
    TImage view;
    view.setAutoSize(true);
    view.resize(723, 563);
    view.setPicture(Bitmap(320, 200));
    EXPECT_EQ(view.size(), QSize(320, 200));
    view.setPicture(Bitmap());
    EXPECT_EQ(view.size(), QSize(320, 200));
}

TEST(PictureView, CopiesAWholePictureFromAnotherView)
{
    TImage source, target;
    source.setPicture(Bitmap(3, 2, 0x00ABCDEF));
    target.assignPicture(source);
    ASSERT_TRUE(target.hasPicture());
    EXPECT_EQ(*target.picture(), *source.picture());
    source.canvas().setPixel(0, 0, toolkit::clBlack);
    EXPECT_EQ(target.picture()->pixel(0, 0), 0x00ABCDEFu);
}

TEST(PictureView, MovesKeepComingToThePressedViewOutsideItsBounds)
{
    QWidget window;
    window.resize(300, 300);
    auto* view = new TImage(&window);
    view->setGeometry(100, 100, 50, 50);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    std::vector<QPoint> moves;
    QObject::connect(view, &TImage::mouseMoved, [&](int x, int y) { moves.emplace_back(x, y); });
    QPoint pressedAt;
    QObject::connect(view, &TImage::mousePressed, [&](int x, int y) { pressedAt = {x, y}; });

    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(10, 10));
    QMouseEvent drag(QEvent::MouseMove, QPointF(-20, -5), view->mapToGlobal(QPointF(-20, -5)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &drag);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(-20, -5));

    EXPECT_EQ(pressedAt, QPoint(10, 10));
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back(), QPoint(-20, -5));
}

TEST(PictureView, APointerBetweenWholePixelsIsOverThePixelThatContainsIt)
{
    // On a scaled screen pointer positions fall between whole pixels.
    const struct {
        QPointF at;
        QPoint pixel;
    } cases[] = {
        {{10.0, 20.0}, {10, 20}},   {{10.67, 20.5}, {10, 20}}, {{10.99, 20.34}, {10, 20}},
        {{-0.34, -0.67}, {-1, -1}}, {{-1.0, 0.0}, {-1, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TImage::pixelAt(c.at), c.pixel) << c.at.x() << "," << c.at.y();
}
