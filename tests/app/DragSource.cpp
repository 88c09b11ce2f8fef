// A window that drags the files named on its command line when it is
// pressed, as a file manager does, for the test that drops files onto the
// real program in a real X server. The URLs carry the names' bytes
// percent-encoded, also bytes that are not UTF-8, as a file manager's do.
//   drag-source ABSOLUTE-PATH...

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
    QList<QUrl> files;
    for (int i = 1; i < argc; ++i)
        files << QUrl::fromEncoded("file://" + QByteArray(argv[i]).toPercentEncoding("/"));
    QApplication application(argc, argv);
    DragSource source(files);
    source.setWindowTitle(QStringLiteral("drag-source"));
    source.resize(200, 150);
    source.show();
    return application.exec();
}
