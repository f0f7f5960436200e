#pragma once

#include <QComboBox>
#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <optional>

// Drop-down list of fixed items with type-ahead selection.
class TDropDownList : public QComboBox {
    Q_OBJECT
public:
    // Letters typed closer together than this extend the typed prefix.
    static constexpr qint64 TypeAheadInterval = 500;
    static constexpr int ItemHeight = 13;

    explicit TDropDownList(QWidget* parent = nullptr);

    // Milliseconds from any fixed start; monotonic by default.
    void setClock(std::function<qint64()> msecs);

signals:
    // The user picked an item (mouse, arrow keys, or a typed prefix that
    // changed the selection); the current item is already the new one.
    void selected(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool typeAhead(const QString& letters);
    int findPrefix(const QString& prefix) const;

    std::function<qint64()> Clock;
    QElapsedTimer Elapsed;
    QString Prefix;
    std::optional<qint64> LastLetterTime;
};
