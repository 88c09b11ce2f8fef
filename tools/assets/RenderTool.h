#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <stdexcept>

// The frame shared by the asset renderers: argument handling, the
// application object, and writing the result as a 24-bit bitmap file.
namespace assettools {

// A renderer draws the document at inputPath onto an image of exactly size.
using Renderer = QImage (*)(const QString& inputPath, QSize size);

// Usage: <tool> INPUT OUTPUT.bmp WIDTH HEIGHT. Returns the exit code; a
// failure is reported on stderr and leaves no output file behind.
int runRenderTool(int argc, char** argv, Renderer render);

// A white picture of the given size, the background of every asset.
QImage whiteCanvas(QSize size);

// Thrown by renderers; its text is printed as the tool's error.
struct RenderError : std::runtime_error {
    explicit RenderError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

}  // namespace assettools
