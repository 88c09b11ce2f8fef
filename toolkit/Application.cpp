#include "Application.h"

#include "Error.h"
#include "ModalSeam.h"
#include "toolkit/input/FileName.h"

#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QSettings>
#include <QTranslator>

#include <chrono>
#include <clocale>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>

#include <langinfo.h>

namespace toolkit {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    useUtf8Characters();
    installFontSubstitutes();
    installQtsOwnRussian(*this);
    keepNoSettings();
}

// By the names Qt gives them, as the system keeps them (15 characters). A
// thread may end while the list is read: it is then no longer there.
bool qtWorkerThreadsRunning()
{
    std::error_code error;
    for (std::filesystem::directory_iterator task("/proc/self/task", error), end; !error && task != end;
         task.increment(error)) {
        std::ifstream comm(task->path() / "comm");
        std::string name;
        if (std::getline(comm, name) && (name == "Thread (pooled)" || name == "QFileInfoGather"))
            return true;
    }
    return false;
}

void awaitQtWorkerThreadsEnded()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (qtWorkerThreadsRunning() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void useUtf8Characters()
{
    // Qt takes every 8-bit text of the system (file names, the old-style
    // window title) as UTF-8, but the C library encodes by the locale: with
    // none set (LANG unset, as on a minimal install) it knows ASCII only, and
    // the window system gets the Russian captions garbled. Only the character
    // type changes; the rest of the user's locale stays.
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
}

void keepNoSettings()
{
    // The program keeps no state between runs, but Qt's file dialogs keep
    // theirs (the last folder, the sizes of their parts) in the user's
    // QtProject.conf and read it back the next time. Pointed into a place
    // that can hold no file, even for root, they write and read nothing.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
}

void installQtsOwnRussian(QCoreApplication& application)
{
    // The interface is Russian by design, so Qt's own dialogs and buttons (the
    // file dialogs, the error box) speak it too, whatever the user's locale.
    // Without the translations installed they stay in English.
    auto* translator = new QTranslator(&application);
    if (translator->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

void installFontSubstitutes()
{
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
}

namespace {

// Qt sizes a message box for its title in a plain font with a little room
// beside it; the window manager draws the title larger, in bold, beside the
// window's icon and buttons, and cut it to "im… nch" over a short text. The
// box is made as wide as that title needs.
void widenForTitle(QMessageBox& box)
{
    constexpr int kTitleBarControls = 160;  // the icon and three buttons, with margins
    QFont title = box.font();
    title.setBold(true);
    if (title.pointSizeF() > 0)
        title.setPointSizeF(title.pointSizeF() * 1.2);
    const int width = QFontMetrics(title).horizontalAdvance(box.windowTitle()) + kTitleBarControls;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
}

}  // namespace

void TApplication::showError(const QString& text)
{
    // A name kept by its bytes is shown as a file manager shows it.
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), input::displayedText(text),
                    QMessageBox::Ok);
    widenForTitle(box);
    runModal(box);
}

void TApplication::runHandler(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const Error& error) {
        showError(error.text());
    } catch (const std::bad_alloc&) {
        showError(QStringLiteral("Недостаточно памяти"));
    } catch (const std::exception& error) {
        // The library's own words, after a Russian heading.
        showError(QStringLiteral("Внутренняя ошибка программы: %1").arg(QString::fromLocal8Bit(error.what())));
    }
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    runHandler([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

}  // namespace toolkit
