// The smallest Qt Widgets program, the yardstick for the editor's start-up:
// one window of the editor's size holding one push button.

#include <QApplication>
#include <QPushButton>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(353, 298);
    auto* button = new QPushButton(QStringLiteral("Button"), &window);
    button->move(8, 8);
    window.show();
    return application.exec();
}
