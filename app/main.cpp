#include "TMainForm.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Tarnwick Editor"));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.tarnwick.Editor"));
    TMainForm mainForm;
    mainForm.show();
    return application.exec();
}
