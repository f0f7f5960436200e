#include "TDropDownList.h"

#include <QKeyEvent>
#include <QListView>
#include <QStyledItemDelegate>
#include <QWheelEvent>

namespace {

class TFixedHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(TDropDownList::ItemHeight);
        return size;
    }
};

} // namespace

TDropDownList::TDropDownList(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    setFocusPolicy(Qt::StrongFocus);

    if (auto* list = qobject_cast<QListView*>(view()))
        list->setUniformItemSizes(true);
    setItemDelegate(new TFixedHeightDelegate(this));

    Elapsed.start();
    Clock = [this] { return Elapsed.elapsed(); };

    connect(this, &QComboBox::activated, this, &TDropDownList::selected);
}

void TDropDownList::setClock(std::function<qint64()> msecs)
{
    Clock = std::move(msecs);
    LastLetterTime.reset();
}

void TDropDownList::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    const bool isLetter = !text.isEmpty() && text.at(0).isPrint()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (isLetter && typeAhead(text)) {
        event->accept();
        return;
    }
    // A closed drop-down list steps on all four arrow keys: Left as Up,
    // Right as Down.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) && modifiers == Qt::NoModifier) {
        QKeyEvent step(event->type(), event->key() == Qt::Key_Left ? Qt::Key_Up : Qt::Key_Down,
            event->modifiers(), QString(), event->isAutoRepeat(), static_cast<ushort>(event->count()));
        QComboBox::keyPressEvent(&step);
        event->setAccepted(step.isAccepted());
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TDropDownList::wheelEvent(QWheelEvent* event)
{
    // Only the focused list follows the wheel, so scrolling the window past it
    // cannot switch teams.
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

bool TDropDownList::typeAhead(const QString& letters)
{
    const qint64 now = Clock();
    if (!LastLetterTime || now - *LastLetterTime >= TypeAheadInterval)
        Prefix.clear();
    LastLetterTime = now;

    // A letter that matches nothing leaves the prefix as it was.
    const QString candidate = Prefix + letters;
    const int found = findPrefix(candidate);
    if (found < 0)
        return false;

    Prefix = candidate;
    if (found != currentIndex()) {
        setCurrentIndex(found);
        emit selected(found);
    }
    return true;
}

int TDropDownList::findPrefix(const QString& prefix) const
{
    for (int i = 0; i < count(); ++i) {
        if (itemText(i).startsWith(prefix, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}
