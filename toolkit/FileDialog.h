#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QLabel;
class QWidget;

namespace toolkit {

class SingleNameDialog;

// A common file dialog: open or save, an optional list of filters and an
// optional preview of the selected picture beside the file list. The file need
// not exist, and an existing file is replaced without a question. In a save
// dialog a name typed without an extension gets the one of the chosen filter,
// where that filter names one ("Точечные рисунки (*.bmp)", not "Все файлы (*)"). What the name box holds is one file name, relative to
// the folder shown or a full path, whatever characters it contains; a
// folder's name opens that folder. The dialog is kept between showings, so it
// opens in the folder it was left in.
class TFileDialog {
public:
    enum Kind { Open, Save };
    using PreviewLoader = std::function<QImage(const QString& path)>;

    explicit TFileDialog(Kind kind, QWidget* owner = nullptr);
    ~TFileDialog();
    TFileDialog(const TFileDialog&) = delete;
    TFileDialog& operator=(const TFileDialog&) = delete;

    void setFilters(const QStringList& filters) { filters_ = filters; }
    void setPreview(PreviewLoader loader) { preview_ = std::move(loader); }
    // A folder offered among the places beside the file list; the dialog
    // still opens where it would.
    void addPlace(const QString& folder) { places_ << folder; }
    // The name the name box offers when the dialog opens; none unless set.
    void setSuggestedName(const QString& name) { suggestedName_ = name; }

    // Runs the dialog modally; true when the user confirmed a name, which is
    // then in FileName.
    bool Execute();

    QString FileName;

private:
    void build();
    void showPreview(const QString& path);

    Kind kind_;
    QWidget* owner_;
    QStringList filters_;
    PreviewLoader preview_;
    QStringList places_;
    QString suggestedName_;
    std::unique_ptr<SingleNameDialog> dialog_;
    QLabel* previewLabel_ = nullptr;
};

}  // namespace toolkit
