#include "tests/support/Answers.h"
#include "toolkit/Application.h"
#include "toolkit/Error.h"
#include "toolkit/Form.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

TEST(ErrorHandling, AnErrorThrownInAHandlerReachesTheErrorBoxAndTheProgramGoesOn)
{
    QString shown;
    testing_support::acceptErrorBox(&shown);
    bool handlerFinished = false;
    toolkit::TApplication::runHandler([&] {
        throw toolkit::Error(QStringLiteral("Bitmap image is not valid"));
        handlerFinished = true;  // never reached: the error ends the handler
    });
    EXPECT_EQ(shown, QStringLiteral("Bitmap image is not valid"));
    EXPECT_FALSE(handlerFinished);

    bool nextHandlerRan = false;
    toolkit::TApplication::runHandler([&] { nextHandlerRan = true; });
    EXPECT_TRUE(nextHandlerRan);
}

TEST(ErrorHandling, AnErrorThrownWhileQtDeliversAnEventIsCaughtAtTheApplication)
{
    QString shown;
    testing_support::acceptErrorBox(&shown);
    QPushButton button;
    QObject::connect(&button, &QPushButton::clicked, [] { throw toolkit::Error(QStringLiteral("boom")); });
    button.show();
    {
        // On its way to the application the error passes through Qt's own
        // frames, which leaves Qt's copy of the event behind (the reason
        // every handler reports its errors itself); that copy is not ours.
#if defined(__SANITIZE_ADDRESS__)
        const __lsan::ScopedDisabler leftByQt;
#endif
        QTest::mouseClick(&button, Qt::LeftButton);
    }
    EXPECT_EQ(shown, QStringLiteral("boom"));
}

TEST(Forms, AModalWindowKeepsItsStateFromOneShowingToTheNext)
{
    toolkit::TForm form;
    auto* edit = new QLineEdit(&form);
    form.setFixedDialogBorder(200, 100);

    testing_support::answerWith([](QDialog& dialog) {
        dialog.findChild<QLineEdit*>()->setText(QStringLiteral("kept"));
        static_cast<toolkit::TForm&>(dialog).closeWithOk();
    });
    EXPECT_EQ(form.ShowModal(), toolkit::mrOk);

    QString seenOnSecondShowing;
    testing_support::answerWith([&](QDialog& dialog) {
        seenOnSecondShowing = dialog.findChild<QLineEdit*>()->text();
        dialog.reject();  // the close box or Escape
    });
    EXPECT_EQ(form.ShowModal(), toolkit::mrCancel);
    EXPECT_EQ(seenOnSecondShowing, QStringLiteral("kept"));
    EXPECT_EQ(edit->text(), QStringLiteral("kept"));
    EXPECT_EQ(form.size(), QSize(200, 100));
}
