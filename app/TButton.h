#pragma once

#include <QPushButton>

// Push button that Enter clicks as well as Space, outside dialogs too.
class TButton : public QPushButton {
    Q_OBJECT
public:
    TButton(const QString& caption, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
