#pragma once

#include "toolkit/bitmap/Bitmap.h"

#include <QByteArray>
#include <QString>

// The bytes of one fixture from tests/pictures/metafile/fixtures.
QByteArray metafileFixture(const QString& name);

// Renders bytes as the fixture name's extension says: .emf or .wmf.
toolkit::Bitmap renderMetafile(const QString& name, const QByteArray& bytes);

// Metafiles of a 100 x 75 pixel picture made at test time with libuemf's
// record constructors: records in all, as the player counts them (an EMF's
// header is a record, a WMF's is not; the end-of-file record is one), of which
// the last before the end draw `rectangles` red rectangles over the whole
// picture and the others before them are empty (comments, a background mode).
enum class MetafileKind { Enhanced, Windows };
QByteArray metafileOfRecords(MetafileKind kind, long records, long rectangles = 1);
