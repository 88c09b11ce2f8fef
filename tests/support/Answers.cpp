#include "Answers.h"

#include "toolkit/ModalSeam.h"

#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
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
        enterFileName(*files, path);
    });
}

void enterFileName(QFileDialog& dialog, const QString& path)
{
    dialog.selectFile(path);
    // Once the name box has the focus, selectFile() leaves its text alone.
    if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(path);
    QMetaObject::invokeMethod(&dialog, "accept");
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
