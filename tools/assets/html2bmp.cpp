// Renders an HTML page with Qt's rich-text engine at a fixed page width into
// a picture of an exact pixel size: shorter content is padded with white,
// longer content is cut off with a warning so that the page can be shortened.
//
// The result depends only on the page and the fonts: the resolution, the
// default font, the hinting and the text colours are fixed here rather than
// taken from the system.

#include "RenderTool.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFontDatabase>
#include <QPainter>
#include <QTextDocument>
#include <QtMath>

#include <cstdio>

namespace {

constexpr int kDotsPerMeterAt96Dpi = 3780;
constexpr int kDefaultFontPixels = 16;
constexpr qreal kPageMargin = 24;
const QStringList kRequiredFamilies = {QStringLiteral("Liberation Serif"), QStringLiteral("Liberation Sans")};

QString readPage(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw assettools::RenderError(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return QString::fromUtf8(file.readAll());
}

// Without the page fonts the layout would silently fall back to whatever the
// system has, and the page would no longer fit its size.
void requirePageFonts()
{
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : kRequiredFamilies)
        if (!installed.contains(family))
            throw assettools::RenderError(
                QStringLiteral("font \"%1\" is not installed (Debian: fonts-liberation2)").arg(family));
}

QFont defaultPageFont()
{
    QFont font(kRequiredFamilies.first());
    font.setPixelSize(kDefaultFontPixels);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    return font;
}

QAbstractTextDocumentLayout::PaintContext pageColours(QSize size)
{
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    context.palette.setColor(QPalette::Link, QColor(0, 0, 0xCC));
    context.clip = QRectF(QPointF(0, 0), QSizeF(size));
    return context;
}

void warnWhenCut(const QString& path, const QTextDocument& page, QSize size)
{
    const int contentHeight = qCeil(page.size().height());
    if (contentHeight > size.height())
        std::fprintf(stderr, "html2bmp: warning: %s is %d px long, %d px are cut off at the page size %dx%d\n",
                     qPrintable(path), contentHeight, contentHeight - size.height(), size.width(), size.height());
}

QImage renderPage(const QString& path, QSize size)
{
    requirePageFonts();
    QImage picture = assettools::whiteCanvas(size);
    picture.setDotsPerMeterX(kDotsPerMeterAt96Dpi);
    picture.setDotsPerMeterY(kDotsPerMeterAt96Dpi);

    QTextDocument page;
    page.documentLayout()->setPaintDevice(&picture);
    page.setDefaultFont(defaultPageFont());
    page.setDocumentMargin(kPageMargin);
    page.setTextWidth(size.width());
    page.setHtml(readPage(path));
    warnWhenCut(path, page, size);

    QPainter painter(&picture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    page.documentLayout()->draw(&painter, pageColours(size));
    return picture;
}

}  // namespace

int main(int argc, char** argv) { return assettools::runRenderTool(argc, argv, renderPage); }
