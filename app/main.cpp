#include "app/FormText.h"
#include "app/TMainForm.h"
#include "form/TMainFormLayout.h"

#include <QApplication>
#include <QThreadPool>

#include <csignal>

int main(int argc, char* argv[])
{
    // A write past the file-size limit fails with EFBIG and reaches the error
    // box like any other failure, instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);

    // The program reads no arguments, Qt's own options among them; Qt reads
    // its environment variables all the same.
    char programName[] = "tarnwick-editor";
    int argumentCount = 1;
    char* arguments[] = {argc > 0 && argv[0] ? argv[0] : programName, nullptr};
    QApplication application(argumentCount, arguments);
    QApplication::setApplicationDisplayName(FormText(MainFormWindow.Caption));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.tarnwick.Editor"));
    // Each thread of Qt's shared pool takes a descriptor of its own, as many
    // threads as there are cores once the file dialog draws its icons, and
    // Qt ends the program when a thread finds none left. The editor has no
    // parallel work to give it.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    TMainForm mainForm;
    mainForm.show();
    return application.exec();
}
