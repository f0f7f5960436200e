#pragma once

#include "form/TDropDownListRules.h"
#include "form/TFormClock.h"

#include <QComboBox>

#include <optional>
#include <span>
#include <string_view>

// Drop-down list of fixed items: Qt's combo box, with the keyboard of a
// closed list (type-ahead, the four arrow keys, Home, End) as
// TDropDownListRules has it. In the dropped-down list the arrow keys, Home
// and End pick the item at each move, as a Windows list does.
class TDropDownList : public QComboBox {
    Q_OBJECT
public:
    explicit TDropDownList(QWidget* parent = nullptr);

    // Replaces the items; the first is selected.
    void setItems(std::span<const std::string_view> items);
    // The time type-ahead goes by; steady time by default.
    void setClock(TFormClock clock);
    // The height of a row of the dropped-down list; the table's by default.
    void setItemHeight(int height);
    int itemHeight() const { return ItemHeight; }

signals:
    // The user picked an item (mouse, arrow keys, or a typed prefix that
    // changed the selection); the current item is already the new one.
    void selected(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show(const TDropDownListRules::TOutcome& outcome);
    bool openListKey(QKeyEvent* event);

    TFormClock Clock = SteadyFormClock();
    int ItemHeight;
    std::optional<TDropDownListRules> Rules;
};
