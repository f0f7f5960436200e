#include "TMainForm.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Tarnwick Editor"));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.tarnwick.Editor"));
    TMainForm mainForm;
    // Dialogs and the error box carry the program's icon too.
    QApplication::setWindowIcon(mainForm.windowIcon());
    mainForm.show();
    return application.exec();
}
