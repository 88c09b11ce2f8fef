#include "tests/support/Answers.h"
#include "toolkit/Application.h"
#include "toolkit/Error.h"
#include "toolkit/Form.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <utility>

#include <langinfo.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Runs the given step when the scope it lives in is left, by a return or by
// an error passing through.
class AtScopeEnd {
public:
    explicit AtScopeEnd(std::function<void()> step) : step_(std::move(step)) {}
    ~AtScopeEnd() { step_(); }
    AtScopeEnd(const AtScopeEnd&) = delete;
    AtScopeEnd& operator=(const AtScopeEnd&) = delete;

private:
    std::function<void()> step_;
};

}  // namespace

// These tests run under the C locale, which knows ASCII only: the C library
// then encodes as Qt does, so the window system gets the captions readable.
TEST(Application, EncodesCharactersInUtf8WhateverTheLocale)
{
    EXPECT_STREQ(nl_langinfo(CODESET), "UTF-8");
    EXPECT_EQ(std::mbstowcs(nullptr, "Открыть", 0), 7u);
}

TEST(ErrorHandling, AnErrorThrownInAHandlerEndsItThenReachesTheErrorBoxAndTheProgramGoesOn)
{
    QString shown;
    testing_support::acceptErrorBox(&shown);
    // What the error box had shown by the time the handler's frame was left.
    std::optional<QString> shownWhenTheHandlerEnded;
    toolkit::TApplication::runHandler([&] {
        const AtScopeEnd handlerEnd([&] { shownWhenTheHandlerEnded = shown; });
        throw toolkit::Error(QStringLiteral("Bitmap image is not valid"));
    });
    ASSERT_TRUE(shownWhenTheHandlerEnded.has_value()) << "the handler was never left";
    EXPECT_EQ(*shownWhenTheHandlerEnded, QString()) << "the error box came up before the handler ended";
    EXPECT_EQ(shown, QStringLiteral("Bitmap image is not valid"));

    bool nextHandlerRan = false;
    toolkit::TApplication::runHandler([&] { nextHandlerRan = true; });
    EXPECT_TRUE(nextHandlerRan);
}

// Errors that are not the program's own still reach the box in Russian.
TEST(ErrorHandling, ErrorsOfTheLibrariesAreShownInRussian)
{
    const struct {
        std::function<void()> fail;
        QString shown;
    } cases[] = {
        {[] { throw std::bad_alloc(); }, QStringLiteral("Недостаточно памяти")},
        {[] { throw std::out_of_range("vector::at"); }, QStringLiteral("Внутренняя ошибка программы: vector::at")},
    };
    for (const auto& [fail, expected] : cases) {
        QString shown;
        testing_support::acceptErrorBox(&shown);
        toolkit::TApplication::runHandler(fail);
        EXPECT_EQ(shown, expected);
    }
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
