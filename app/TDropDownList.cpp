#include "app/TDropDownList.h"

#include "app/FormText.h"
#include "form/TMainFormLayout.h"
#include "form/WindowRules.h"

#include <QKeyEvent>
#include <QListView>
#include <QStyledItemDelegate>
#include <QWheelEvent>

namespace {

class TFixedHeightDelegate : public QStyledItemDelegate {
public:
    explicit TFixedHeightDelegate(TDropDownList* list) : QStyledItemDelegate(list), List(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(List->itemHeight());
        return size;
    }

private:
    const TDropDownList* List;
};

constexpr TListKeyCodes QtListKeys {
    .Left = Qt::Key_Left, .Up = Qt::Key_Up, .Right = Qt::Key_Right, .Down = Qt::Key_Down, .Home = Qt::Key_Home,
    .End = Qt::Key_End};

std::optional<TDropDownListRules::TKey> ListKey(int key)
{
    return ::ListKey(key, QtListKeys);
}

} // namespace

TDropDownList::TDropDownList(QWidget* parent) : QComboBox(parent), ItemHeight(ListItemHeight)
{
    setEditable(false);
    setFocusPolicy(Qt::StrongFocus);

    if (auto* list = qobject_cast<QListView*>(view()))
        list->setUniformItemSizes(true);
    setItemDelegate(new TFixedHeightDelegate(this));
    // Installed after the popup's own filter, so it sees the keys first.
    view()->installEventFilter(this);

    connect(this, &QComboBox::activated, this, &TDropDownList::selected);
}

void TDropDownList::setItems(std::span<const std::string_view> items)
{
    clear();
    for (const std::string_view item : items)
        addItem(FormText(item));
    // The rules ask this list's clock, so a clock set later still counts.
    Rules.emplace(items, [this] { return Clock(); });
}

void TDropDownList::setClock(TFormClock clock)
{
    Clock = std::move(clock);
}

void TDropDownList::setItemHeight(int height)
{
    ItemHeight = height;
    // The view keeps the rows' sizes it has measured.
    if (auto* list = qobject_cast<QListView*>(view()))
        list->doItemsLayout();
}

void TDropDownList::show(const TDropDownListRules::TOutcome& outcome)
{
    if (!outcome.RunSelect)
        return;
    setCurrentIndex(outcome.Index);
    if (view()->isVisible())
        view()->setCurrentIndex(model()->index(outcome.Index, modelColumn(), rootModelIndex()));
    emit selected(outcome.Index);
}

bool TDropDownList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view() && Rules && view()->isVisible()
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
        && openListKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QComboBox::eventFilter(watched, event);
}

// A key in the dropped-down list; false leaves it to Qt's popup.
bool TDropDownList::openListKey(QKeyEvent* event)
{
    const int highlighted = view()->currentIndex().isValid() ? view()->currentIndex().row() : currentIndex();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->type() == QEvent::ShortcutOverride) {
        // Qt closes the list on these and picks the highlighted item again.
        // The moves have picked it already, so the list only closes; an item
        // the mouse highlighted is still Qt's to pick.
        const bool closes = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
            || event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && modifiers == Qt::AltModifier);
        if (!closes || highlighted != currentIndex())
            return false;
        hidePopup();
        event->accept();
        return true;
    }
    const auto key = ListKey(event->key());
    if (!key || modifiers != Qt::NoModifier)
        return false;
    show(Rules->Key(*key, highlighted));
    event->accept();
    return true;
}

void TDropDownList::keyPressEvent(QKeyEvent* event)
{
    if (!Rules) {
        QComboBox::keyPressEvent(event);
        return;
    }
    const QString text = event->text();
    const bool isLetter = !text.isEmpty() && text.at(0).isPrint()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (isLetter) {
        const auto outcome = Rules->Type(text.toStdString(), currentIndex());
        if (outcome.Handled) {
            show(outcome);
            event->accept();
            return;
        }
    }
    // Alt+Down and the like open the list: Qt's business.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (const auto key = ListKey(event->key()); key && modifiers == Qt::NoModifier) {
        show(Rules->Key(*key, currentIndex()));
        event->accept();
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
