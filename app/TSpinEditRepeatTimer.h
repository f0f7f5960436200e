#pragma once

#include <QObject>

#include <chrono>

// The one timer of a stat field's arrow press: fires timeout() once, the
// interval after start(); start() again re-arms it, stop() disarms it. The
// field arms it as TSpinArrowPress::NextTimer says. Tests drive a fake.
class TSpinEditRepeatTimer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void start(std::chrono::milliseconds interval) = 0;
    virtual void stop() = 0;

signals:
    void timeout();
};
