#pragma once

#include "toolkit/Bitmap.h"

#include <QByteArray>
#include <QString>

// The bytes of one fixture from tests/metafile/fixtures.
QByteArray metafileFixture(const QString& name);

// Renders bytes as the fixture name's extension says: .emf or .wmf.
toolkit::Bitmap renderMetafile(const QString& name, const QByteArray& bytes);
