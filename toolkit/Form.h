#pragma once

#include <QDialog>

namespace toolkit {

// Modal results as the windows report them.
enum ModalResult { mrOk = 1, mrCancel = 2 };

// A secondary window: created once at start, shown modally, only hidden when
// closed, so it keeps its state from one showing to the next.
class TForm : public QDialog {
    Q_OBJECT

public:
    explicit TForm(QWidget* parent = nullptr);

    // Fits the window into the screen's work area, centres it there and runs
    // it modally. Closing it by its title bar or with Escape counts as Cancel.
    int ShowModal();

    // Fixes the client size; with the dialog border every window has from its
    // construction, it cannot be resized, minimised or maximised.
    void setFixedDialogBorder(int clientWidth, int clientHeight);
    // The same at the size the window's design gave it.
    void setFixedDialogBorder() { setFixedDialogBorder(width(), height()); }

protected:
    // Lays the window out for a work area that leaves `room` for its client
    // area. The design's layout stands as it is unless a window overrides it.
    virtual void fitInto(QSize room);

public slots:
    void closeWithOk() { done(mrOk); }
    void closeWithCancel() { done(mrCancel); }
    void reject() override { done(mrCancel); }

private:
    QSize frameAllowance() const;
};

}  // namespace toolkit
