#pragma once

#include "RowPlanes.h"

#include <QByteArray>

// The traced line's signal as a file for a spreadsheet: the row's true
// colours from the row planes, in the values the trace draws.
namespace line_signal {

// UTF-8 text (with the byte order mark spreadsheet programs look for), one
// line per traced column 6..719: the column, then red, green, blue and
// Luminance of the row in the source view, and with the output, the same four
// in the processed view. A heading line names the fields in Russian; fields
// are separated by semicolons, lines end in CR LF.
QByteArray lineSignalFile(const RowPlanes& planes, int row, bool withOutput);

}  // namespace line_signal
