#pragma once

#include <QGroupBox>

// Group box whose caption stands in its top frame line, so that children
// placed just below the caption clear the frame.
class TGroupBox : public QGroupBox {
    Q_OBJECT
public:
    TGroupBox(const QString& caption, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
