/*
 * Turns one step of the shared control tables into events at the end of a QTestEventList, so
 * calling it step by step keeps the table's order. Nothing is sent until the caller simulates the
 * list on a widget.
 */
#pragma once

#include "tests/support/ControlCases.h"

#include <QTestEventList>

// Adds a step of the shared control tables as Qt key events; a pause has none.
inline void AddQtEvents(QTestEventList& events, const TInputStep& step)
{
    switch (step.Kind) {
    case TInputStep::TKind::Type:
        // One press and release for each character, so the field can refuse them one at a time.
        events.addKeyClicks(QString::fromStdString(step.Text));
        break;
    case TInputStep::TKind::Press:
        switch (step.Key) {
        case TInputKey::Tab: events.addKeyClick(Qt::Key_Tab); break;
        case TInputKey::Return: events.addKeyClick(Qt::Key_Return); break;
        // Qt has separate codes for the two Enter keys; a field that handles only one of them
        // would show up here.
        case TInputKey::KeypadEnter: events.addKeyClick(Qt::Key_Enter, Qt::KeypadModifier); break;
        case TInputKey::Backspace: events.addKeyClick(Qt::Key_Backspace); break;
        case TInputKey::Delete: events.addKeyClick(Qt::Key_Delete); break;
        case TInputKey::Home: events.addKeyClick(Qt::Key_Home); break;
        case TInputKey::End: events.addKeyClick(Qt::Key_End); break;
        case TInputKey::Left: events.addKeyClick(Qt::Key_Left); break;
        case TInputKey::Right: events.addKeyClick(Qt::Key_Right); break;
        case TInputKey::Up: events.addKeyClick(Qt::Key_Up); break;
        case TInputKey::Down: events.addKeyClick(Qt::Key_Down); break;
        case TInputKey::SelectAll: events.addKeyClick(Qt::Key_A, Qt::ControlModifier); break;
        case TInputKey::Cut: events.addKeyClick(Qt::Key_X, Qt::ControlModifier); break;
        case TInputKey::Paste: events.addKeyClick(Qt::Key_V, Qt::ControlModifier); break;
        }
        break;
    case TInputStep::TKind::Pause:
        // The length of the pause is dropped, so a row cannot test timing through this list.
        break;
    }
}
