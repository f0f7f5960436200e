#pragma once

#include <QObject>

#include <chrono>

// Drives the arrow buttons' auto-repeat. Fires timeout() every interval
// until stopped; start() restarts the count from now. Tests drive a fake.
class TSpinEditRepeatTimer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void start(std::chrono::milliseconds interval) = 0;
    virtual void stop() = 0;

signals:
    void timeout();
};
