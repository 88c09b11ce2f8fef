// Renders an SVG drawing onto white at an exact pixel size, stretched to
// fill it: the drawing's view box is expected to have the same proportions.

#include "RenderTool.h"

#include <QPainter>
#include <QSvgRenderer>

namespace {

QImage renderDrawing(const QString& path, QSize size)
{
    QSvgRenderer drawing(path);
    if (!drawing.isValid())
        throw assettools::RenderError(QStringLiteral("not a readable SVG drawing: %1").arg(path));
    QImage picture = assettools::whiteCanvas(size);
    QPainter painter(&picture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    drawing.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return picture;
}

}  // namespace

int main(int argc, char** argv) { return assettools::runRenderTool(argc, argv, renderDrawing); }
