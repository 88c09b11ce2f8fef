#include "Answers.h"

#include "toolkit/ModalSeam.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace testing_support {

void chooseFile(const QString& path)
{
    toolkit::answerNextModal([path](QDialog& dialog) {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        if (!files) {
            ADD_FAILURE() << "expected a file dialog, got " << dialog.metaObject()->className();
            dialog.reject();
            return;
        }
        files->selectFile(path);
        // Press the dialog's own Open or Save button, as a person would.
        QMetaObject::invokeMethod(files, "accept");
    });
}

void cancelFileDialog()
{
    toolkit::answerNextModal([](QDialog& dialog) { dialog.reject(); });
}

void acceptErrorBox(QString* text)
{
    toolkit::answerNextModal([text](QDialog& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        if (!box) {
            ADD_FAILURE() << "expected an error box, got " << dialog.metaObject()->className();
            dialog.reject();
            return;
        }
        if (text)
            *text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
}

void answerWith(std::function<void(QDialog&)> answer)
{
    toolkit::answerNextModal(std::move(answer));
}

}  // namespace testing_support
