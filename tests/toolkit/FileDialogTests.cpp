#include "tests/support/Answers.h"
#include "toolkit/FileDialog.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <string>

namespace {

using toolkit::TFileDialog;

// Paths are compared as std::string, which failure messages print readably.
std::string text(const QString& path) { return path.toStdString(); }

// The dialogs have no initial folder: the first showing opens in the folder
// the program was started from. A test starts "the program" in its own folder.
class StartedIn {
public:
    explicit StartedIn(const QString& folder) : previous_(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~StartedIn() { QDir::setCurrent(previous_); }
    StartedIn(const StartedIn&) = delete;
    StartedIn& operator=(const StartedIn&) = delete;

private:
    QString previous_;
};

QPushButton* confirmButton(QFileDialog& dialog)
{
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    return buttons ? buttons->button(dialog.acceptMode() == QFileDialog::AcceptOpen ? QDialogButtonBox::Open
                                                                                    : QDialogButtonBox::Save)
                   : nullptr;
}

// Expects the confirm button on and Enter to take what the name box holds; a
// dialog that stays open is a failure and is cancelled.
void expectEnterTakes(QFileDialog& dialog, const std::string& what)
{
    QPushButton* confirm = confirmButton(dialog);
    EXPECT_TRUE(confirm && confirm->isEnabled()) << "the confirm button is off for " << what;
    QTest::keyClick(dialog.windowHandle(), Qt::Key_Return);
    if (dialog.isVisible()) {
        ADD_FAILURE() << "Enter did not take " << what;
        dialog.reject();
    }
}

void typeAndEnter(QFileDialog& dialog, const QString& typed)
{
    testing_support::typeFileName(dialog, typed);
    expectEnterTakes(dialog, text(typed));
}

bool runTypingAndEnter(TFileDialog& dialog, const QString& typed)
{
    testing_support::answerWith([typed](QDialog& shown) { typeAndEnter(static_cast<QFileDialog&>(shown), typed); });
    return dialog.Execute();
}

void createFile(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << text(path);
}

class TypedNames : public testing::TestWithParam<TFileDialog::Kind> {
protected:
    QTemporaryDir folder_;
    QString pathOf(const QString& name) const { return folder_.filePath(name); }
};

TEST_P(TypedNames, AFullPathThroughAOneLetterFolderIsTaken)
{
    ASSERT_TRUE(QDir(folder_.path()).mkpath(QStringLiteral("a/x")));
    createFile(pathOf(QStringLiteral("a/picture.bmp")));
    const StartedIn started(folder_.path());
    TFileDialog dialog(GetParam());

    // The person goes into a/x by its full path, then types the full path of
    // the picture beside x.
    testing_support::answerWith([this](QDialog& shown) {
        auto& files = static_cast<QFileDialog&>(shown);
        testing_support::enterFileName(files, pathOf(QStringLiteral("a/x")));
        EXPECT_EQ(text(files.directory().absolutePath()), text(pathOf(QStringLiteral("a/x"))));
        typeAndEnter(files, pathOf(QStringLiteral("a/picture.bmp")));
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(text(dialog.FileName), text(pathOf(QStringLiteral("a/picture.bmp"))));

    // Standing in a/x: a file beside it, a new one, one inside it.
    for (const QString& name :
         {QStringLiteral("a/picture.bmp"), QStringLiteral("a/new.bmp"), QStringLiteral("a/x/inside.bmp")}) {
        ASSERT_TRUE(runTypingAndEnter(dialog, pathOf(name))) << text(name);
        EXPECT_EQ(text(dialog.FileName), text(pathOf(name)));
    }
}

TEST_P(TypedNames, AFolderTypedOpensItAndTheDialogStays)
{
    ASSERT_TRUE(QDir(folder_.path()).mkpath(QStringLiteral("x/y")));
    createFile(pathOf(QStringLiteral("x/y/picture.bmp")));
    const StartedIn started(folder_.path());
    TFileDialog dialog(GetParam());

    testing_support::answerWith([this](QDialog& shown) {
        auto& files = static_cast<QFileDialog&>(shown);
        testing_support::enterFileName(files, pathOf(QStringLiteral("x")));
        EXPECT_TRUE(files.isVisible());
        EXPECT_EQ(text(files.directory().absolutePath()), text(pathOf(QStringLiteral("x"))));
        testing_support::enterFileName(files, QStringLiteral("y"));
        EXPECT_EQ(text(files.directory().absolutePath()), text(pathOf(QStringLiteral("x/y"))));
        testing_support::enterFileName(files, QStringLiteral("picture.bmp"));
        if (files.isVisible())
            files.reject();
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(text(dialog.FileName), text(pathOf(QStringLiteral("x/y/picture.bmp"))));
}

TEST_P(TypedNames, ANewDialogOpensInTheFolderTheProgramStartedIn)
{
    ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("elsewhere")));
    const StartedIn started(folder_.path());
    TFileDialog first(GetParam());
    testing_support::answerWith([this](QDialog& shown) {
        auto& files = static_cast<QFileDialog&>(shown);
        testing_support::enterFileName(files, pathOf(QStringLiteral("elsewhere")));
        files.reject();
    });
    first.Execute();

    TFileDialog second(GetParam());
    ASSERT_TRUE(runTypingAndEnter(second, QStringLiteral("picture.bmp")));
    EXPECT_EQ(text(second.FileName), text(pathOf(QStringLiteral("picture.bmp"))));
}

// A name is taken as typed, and an existing file without a question (a
// question box here would be a modal window without an answer). Only a save
// adds an extension, and only to a name that has none.
TEST_P(TypedNames, ANameIsKeptAsTypedWithoutQuestion)
{
    createFile(pathOf(QStringLiteral("existing.bmp")));
    const StartedIn started(folder_.path());
    TFileDialog dialog(GetParam());
    dialog.setFilters({QStringLiteral("Bitmap (*.bmp)")});

    const bool saving = GetParam() == TFileDialog::Save;
    for (const QString& name : {QStringLiteral("noextension"), QStringLiteral("existing.bmp")}) {
        ASSERT_TRUE(runTypingAndEnter(dialog, name)) << text(name);
        EXPECT_EQ(text(dialog.FileName),
                  text(pathOf(saving && name == QStringLiteral("noextension") ? QStringLiteral("noextension.bmp") : name)));
    }
}

// The extension comes from the filter chosen when the name is taken; a
// filter of all files adds none, and a name's own extension is kept.
TEST(SaveDialog, ANameWithoutExtensionGetsTheChosenFiltersOne)
{
    QTemporaryDir folder;
    const StartedIn started(folder.path());
    TFileDialog dialog(TFileDialog::Save);
    dialog.setFilters({QStringLiteral("Точечные рисунки (*.bmp)"), QStringLiteral("Изображения PNG (*.png)"),
                       QStringLiteral("Все файлы (*)")});
    struct Case {
        const char* filter;
        const char* typed;
        const char* taken;
    };
    for (const Case& tested : {Case{"Точечные рисунки (*.bmp)", "кадр 62", "кадр 62.bmp"},
                               Case{"Изображения PNG (*.png)", "кадр 62", "кадр 62.png"},
                               Case{"Изображения PNG (*.png)", "кадр.jpg", "кадр.jpg"},
                               Case{"Все файлы (*)", "кадр 62", "кадр 62"}}) {
        SCOPED_TRACE(testing::Message() << tested.filter << ", " << tested.typed);
        testing_support::answerWith([&](QDialog& shown) {
            auto& files = static_cast<QFileDialog&>(shown);
            files.selectNameFilter(QString::fromUtf8(tested.filter));
            typeAndEnter(files, QString::fromUtf8(tested.typed));
        });
        ASSERT_TRUE(dialog.Execute());
        EXPECT_EQ(text(dialog.FileName), text(QDir(folder.path()).filePath(QString::fromUtf8(tested.taken))));
    }
}

TEST_P(TypedNames, ANameWithQuotesIsOneName)
{
    createFile(pathOf(QStringLiteral("say \"cheese\".bmp")));
    const StartedIn started(folder_.path());
    TFileDialog dialog(GetParam());

    const QString names[] = {
        QStringLiteral("say \"cheese\".bmp"),  // an existing file
        QStringLiteral("my \"best\" picture.bmp"), QStringLiteral("a\"b.bmp"),
        QStringLiteral("\"quoted\".bmp"),          QStringLiteral("trailing\""),
    };
    for (const QString& name : names) {
        ASSERT_TRUE(runTypingAndEnter(dialog, name)) << text(name);
        EXPECT_EQ(text(dialog.FileName), text(pathOf(name)));
        ASSERT_TRUE(runTypingAndEnter(dialog, pathOf(name))) << "full path of " << text(name);
        EXPECT_EQ(text(dialog.FileName), text(pathOf(name)));
    }
}

TEST_P(TypedNames, APastedNameWithQuotesIsOneName)
{
    const StartedIn started(folder_.path());
    TFileDialog dialog(GetParam());
    const QString name = pathOf(QStringLiteral("from \"the\" clipboard.bmp"));
    QGuiApplication::clipboard()->setText(name);

    testing_support::answerWith([](QDialog& shown) {
        auto& files = static_cast<QFileDialog&>(shown);
        testing_support::focusNameBox(files);
        QTest::keyClick(files.windowHandle(), Qt::Key_V, Qt::ControlModifier);
        expectEnterTakes(files, "the pasted name");
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(text(dialog.FileName), text(name));
}

TEST_P(TypedNames, APictureClickedInTheListIsPreviewed)
{
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    ASSERT_TRUE(picture.save(pathOf(QStringLiteral("picture.bmp"))));
    const StartedIn started(folder_.path());
    TFileDialog dialog(GetParam());
    QString previewed;
    dialog.setPreview([&previewed](const QString& path) {
        previewed = path;
        return QImage(path);
    });

    testing_support::answerWith([this](QDialog& shown) {
        auto& files = static_cast<QFileDialog&>(shown);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&files));
        // The file list shows as a list or as a table of details.
        QAbstractItemView* list = files.findChild<QAbstractItemView*>(QStringLiteral("listView"));
        if (!list->isVisible())
            list = files.findChild<QAbstractItemView*>(QStringLiteral("treeView"));
        // The folder is listed in the background.
        const auto item = [&] {
            return static_cast<QFileSystemModel*>(list->model())->index(pathOf(QStringLiteral("picture.bmp")));
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->visualRect(item()).isValid(); }));
        QTest::mouseClick(files.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          list->viewport()->mapTo(&files, list->visualRect(item()).center()));
        auto* preview = files.findChild<QLabel*>(QStringLiteral("preview"));
        EXPECT_TRUE(preview && !preview->pixmap().isNull());
        expectEnterTakes(files, "the clicked picture");
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(text(previewed), text(pathOf(QStringLiteral("picture.bmp"))));
    EXPECT_EQ(text(dialog.FileName), text(pathOf(QStringLiteral("picture.bmp"))));
}

std::string kindName(const testing::TestParamInfo<TFileDialog::Kind>& info)
{
    return info.param == TFileDialog::Open ? "Open" : "Save";
}

INSTANTIATE_TEST_SUITE_P(OpenAndSave, TypedNames, testing::Values(TFileDialog::Open, TFileDialog::Save), kindName);

// A plain window with one button stands for the main window under the dialog.
class CompletionList : public testing::TestWithParam<TFileDialog::Kind> {
protected:
    void SetUp() override
    {
        for (const char* name : {"picture1.bmp", "picture2.bmp"})
            createFile(folder_.filePath(QString::fromLatin1(name)));
        window_.resize(400, 300);
        button_ = new QPushButton(QStringLiteral("Button"), &window_);
        button_->setGeometry(20, 20, 120, 40);
        QObject::connect(button_, &QPushButton::clicked, [this] { ++clicks_; });
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    }

    // Types a prefix that has completions, waits for their list and takes
    // the name with Enter; returns the name box's completer.
    QCompleter* typePrefixAndEnter(TFileDialog& dialog)
    {
        QCompleter* completer = nullptr;
        testing_support::answerWith([&completer](QDialog& shown) {
            auto& files = static_cast<QFileDialog&>(shown);
            // The folder is listed on a thread of the file system model. A
            // listing that comes in after the typing brings the list up only
            // while the name box has the focus, which a busy machine may not
            // have given the dialog yet: the typing waits for the listing.
            auto* model = files.findChild<QFileSystemModel*>();
            ASSERT_NE(model, nullptr);
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return model->rowCount(model->index(files.directory().absolutePath())) >= 2; }, 30000));
            testing_support::typeFileName(files, QStringLiteral("pict"));
            completer = files.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->completer();
            EXPECT_TRUE(QTest::qWaitFor([completer] { return completer->popup()->isVisible(); }))
                << "no completion list for a prefix of two files";
            expectEnterTakes(files, "pict");
        });
        EXPECT_TRUE(dialog.Execute());
        return completer;
    }

    void clickButton()
    {
        QTest::mouseClick(window_.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          button_->mapTo(&window_, button_->rect().center()));
    }

    QTemporaryDir folder_;
    QWidget window_;
    QPushButton* button_ = nullptr;
    int clicks_ = 0;
};

TEST_P(CompletionList, ClosesWithTheDialogSoTheFirstClickReachesTheWindow)
{
    const StartedIn started(folder_.path());
    TFileDialog dialog(GetParam(), &window_);
    QCompleter* completer = typePrefixAndEnter(dialog);
    ASSERT_NE(completer, nullptr);
    EXPECT_FALSE(completer->popup()->isVisible());

    clickButton();
    EXPECT_EQ(clicks_, 1);
}

TEST_P(CompletionList, StaysClosedWhenAFolderListingArrivesAfterTheDialog)
{
    const StartedIn started(folder_.path());
    TFileDialog dialog(GetParam(), &window_);
    QCompleter* completer = typePrefixAndEnter(dialog);
    ASSERT_NE(completer, nullptr);

    // What the completer does when the folder's listing comes in late.
    completer->complete();
    QTest::qWait(50);
    EXPECT_FALSE(completer->popup()->isVisible());
    clickButton();
    EXPECT_EQ(clicks_, 1);
}

INSTANTIATE_TEST_SUITE_P(OpenAndSave, CompletionList, testing::Values(TFileDialog::Open, TFileDialog::Save), kindName);

}  // namespace

// The interface is Russian, and so are Qt's own dialogs, whatever the
// user's locale (the suite runs under LANG=C).
TEST_P(TypedNames, SpeaksRussian)
{
    TFileDialog dialog(GetParam());
    const bool opens = GetParam() == TFileDialog::Open;
    testing_support::answerWith([opens](QDialog& opened) {
        auto& fileDialog = static_cast<QFileDialog&>(opened);
        const auto label = [&fileDialog](const char* name) {
            return text(fileDialog.findChild<QLabel*>(QString::fromLatin1(name))->text());
        };
        EXPECT_EQ(label("lookInLabel"), "Перейти к:");
        EXPECT_EQ(label("fileNameLabel"), "&Имя файла:");
        EXPECT_EQ(label("fileTypeLabel"), "Типы файлов:");
        EXPECT_EQ(text(confirmButton(fileDialog)->text()), opens ? "&Открыть" : "&Сохранить");
        auto* buttons = fileDialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        EXPECT_EQ(text(buttons->button(QDialogButtonBox::Cancel)->text()), "Отмена");
        EXPECT_EQ(text(fileDialog.windowTitle()), opens ? "Открыть" : "Сохранить как");
        fileDialog.reject();
    });
    dialog.Execute();
}

// A place offered beside the file list is there, and the dialog still opens
// in the folder it would open in.
TEST_P(TypedNames, OffersItsPlacesAndStillOpensWhereItWould)
{
    const StartedIn started(folder_.path());
    QTemporaryDir samples;
    TFileDialog dialog(GetParam());
    dialog.addPlace(samples.path());
    testing_support::answerWith([&](QDialog& opened) {
        auto& fileDialog = static_cast<QFileDialog&>(opened);
        EXPECT_TRUE(fileDialog.sidebarUrls().contains(QUrl::fromLocalFile(samples.path())));
        EXPECT_EQ(text(fileDialog.directory().absolutePath()), text(QDir(folder_.path()).absolutePath()));
        fileDialog.reject();
    });
    dialog.Execute();
}

// The program writes nothing but the pictures the student saves: the file
// dialogs keep no settings in the user's configuration.
TEST_P(TypedNames, KeepsNoSettingsOfItsOwn)
{
    const QString kept =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/QtProject.conf");
    const QFileInfo before(kept);
    {
        TFileDialog dialog(GetParam());
        testing_support::cancelFileDialog();
        dialog.Execute();
    }
    const QFileInfo after(kept);
    EXPECT_EQ(after.exists(), before.exists()) << text(kept);
    if (before.exists()) {
        EXPECT_EQ(after.lastModified(), before.lastModified()) << text(kept);
    }
    EXPECT_TRUE(QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName().startsWith("/dev/null"));
}
