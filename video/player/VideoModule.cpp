#include "VideoModule.h"

#include "toolkit/Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <mutex>

namespace video::player {

namespace {

QStringList& foldersSet()
{
    static QStringList folders;
    return folders;
}

const VideoStage*& stageGiven()
{
    static const VideoStage* stage = nullptr;
    return stage;
}

// Where no folder holds the module, the last one's path makes the loader say
// what is missing where.
QString modulePathIn(const QStringList& folders)
{
    const QString file = QStringLiteral(VIDEO_MODULE_FILE);
    for (const QString& folder : folders)
        if (const QString path = QDir(folder).filePath(file); QFileInfo::exists(path))
            return path;
    return QDir(folders.isEmpty() ? QString() : folders.last()).filePath(file);
}

}  // namespace

QStringList videoModuleFolders(const QString& programFolder)
{
    const QDir program(programFolder);
    return {program.path(), QDir::cleanPath(program.filePath(QStringLiteral(VIDEO_MODULE_INSTALLED)))};
}

const VideoStage& loadVideoStage(const QStringList& folders)
{
    // Openings on threads of their own load at the same time; Qt's registry
    // of libraries loses one of two made at once for the same file.
    static std::mutex loading;
    const std::lock_guard lock(loading);
    const QString path = modulePathIn(folders);
    QLibrary module(path);
    if (!module.load())
        throw toolkit::Error(QStringLiteral("Не удаётся загрузить модуль видео: %1").arg(module.errorString()));
    const auto entry = reinterpret_cast<VideoStageEntry>(module.resolve(kVideoStageEntry));
    if (!entry) {
        module.unload();
        throw toolkit::Error(
            QStringLiteral("Не удаётся загрузить модуль видео: в %1 нет %2").arg(path, kVideoStageEntry));
    }
    return *entry();
}

const VideoStage& videoStage()
{
    if (const VideoStage* given = stageGiven())
        return *given;
    const QStringList& folders = foldersSet();
    return loadVideoStage(folders.isEmpty() ? videoModuleFolders(QCoreApplication::applicationDirPath()) : folders);
}

void setVideoModuleFolders(const QStringList& folders) { foldersSet() = folders; }

void setVideoStage(const VideoStage* stage) { stageGiven() = stage; }

}  // namespace video::player
