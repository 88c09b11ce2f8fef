#pragma once

#include <QApplication>
#include <QString>

#include <functional>

namespace toolkit {

// The application object: fonts, the error box, and the one place where an
// error thrown by an event handler is caught.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);

    // Shows the standard error box with the error's text (modal, one OK button).
    static void showError(const QString& text);

    // Runs one event handler; an error it throws ends the handler, is shown in
    // the error box, and the program goes on. Every handler is wired through it.
    static void runHandler(const std::function<void()>& handler);

    // Qt lets no exception through its own frames: anything a handler did not
    // report through runHandler() is caught here as a last resort.
    bool notify(QObject* receiver, QEvent* event) override;
};

// Called once the application object has gone, just before the program
// ends: waits, a few seconds at most, until Qt's own worker threads (its
// global thread pool's, which scale and draw images, and the file dialogs'
// reader of file details) have ended. The application's destructor waits
// for the pool's to finish their work, but they are detached and end on
// their own a moment later, freeing Qt's data of the thread as they go; a
// process that ends before them (a loaded machine) leaves that data
// unfreed, and the sanitized builds' leak check fails.
void awaitQtWorkerThreadsEnded();
// Whether any of those threads is still there.
bool qtWorkerThreadsRunning();

// The designs name Windows fonts; Liberation's metric-compatible faces stand in.
void installFontSubstitutes();
// Characters in UTF-8, as Qt takes them, whatever the locale's own set.
void useUtf8Characters();
// Qt keeps no settings of its own for the program in the user's files.
void keepNoSettings();
// Qt's own texts in Russian, from Qt's translations.
void installQtsOwnRussian(QCoreApplication& application);

}  // namespace toolkit
