// A drag source for the end-to-end tests: a window titled "Drag source"
// that, pressed, drags its arguments as text/uri-list (each as given, bytes
// and all) and, once the drag ends, prints "copy" when the target took the
// drop, "refused" when not. It runs on until it is ended, as a file manager
// does: the target asks for the dragged data once the drop has come.

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>

#include <cstdio>

namespace {

class TDragSource : public QWidget {
public:
    // Outside the window manager's care, so that it never takes the focus
    // from the window the test is driving.
    explicit TDragSource(QByteArray uris)
        : QWidget(nullptr, Qt::Window | Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus),
          Uris(std::move(uris))
    {
        setWindowTitle(QStringLiteral("Drag source"));
        setFixedSize(120, 120);
    }

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        auto* data = new QMimeData;
        data->setData(QStringLiteral("text/uri-list"), Uris);
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(Qt::CopyAction);
        std::puts(action == Qt::CopyAction ? "copy" : "refused");
        std::fflush(stdout);
    }

private:
    QByteArray Uris;
};

} // namespace

int main(int argc, char* argv[])
{
    QByteArray uris;
    for (int i = 1; i < argc; ++i)
        uris += QByteArray(argv[i]) + "\r\n";
    int qtArgumentCount = 1;
    QApplication application(qtArgumentCount, argv);
    TDragSource source(uris);
    source.move(0, 0);
    source.show();
    return application.exec();
}
