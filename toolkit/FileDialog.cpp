#include "FileDialog.h"

#include "ModalSeam.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>

namespace toolkit {
namespace {

constexpr int kPreviewSide = 180;

}  // namespace

TFileDialog::TFileDialog(Kind kind, QWidget* owner) : kind_(kind), owner_(owner) {}

TFileDialog::~TFileDialog() = default;

void TFileDialog::build()
{
    dialog_ = std::make_unique<QFileDialog>(owner_);
    // Qt's own dialog, not the desktop's: it can carry the preview, and a test
    // can answer it through the same widgets a person uses.
    dialog_->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog_->setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog_->setAcceptMode(kind_ == Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog_->setFileMode(QFileDialog::AnyFile);
    if (!filters_.isEmpty())
        dialog_->setNameFilters(filters_);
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
    dialog_->selectFile(QString());
    if (runModal(*dialog_) != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog_->selectedFiles();
    if (chosen.isEmpty())
        return false;
    FileName = chosen.first();
    return true;
}

}  // namespace toolkit
