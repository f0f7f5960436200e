#include "app/TErrorBox.h"

#include "app/FormText.h"
#include "form/FailurePath.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>

#include <algorithm>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Descriptors held back for the error box. A failure caused by running out of
// descriptors must still reach the user, and showing a window takes a few
// (the X server's shared-memory segment, icon and font look-ups); without
// them the connection to the display breaks and the program ends.
// The toolkit needs descriptors of its own too (GLib's wake-up pipes, a
// dialog's folder watches) and ends the program when it finds none: the
// reserve never takes the last ones, and is handed back while the toolkit
// runs a dialog or the box.
class TDescriptorReserve {
public:
    static constexpr std::size_t Count = 8;
    // Left free when the reserve is taken: the action's one file at a time,
    // and what the toolkit opens now and then between dialogs.
    static constexpr std::size_t Spare = 4;

    void Hold()
    {
        if (Lent > 0 || Descriptors.size() >= Count)
            return;
        const std::size_t held = Descriptors.size();
        while (Descriptors.size() < held + Count + Spare) {
            const int descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (descriptor < 0)
                break;
            Descriptors.push_back(descriptor);
        }
        const std::size_t opened = Descriptors.size() - held;
        const std::size_t kept = std::min(Count, held + (opened > Spare ? opened - Spare : 0));
        while (Descriptors.size() > kept) {
            ::close(Descriptors.back());
            Descriptors.pop_back();
        }
    }

    void Release()
    {
        for (const int descriptor : Descriptors)
            ::close(descriptor);
        Descriptors.clear();
    }

    // While lent, the reserve stays with the toolkit.
    void Lend()
    {
        ++Lent;
        Release();
    }

    void TakeBack()
    {
        --Lent;
        Hold();
    }

private:
    std::vector<int> Descriptors;
    int Lent = 0;
};

TDescriptorReserve Reserve;

// While the box shows, the process may open descriptors up to its hard limit:
// a soft limit lowered while the program runs then holds the box back no
// more than the hard one would, even when an earlier box left the reserve
// short. The soft limit is the user's again afterwards.
class TSoftLimitRaised {
public:
    TSoftLimitRaised()
    {
        if (::getrlimit(RLIMIT_NOFILE, &Before) != 0 || Before.rlim_cur >= Before.rlim_max)
            return;
        rlimit raised = Before;
        raised.rlim_cur = raised.rlim_max;
        Raised = ::setrlimit(RLIMIT_NOFILE, &raised) == 0;
    }
    ~TSoftLimitRaised()
    {
        if (Raised)
            ::setrlimit(RLIMIT_NOFILE, &Before);
    }
    TSoftLimitRaised(const TSoftLimitRaised&) = delete;
    TSoftLimitRaised& operator=(const TSoftLimitRaised&) = delete;

private:
    rlimit Before {};
    bool Raised = false;
};

// Ctrl+C copies the whole box as text, as the system message box on Windows
// does: caption, message and button between dashed lines.
class TErrorMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->matches(QKeySequence::Copy)) {
            const QString rule = QStringLiteral("---------------------------\n");
            QString copied = rule + windowTitle() + u'\n' + rule + text() + u'\n' + rule;
            for (QAbstractButton* button : buttons())
                copied += button->text().remove(u'&') + u'\n';
            copied += rule;
            QGuiApplication::clipboard()->setText(copied);
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
};

// The box itself; ShowErrorBox lends it the reserved descriptors.
void ShowBox(const TErrorBoxContent& content)
{
    const QPointer<QWidget> focus = QApplication::focusWidget();
    const QPointer<QWidget> window = focus ? focus->window() : QApplication::activeWindow();

    // Every character counted, NULs included.
    TErrorMessageBox box(QMessageBox::Critical, FormText(content.Caption), FormText(content.Text), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();

    if (window && !window->isActiveWindow())
        window->activateWindow();
    if (focus && !focus->hasFocus())
        focus->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace

TToolkitDescriptors::TToolkitDescriptors() { Reserve.Lend(); }

TToolkitDescriptors::~TToolkitDescriptors() { Reserve.TakeBack(); }

// Everything the box may take while it shows. The reserve is taken back
// before the soft limit returns, into the low numbers the box gave up.
class TRoomForTheBox {
    TSoftLimitRaised Limit;
    TToolkitDescriptors Reserve;
};

void ShowErrorBox(const std::string& message)
{
    const TRoomForTheBox room;
    ShowBox(ErrorBoxFor(message));
}

void RunHandler(const std::function<void()>& handler)
{
    // None may unwind through Qt's frames. The descriptors go back before a
    // failure is read: even reading it may need one (a sanitized build checks
    // its type against the memory map).
    Reserve.Hold();
    RunEventHandler<TRoomForTheBox>(handler, ShowBox);
}
