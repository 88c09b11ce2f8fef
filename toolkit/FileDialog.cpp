#include "FileDialog.h"

#include "ModalSeam.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>

namespace toolkit {
namespace {

constexpr int kPreviewSide = 180;

// The name with the extension of the filter added, when the name has none
// and the filter names exactly one, as "Точечные рисунки (*.bmp)" does.
QString withExtensionOf(const QString& filter, const QString& name)
{
    static const QRegularExpression kOnePattern(QStringLiteral(R"(\(\*\.([^\s()*]+)\)$)"));
    const QRegularExpressionMatch pattern = kOnePattern.match(filter);
    if (!pattern.hasMatch() || !QFileInfo(name).suffix().isEmpty())
        return name;
    return name + QLatin1Char('.') + pattern.captured(1);
}

}  // namespace

// Qt's own file dialog, not the desktop's: it can carry the preview, and a
// test can answer it through the same widgets a person uses. Its name box is
// read here as one name. Qt reads quotes in it as a list of names, and lets
// its file list's selection outvote the typed name; while a path is typed,
// Qt selects each folder on it in that list and can leave one selected (it
// does so reliably for a one-letter folder), which turns a typed full path
// into a folder to open or a disabled Open button.
class SingleNameDialog : public QFileDialog {
public:
    SingleNameDialog(AcceptMode mode, QWidget* owner);

    // The name taken when the dialog was last accepted, as an absolute path.
    const QString& chosenName() const { return chosen_; }

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void keepConfirmOnForTypedName();

    QLineEdit* nameBox_;
    QPushButton* confirmButton_;
    // The name box's completion list is a window of its own: Qt leaves it open
    // when Enter in the name box closes the dialog, and then it stays over the
    // owner window and takes the next click. It goes with the dialog.
    QAbstractItemView* completionList_ = nullptr;
    QString chosen_;
};

SingleNameDialog::SingleNameDialog(AcceptMode mode, QWidget* owner) : QFileDialog(owner)
{
    setOption(DontUseNativeDialog, true);
    setOption(DontConfirmOverwrite, true);
    setAcceptMode(mode);
    setFileMode(AnyFile);
    // No initial folder: the folder the program was started in. Qt would
    // open the one another dialog was last left in, even in an earlier run.
    setDirectory(QDir::currentPath());

    nameBox_ = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    confirmButton_ = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))
                         ->button(mode == AcceptOpen ? QDialogButtonBox::Open : QDialogButtonBox::Save);
    // Qt judges the button after each change of the name and of the list's
    // selection; this runs after it and overrules a disabled button.
    QObject::connect(nameBox_, &QLineEdit::textChanged, this, [this] { keepConfirmOnForTypedName(); });
    confirmButton_->installEventFilter(this);
    if (QCompleter* completer = nameBox_->completer()) {
        completionList_ = completer->popup();
        completionList_->installEventFilter(this);
    }
}

void SingleNameDialog::accept()
{
    const QString typed = nameBox_->text();
    // With nothing typed the list decides, as in Qt: a folder picked there.
    const QString name =
        typed.isEmpty() ? selectedFiles().value(0) : QDir::cleanPath(directory().absoluteFilePath(typed));
    if (name.isEmpty())
        return;
    if (QFileInfo(name).isDir()) {
        setDirectory(name);
        nameBox_->clear();
        return;
    }
    chosen_ = acceptMode() == AcceptSave ? withExtensionOf(selectedNameFilter(), name) : name;
    QDialog::accept();
}

void SingleNameDialog::keepConfirmOnForTypedName()
{
    if (!nameBox_->text().isEmpty() && !confirmButton_->isEnabled())
        confirmButton_->setEnabled(true);
}

bool SingleNameDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == confirmButton_ && event->type() == QEvent::EnabledChange)
        keepConfirmOnForTypedName();
    // A folder listing that arrives after the dialog closed makes the
    // completer show its list again; it is closed as soon as it appears (it
    // cannot be stopped from inside its own show).
    if (watched == completionList_ && event->type() == QEvent::Show && !isVisible())
        QMetaObject::invokeMethod(completionList_, &QWidget::hide, Qt::QueuedConnection);
    return QFileDialog::eventFilter(watched, event);
}

void SingleNameDialog::hideEvent(QHideEvent* event)
{
    if (completionList_)
        completionList_->hide();
    QFileDialog::hideEvent(event);
}

TFileDialog::TFileDialog(Kind kind, QWidget* owner) : kind_(kind), owner_(owner) {}

TFileDialog::~TFileDialog() = default;

void TFileDialog::build()
{
    dialog_ =
        std::make_unique<SingleNameDialog>(kind_ == Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave, owner_);
    if (!filters_.isEmpty())
        dialog_->setNameFilters(filters_);
    QList<QUrl> places = dialog_->sidebarUrls();
    for (const QString& folder : places_)
        places << QUrl::fromLocalFile(folder);
    dialog_->setSidebarUrls(places);
    if (preview_) {
        if (auto* grid = qobject_cast<QGridLayout*>(dialog_->layout())) {
            previewLabel_ = new QLabel(dialog_.get());
            previewLabel_->setObjectName(QStringLiteral("preview"));
            previewLabel_->setFixedSize(kPreviewSide, kPreviewSide);
            previewLabel_->setAlignment(Qt::AlignCenter);
            previewLabel_->setFrameShape(QFrame::StyledPanel);
            grid->addWidget(previewLabel_, 1, grid->columnCount(), grid->rowCount() - 1, 1);
            QObject::connect(dialog_.get(), &QFileDialog::currentChanged, dialog_.get(),
                             [this](const QString& path) { showPreview(path); });
        }
    }
}

void TFileDialog::showPreview(const QString& path)
{
    if (!previewLabel_)
        return;
    QImage picture;
    if (QFileInfo(path).isFile()) {
        try {
            picture = preview_(path);
        } catch (...) {
            // A file that does not load simply has no preview.
            picture = QImage();
        }
    }
    if (picture.isNull()) {
        previewLabel_->clear();
        return;
    }
    previewLabel_->setPixmap(QPixmap::fromImage(
        picture.scaled(kPreviewSide - 4, kPreviewSide - 4, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

bool TFileDialog::Execute()
{
    if (!dialog_)
        build();
    dialog_->selectFile(suggestedName_);
    if (runModal(*dialog_) != QDialog::Accepted)
        return false;
    FileName = dialog_->chosenName();
    return true;
}

}  // namespace toolkit
