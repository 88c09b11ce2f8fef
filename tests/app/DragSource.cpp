// A window that drags the files named on its command line when it is
// pressed, as a file manager does, for the test that drops files onto the
// real program in a real X server.
//   drag-source FILE...

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

class DragSource : public QWidget {
public:
    explicit DragSource(QList<QUrl> files) : files_(std::move(files)) {}

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        auto* dragged = new QMimeData;
        dragged->setUrls(files_);
        // Qt deletes the drag once the target has taken the data.
        auto* drag = new QDrag(this);
        drag->setMimeData(dragged);
        drag->exec(Qt::CopyAction);
    }

private:
    QList<QUrl> files_;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QList<QUrl> files;
    for (const QString& path : QCoreApplication::arguments().mid(1))
        files << QUrl::fromLocalFile(path);
    DragSource source(files);
    source.setWindowTitle(QStringLiteral("drag-source"));
    source.resize(200, 150);
    source.show();
    return application.exec();
}
