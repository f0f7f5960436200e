// Preloaded (LD_PRELOAD) into the editor or its stock twin on an X server, to
// time what a user feels. Once the window has painted, it chooses the image
// named by TARNWICK_BENCH_ROM through "Load Rom", then sends real input
// through the X server's XTEST extension, as xdotool does, and prints
//   switch <ns>  from sending an arrow key to the team list until the paint
//                pass that shows the new team's fields and strip is done
//   save <ns>    from sending a click on "Save Current" until the write of
//                the record (pwrite) has returned
// TARNWICK_BENCH_SWITCHES and TARNWICK_BENCH_SAVES of each (default 40, 20),
// then ends the process. On a failure it prints "input-latency-error WHY".

#include "bench/TXTestInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

std::int64_t NowNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

std::atomic<std::int64_t> LastWriteNs {0};

} // namespace

[[noreturn]] void Fail(const std::string& why)
{
    std::printf("input-latency-error %s\n", why.c_str());
    std::fflush(stdout);
    std::_Exit(1);
}

namespace {

int Count(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

bool InsideNamed(const QObject* object, const QString& prefix)
{
    for (; object; object = object->parent())
        if (object->objectName().startsWith(prefix))
            return true;
    return false;
}

class TInputLatency : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Paint:
            if (!Window && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
                Window = static_cast<QWidget*>(watched);
                QTimer::singleShot(200, this, [this] { LoadRom(); });
            }
            if (Waiting == TWait::SwitchPaint && KeySeen) {
                FieldPainted = FieldPainted || InsideNamed(watched, QStringLiteral("StatsEdit"));
                PicturePainted = PicturePainted || watched->objectName() == QStringLiteral("TeamAvatarsImage");
                if (FieldPainted && PicturePainted) {
                    Waiting = TWait::None;
                    // Queued, so the whole paint pass (the rest and the flush) is done first.
                    QMetaObject::invokeMethod(this, [this] { SwitchDone(NowNs()); }, Qt::QueuedConnection);
                }
            }
            break;
        case QEvent::KeyPress:
            KeySeen = KeySeen || Waiting == TWait::SwitchPaint;
            break;
        case QEvent::MouseButtonRelease:
            if (Waiting == TWait::SaveWrite && watched == Save) {
                Waiting = TWait::None;
                // After the click's handler has run.
                QMetaObject::invokeMethod(this, [this] { SaveDone(); }, Qt::QueuedConnection);
            }
            break;
        case QEvent::Show:
            // The path typed into the dialog's name box and confirmed with
            // Enter, as a user would choose it.
            if (auto* dialog = qobject_cast<QFileDialog*>(watched))
                QTimer::singleShot(100, dialog, [dialog] {
                    auto* nameBox = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                    if (!nameBox)
                        Fail("the file dialog has no name box");
                    nameBox->setText(QString::fromLocal8Bit(std::getenv("TARNWICK_BENCH_ROM")));
                    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                        QKeyEvent enter(type, Qt::Key_Return, Qt::NoModifier);
                        QCoreApplication::sendEvent(nameBox, &enter);
                    }
                });
            break;
        default:
            break;
        }
        return false;
    }

private:
    enum class TWait { None, SwitchPaint, SaveWrite };

    template <typename T>
    T* Child(const char* name)
    {
        T* child = Window->findChild<T*>(QString::fromLatin1(name));
        if (!child)
            Fail(std::string("the window has no ") + name);
        return child;
    }

    void LoadRom()
    {
        if (!std::getenv("TARNWICK_BENCH_ROM"))
            Fail("TARNWICK_BENCH_ROM is not set");
        List = Child<QWidget>("TeamSelect");
        Save = Child<QAbstractButton>("SaveCurrentButton");
        Child<QWidget>("TeamAvatarsImage");
        // The editor's file dialog runs its own loop until the filter accepts it.
        Child<QAbstractButton>("LoadRomButton")->click();
        WaitForLoad(100);
    }

    void WaitForLoad(int triesLeft)
    {
        if (!List->isEnabled()) {
            if (triesLeft == 0)
                Fail("no image was loaded");
            QTimer::singleShot(50, this, [this, triesLeft] { WaitForLoad(triesLeft - 1); });
            return;
        }
        Window->activateWindow();
        List->setFocus();
        const QPoint center = Window->mapToGlobal(Window->rect().center());
        Input.MoveTo(center.x(), center.y());
        QTimer::singleShot(300, this, [this] { NextSwitch(); });
    }

    void NextSwitch()
    {
        if (static_cast<int>(Switches.size()) == Count("TARNWICK_BENCH_SWITCHES", 40))
            return StartSaves();
        if (!List->hasFocus())
            Fail("the team list lost the focus");
        // Down the list and back up.
        const bool down = Switches.size() % 8 < 4;
        Waiting = TWait::SwitchPaint;
        KeySeen = FieldPainted = PicturePainted = false;
        Timeout(Switches.size());
        Start = NowNs();
        Input.Tap(down ? TXTestInput::TKey::Down : TXTestInput::TKey::Up);
    }

    void SwitchDone(std::int64_t painted)
    {
        Switches.push_back(painted - Start);
        QTimer::singleShot(50, this, [this] { NextSwitch(); });
    }

    void StartSaves()
    {
        const QPoint center = Save->mapToGlobal(Save->rect().center());
        Input.MoveTo(center.x(), center.y());
        QTimer::singleShot(200, this, [this] { NextSave(); });
    }

    void NextSave()
    {
        if (static_cast<int>(Saves.size()) == Count("TARNWICK_BENCH_SAVES", 20))
            return Report();
        Waiting = TWait::SaveWrite;
        Timeout(Switches.size() + Saves.size());
        LastWriteNs = 0;
        Start = NowNs();
        Input.Click();
    }

    void SaveDone()
    {
        const std::int64_t written = LastWriteNs;
        if (written < Start)
            Fail("the click on Save Current wrote nothing");
        Saves.push_back(written - Start);
        QTimer::singleShot(100, this, [this] { NextSave(); });
    }

    // A step that has not finished two seconds on ends the run.
    void Timeout(std::size_t step)
    {
        QTimer::singleShot(2000, this, [this, step] {
            if (Switches.size() + Saves.size() == step && Waiting != TWait::None)
                Fail(Waiting == TWait::SwitchPaint ? "a team switch did not paint" : "a click was not seen");
        });
    }

    void Report()
    {
        for (const std::int64_t ns : Switches)
            std::printf("switch %lld\n", static_cast<long long>(ns));
        for (const std::int64_t ns : Saves)
            std::printf("save %lld\n", static_cast<long long>(ns));
        std::fflush(stdout);
        std::_Exit(0);
    }

    TXTestInput Input;
    QWidget* Window = nullptr;
    QWidget* List = nullptr;
    QAbstractButton* Save = nullptr;
    TWait Waiting = TWait::None;
    bool KeySeen = false;
    bool FieldPainted = false;
    bool PicturePainted = false;
    std::int64_t Start = 0;
    std::vector<std::int64_t> Switches;
    std::vector<std::int64_t> Saves;
};

void InstallInputLatency()
{
    QCoreApplication::instance()->installEventFilter(new TInputLatency);
}

template <typename T>
T Real(const char* name)
{
    static_assert(sizeof(T) == sizeof(void*));
    return reinterpret_cast<T>(dlsym(RTLD_NEXT, name));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallInputLatency)

// The record's write, timed where it returns.
extern "C" ssize_t pwrite64(int file, const void* data, size_t size, off64_t offset)
{
    static const auto real = Real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    const ssize_t written = real(file, data, size, offset);
    LastWriteNs = NowNs();
    return written;
}

extern "C" ssize_t pwrite(int file, const void* data, size_t size, off_t offset)
{
    static const auto real = Real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    const ssize_t written = real(file, data, size, offset);
    LastWriteNs = NowNs();
    return written;
}
