/*
 * Gives Qt's accessibility layer its own interfaces for four widget classes and presents a stat
 * field and its inner editor as one node. InstallAccessibleControls hooks into Qt at two points:
 * ControlFactory, which Qt asks for an interface when a widget needs one, and Retarget, which sees
 * accessibility events before the platform does. Text queries on a field are passed down to its
 * editor, while events raised by the editor are passed up as events of the field. The two
 * directions belong together: the field reports no children, so an event naming the editor would
 * point at a node outside the tree.
 */
#include "app/AccessibleControls.h"

#include "app/TDropDownList.h"
#include "app/TImageBox.h"
#include "app/TSpinEdit.h"
#include "form/TMainFormLayout.h"
#include "stats/IntegerConversion.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>

namespace {

// The text of a field's editor, reached through Qt's own interface for it.
QAccessibleTextInterface* EditorText(const TSpinEdit* field)
{
    // Qt creates the editor's interface on first request and caches it, so it is looked up on each
    // call and not owned here. The result can be null, and each caller then has its own fallback.
    QAccessibleInterface* editor = QAccessible::queryAccessibleInterface(field->editor());
    return editor ? editor->textInterface() : nullptr;
}

// A stat field: one spin button, its editor's text its own, so that the
// focus and the text are the field's and no unnamed text stands inside it.
class TSpinEditAccessible final : public QAccessibleWidget,
                                  public QAccessibleValueInterface,
                                  public QAccessibleTextInterface {
public:
    explicit TSpinEditAccessible(TSpinEdit* field)
        : QAccessibleWidget(field, QtAccessibleRole(TAccessibleRole::SpinButton))
    {
    }

    // The cast holds because ControlFactory builds this class only for an object whose class
    // matched TSpinEdit.
    TSpinEdit* field() const { return static_cast<TSpinEdit*>(widget()); }

    // The next three answers must agree: no children, none at any index, and no index for any
    // interface. Retarget relies on this when it moves the editor's events to the field.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text kind) const override
    {
        // Only the value is answered here. Name, description and the rest come from the base
        // class, which takes the name from the widget's accessibleName.
        if (kind == QAccessible::Value)
            return field()->text();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // The widget itself is not a line edit to Qt, so the editing abilities of its inner editor
        // have to be declared here, on top of the base state.
        state.editable = true;
        state.selectableText = true;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The casts are needed, not decoration: each base class sits at its own address inside the
        // object, and the caller turns the void pointer straight back into the interface it asked
        // for. Returning plain this would give it the wrong base.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The number shown; none for a text that is no whole number.
    QVariant currentValue() const override
    {
        // Text such as an empty string gives an invalid variant, which a reader can tell apart
        // from a real 0.
        if (const auto number = TryStrToInt(field()->text().toStdString()))
            return *number;
        return {};
    }
    void setCurrentValue(const QVariant& value) override
    {
        // A value below the minimum or above the maximum becomes that limit. A variant that can't
        // be converted counts as 0 and is then bounded the same way.
        field()->setText(QString::number(qBound(SpinField.MinValue, value.toInt(), SpinField.MaxValue)));
    }
    QVariant maximumValue() const override { return SpinField.MaxValue; }
    QVariant minimumValue() const override { return SpinField.MinValue; }
    QVariant minimumStepSize() const override { return SpinField.Increment; }

    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        // Both ends are already 0, so without an editor the caller reads an empty selection, not
        // unset integers.
        if (auto* text = EditorText(field()))
            text->selection(index, start, end);
    }
    int selectionCount() const override { return withText(&QAccessibleTextInterface::selectionCount); }
    void addSelection(int start, int end) override
    {
        if (auto* text = EditorText(field()))
            text->addSelection(start, end);
    }
    void removeSelection(int index) override
    {
        if (auto* text = EditorText(field()))
            text->removeSelection(index);
    }
    void setSelection(int index, int start, int end) override
    {
        if (auto* text = EditorText(field()))
            text->setSelection(index, start, end);
    }
    int cursorPosition() const override { return withText(&QAccessibleTextInterface::cursorPosition); }
    void setCursorPosition(int position) override
    {
        if (auto* text = EditorText(field()))
            text->setCursorPosition(position);
    }
    QString text(int start, int end) const override
    {
        auto* text = EditorText(field());
        return text ? text->text(start, end) : QString();
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override
    {
        *start = *end = -1;
        // The range was preset to -1, -1, which stands for no text found when there is no editor.
        // The two sibling methods below do the same.
        auto* text = EditorText(field());
        return text ? text->textBeforeOffset(offset, type, start, end) : QString();
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override
    {
        *start = *end = -1;
        auto* text = EditorText(field());
        return text ? text->textAfterOffset(offset, type, start, end) : QString();
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override
    {
        *start = *end = -1;
        auto* text = EditorText(field());
        return text ? text->textAtOffset(offset, type, start, end) : QString();
    }
    int characterCount() const override { return withText(&QAccessibleTextInterface::characterCount); }
    QRect characterRect(int offset) const override
    {
        auto* text = EditorText(field());
        return text ? text->characterRect(offset) : QRect();
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        auto* text = EditorText(field());
        return text ? text->offsetAtPoint(point) : -1;
    }
    void scrollToSubstring(int start, int end) override
    {
        if (auto* text = EditorText(field()))
            text->scrollToSubstring(start, end);
    }
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = *end = offset;
        // Without an editor the range stays empty at the given offset, and no attributes are
        // returned.
        auto* text = EditorText(field());
        return text ? text->attributes(offset, start, end) : QString();
    }

private:
    // Calls one of the editor's parameterless integer getters, given as a member pointer. Without
    // an editor the result is 0, so the count of selections, the cursor position and the character
    // count all agree with an empty text.
    int withText(int (QAccessibleTextInterface::*get)() const) const
    {
        auto* text = EditorText(field());
        return text ? (text->*get)() : 0;
    }
};

// The portrait strip: an image, named for the portraits.
class TImageBoxAccessible final : public QAccessibleWidget {
public:
    explicit TImageBoxAccessible(TImageBox* picture)
        : QAccessibleWidget(picture, QtAccessibleRole(TAccessibleRole::Image))
    {
    }
};

// Marks the combo box's current item as the only selected one in its view. It changes the
// selection alone, not the view's current index, so the highlight the popup works from is left as
// it was. With no current item the model index is invalid, and the old selection is just cleared.
void SelectCurrent(QComboBox* list)
{
    if (list->view() && list->view()->selectionModel())
        list->view()->selectionModel()->select(
            list->model()->index(list->currentIndex(), list->modelColumn()), QItemSelectionModel::ClearAndSelect);
}

// The team list: named by its label, as on every edition, its value the
// team. (Qt's own combo box takes the shown item for its name on Linux.)
class TDropDownListAccessible final : public QAccessibleWidget {
public:
    explicit TDropDownListAccessible(TDropDownList* list)
        : QAccessibleWidget(list, QtAccessibleRole(TAccessibleRole::ComboBox))
    {
        // Qt marks the team in the list's items only once the list has been
        // dropped down; a screen reader reads the items at any time.
        SelectCurrent(list);
        // The lambda holds the list, not this interface, and the list is also the connection's
        // context. The connection therefore ends with the widget and doesn't depend on how long Qt
        // keeps the interface.
        QObject::connect(list, &QComboBox::currentIndexChanged, list, [list] { SelectCurrent(list); });
    }

    TDropDownList* list() const { return static_cast<TDropDownList*>(widget()); }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return list()->currentText();
        return QAccessibleWidget::text(kind);
    }

    // The dropped-down list, whose items tell which is selected.
    int childCount() const override { return list()->view() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override
    {
        // The condition matches childCount: index 0 with a view gives the view's interface,
        // anything else gives null.
        return index == 0 && list()->view() ? QAccessible::queryAccessibleInterface(list()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Compares the underlying objects rather than interface pointers, so any interface for the
        // view is recognised as child 0.
        return child && list()->view() && child->object() == list()->view() ? 0 : -1;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = list()->view() && list()->view()->isVisible();
        // Derived from expanded so that exactly one of the two flags is set at any time.
        state.collapsed = !state.expanded;
        return state;
    }

    QStringList actionNames() const override
    {
        return QStringList {showMenuAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        // Press opens the list as well as the menu action that actionNames puts first. Other
        // actions, such as setting the focus, stay with the base class.
        if (action == showMenuAction() || action == pressAction())
            list()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }
};

// A message box; the error box, with its stop icon, is an alert named by its
// caption, its message the description.
class TMessageBoxAccessible final : public QAccessibleWidget {
public:
    explicit TMessageBoxAccessible(QMessageBox* box) : QAccessibleWidget(box, QAccessible::Dialog) {}

    QMessageBox* box() const { return static_cast<QMessageBox*>(widget()); }

    QAccessible::Role role() const override
    {
        // Read from the icon on each call, since the icon may be set after the interface exists.
        // Any icon but Critical leaves an ordinary dialog.
        return box()->icon() == QMessageBox::Critical ? QtAccessibleRole(ErrorBoxRole) : QAccessible::Dialog;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Description)
            return box()->text();
        return QAccessibleWidget::text(kind);
    }
};

// Qt calls this with the object's class name and, if no factory answers, with the names of its
// base classes in turn, so a match also means the static_cast is valid. Null passes the request on
// to other factories. Qt takes ownership of the interface returned.
QAccessibleInterface* ControlFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String(TSpinEdit::staticMetaObject.className()))
        return new TSpinEditAccessible(static_cast<TSpinEdit*>(object));
    if (className == QLatin1String(TImageBox::staticMetaObject.className()))
        return new TImageBoxAccessible(static_cast<TImageBox*>(object));
    if (className == QLatin1String(TDropDownList::staticMetaObject.className()))
        return new TDropDownListAccessible(static_cast<TDropDownList*>(object));
    // The error box's own subclass in TErrorBox.cpp has no Q_OBJECT, so its meta-object is
    // QMessageBox's and it is matched here too.
    if (className == QLatin1String(QMessageBox::staticMetaObject.className()))
        return new TMessageBoxAccessible(static_cast<QMessageBox*>(object));
    return nullptr;
}

// The field whose editor `object` is, if any.
TSpinEdit* FieldOfEditor(QObject* object)
{
    // The parent check alone would also accept other children of the field, so the object must be
    // the very editor the field names. A null object or a foreign parent gives null.
    auto* field = object ? qobject_cast<TSpinEdit*>(object->parent()) : nullptr;
    return field && field->editor() == object ? field : nullptr;
}

// The handler that was installed before Retarget, or null if there was none. Forward chooses its
// route by it.
QAccessible::UpdateHandler Previous = nullptr;
void Retarget(QAccessibleEvent* event);

void Forward(QAccessibleEvent* event)
{
    if (Previous) {
        Previous(event);
        return;
    }
    // Qt hands an event to the platform only while no handler is installed.
    QAccessible::installUpdateHandler(nullptr);
    // With Retarget still installed this call would come straight back to it and recurse without
    // end. The handler is therefore off for just this call and put back right after.
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(Retarget);
}

void ForwardValueChange(TSpinEdit* field)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
    // Relies on the field's interface being TSpinEditAccessible, whose interface_cast answers for
    // the value interface. If the text is no number, the event carries an invalid variant.
    QAccessibleValueChangeEvent value(field, accessible ? accessible->valueInterface()->currentValue() : QVariant());
    Forward(&value);
}

// What Qt tells of a field's editor is told of the field, and a change of
// its text as a change of the field's value too.
void Retarget(QAccessibleEvent* event)
{
    TSpinEdit* field = FieldOfEditor(event->object());
    // Events of all other objects go on unchanged.
    if (!field) {
        Forward(event);
        return;
    }
    // The event type tells which event class it is, which is what makes the downcasts below valid.
    // Each case builds a new event on the stack with the field as its object, and it is handed on
    // before the case ends.
    switch (event->type()) {
    case QAccessible::Focus: {
        QAccessibleEvent focus(field, QAccessible::Focus);
        Forward(&focus);
        break;
    }
    case QAccessible::TextCaretMoved: {
        QAccessibleTextCursorEvent moved(field, static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition());
        Forward(&moved);
        break;
    }
    case QAccessible::TextSelectionChanged: {
        const auto* from = static_cast<QAccessibleTextSelectionEvent*>(event);
        QAccessibleTextSelectionEvent selected(field, from->selectionStart(), from->selectionEnd());
        // The constructor puts the cursor at the selection's end. For a selection made backwards
        // from 5 to 2 that would report 5, so the real position, 2, is copied over.
        selected.setCursorPosition(from->cursorPosition());
        Forward(&selected);
        break;
    }
    case QAccessible::TextInserted: {
        const auto* from = static_cast<QAccessibleTextInsertEvent*>(event);
        // Typing 7 after 12 arrives as an insertion of "7" at position 2 of the editor. It leaves
        // as the same insertion on the field, followed by a value change.
        QAccessibleTextInsertEvent text(field, from->changePosition(), from->textInserted());
        text.setCursorPosition(from->cursorPosition());
        Forward(&text);
        ForwardValueChange(field);
        break;
    }
    case QAccessible::TextRemoved: {
        const auto* from = static_cast<QAccessibleTextRemoveEvent*>(event);
        QAccessibleTextRemoveEvent text(field, from->changePosition(), from->textRemoved());
        text.setCursorPosition(from->cursorPosition());
        Forward(&text);
        ForwardValueChange(field);
        break;
    }
    case QAccessible::TextUpdated: {
        const auto* from = static_cast<QAccessibleTextUpdateEvent*>(event);
        // A replacement carries both the old and the new text, in the order removed, then
        // inserted.
        QAccessibleTextUpdateEvent text(field, from->changePosition(), from->textRemoved(), from->textInserted());
        text.setCursorPosition(from->cursorPosition());
        Forward(&text);
        ForwardValueChange(field);
        break;
    }
    // Other events of the editor, a state change for instance, are dropped rather than retargeted.
    default:
        // The editor is no node of its own.
        break;
    }
}

} // namespace

// Translates the form's toolkit-free roles into Qt's. The switch has no default, so a compiler
// that warns about unhandled enumerators can point out a new role; a value outside the enumeration
// gives NoRole.
QAccessible::Role QtAccessibleRole(TAccessibleRole role)
{
    switch (role) {
    case TAccessibleRole::Grouping: return QAccessible::Grouping;
    case TAccessibleRole::Label: return QAccessible::StaticText;
    case TAccessibleRole::ComboBox: return QAccessible::ComboBox;
    case TAccessibleRole::PushButton: return QAccessible::PushButton;
    case TAccessibleRole::Image: return QAccessible::Graphic;
    case TAccessibleRole::SpinButton: return QAccessible::SpinBox;
    case TAccessibleRole::Alert: return QAccessible::AlertMessage;
    }
    return QAccessible::NoRole;
}

// TMainForm's constructor calls this before it creates its controls. That order matters because Qt
// caches an object's interface: one made earlier by Qt's own factory would stay in use.
void InstallAccessibleControls()
{
    // The static's initialiser runs once, however often the function is called. A second run would
    // get Retarget back as the previous handler, and Forward would then call Retarget forever.
    static const bool installed = [] {
        QAccessible::installFactory(ControlFactory);
        Previous = QAccessible::installUpdateHandler(Retarget);
        return true;
    }();
    (void)installed;
}
