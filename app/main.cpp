#include "app/FormText.h"
#include "app/TMainForm.h"
#include "form/TMainFormLayout.h"

#include <QApplication>
#include <QThreadPool>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/resource.h>

namespace {

// Free descriptors the toolkit takes to start, run the file dialog and show
// the error box, found by starting the editor under ever lower limits: on a
// bare X server 9 (the X connection; a wake-up for the event loop of each
// thread: the main one, the X event reader, D-Bus, the dialog's folder reader
// and the shared pool; the dialog's folder watch; the ROM image), and one
// more for each D-Bus connection a desktop adds (the session bus, the
// accessibility bus). With fewer the toolkit reports nothing: GLib ends the
// program with a trap when a thread finds no descriptor for its wake-up.
constexpr int ToolkitDescriptors = 11;

// Descriptors free below the soft limit, counted up to `enough`: the
// system hands out the lowest free number, and none at or past the limit.
int FreeDescriptors(int enough)
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return enough;
    int free = 0;
    for (rlim_t number = 0; number < limit.rlim_cur && free < enough; ++number) {
        if (::fcntl(static_cast<int>(number), F_GETFD) == -1 && errno == EBADF)
            ++free;
    }
    return free;
}

} // namespace

int main(int argc, char* argv[])
{
    // A write past the file-size limit fails with EFBIG and reaches the error
    // box like any other failure, instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);

    if (const int free = FreeDescriptors(ToolkitDescriptors); free < ToolkitDescriptors) {
        std::fprintf(stderr,
            "tarnwick-editor: Too many open files: %d of the %d file descriptors the window needs are free "
            "below the limit; raise it (ulimit -n) and start again.\n",
            free, ToolkitDescriptors);
        return 1;
    }
    // Each window's picture goes to the X server in a shared-memory segment
    // that the server hands over as a descriptor. With none free, the program
    // waits for it for good, or the connection breaks; a window this size
    // draws as fast without it.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");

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
