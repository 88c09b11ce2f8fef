#include "MetafileFixtures.h"

#include "toolkit/picture/metafile/Metafile.h"

#include <QFile>

#include <gtest/gtest.h>

QByteArray metafileFixture(const QString& name)
{
    QFile file(QStringLiteral(METAFILE_FIXTURE_DIRECTORY "/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

toolkit::Bitmap renderMetafile(const QString& name, const QByteArray& bytes)
{
    return name.endsWith(QStringLiteral(".emf")) ? toolkit::metafile::renderEnhancedMetafile(bytes)
                                                 : toolkit::metafile::renderWindowsMetafile(bytes);
}
