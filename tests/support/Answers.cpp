#include "Answers.h"

#include "toolkit/ModalSeam.h"

#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace testing_support {
namespace {

void pressKey(QFileDialog& dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(dialog.windowHandle(), key, modifiers);
}

// A printable ASCII character goes with its own key; any other with its text.
void typeCharacter(QFileDialog& dialog, QChar character)
{
    if (character.unicode() < 0x80 && character.isPrint())
        QTest::keyClick(dialog.windowHandle(), character.toLatin1());
    else
        QTest::sendKeyEvent(QTest::Click, dialog.windowHandle(), Qt::Key_unknown, QString(character), Qt::NoModifier);
}

}  // namespace

void chooseFile(const QString& path)
{
    toolkit::answerNextModal([path](QDialog& dialog) {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        if (!files) {
            ADD_FAILURE() << "expected a file dialog, got " << dialog.metaObject()->className();
            dialog.reject();
            return;
        }
        pasteFileName(*files, path);
        if (files->isVisible()) {
            ADD_FAILURE() << "the file dialog did not take the name " << path.toStdString();
            files->reject();
        }
    });
}

void focusNameBox(QFileDialog& dialog)
{
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name->hasFocus()) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog)) << "the file dialog did not become active";
        QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          name->mapTo(&dialog, name->rect().center()));
    }
    pressKey(dialog, Qt::Key_A, Qt::ControlModifier);
}

void typeFileName(QFileDialog& dialog, const QString& name)
{
    focusNameBox(dialog);
    for (const QChar character : name)
        typeCharacter(dialog, character);
}

void enterFileName(QFileDialog& dialog, const QString& path)
{
    typeFileName(dialog, path);
    pressKey(dialog, Qt::Key_Return);
}

void pasteFileName(QFileDialog& dialog, const QString& path)
{
    focusNameBox(dialog);
    dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->insert(path);
    pressKey(dialog, Qt::Key_Return);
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

void answerWith(std::function<void(QDialog&)> answer) { toolkit::answerNextModal(std::move(answer)); }

}  // namespace testing_support
