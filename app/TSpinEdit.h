#pragma once

#include <QWidget>

// Numeric spin field for one stat (0..255).
class TSpinEdit : public QWidget {
    Q_OBJECT
public:
    explicit TSpinEdit(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);

private:
    QString Text = QStringLiteral("0");
};
