#pragma once

#include <QComboBox>

// Drop-down list of fixed items with type-ahead selection.
class TDropDownList : public QComboBox {
    Q_OBJECT
public:
    explicit TDropDownList(QWidget* parent = nullptr);

signals:
    // The user picked an item (mouse, arrow keys, or a typed prefix that
    // changed the selection).
    void selected(int index);
};
