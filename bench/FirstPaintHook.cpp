// Preloaded (LD_PRELOAD) into a Qt Widgets program to time its start-up: once
// the first paint of any widget has been handled, prints
// "first-paint <CLOCK_MONOTONIC ns> <VmHWM kB>" and ends the process at once.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

namespace {

long PeakResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmHWM:"))
            return std::stol(line.substr(6));
    return -1;
}

void ReportAndExit()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long nanoseconds = now.tv_sec * 1'000'000'000LL + now.tv_nsec;
    std::printf("first-paint %lld %ld\n", nanoseconds, PeakResidentKiB());
    std::fflush(stdout);
    std::_Exit(0);
}

class TFirstPaintFilter : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!Seen && event->type() == QEvent::Paint && watched->isWidgetType()) {
            Seen = true;
            // Queued, so the whole paint pass (children and flush) is done first.
            QMetaObject::invokeMethod(QCoreApplication::instance(), &ReportAndExit, Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool Seen = false;
};

void InstallFirstPaintFilter()
{
    QCoreApplication::instance()->installEventFilter(new TFirstPaintFilter);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallFirstPaintFilter)
