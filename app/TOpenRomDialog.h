#pragma once

#include "form/WindowRules.h"

#include <QObject>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>
#include <string>

class QAbstractFileIconProvider;
class QFileDialog;
class QLineEdit;
class QWidget;
class TConfirmOnEnter;

// The file-open dialog "OpenRom": the toolkit's own dialog, made on first use
// and kept, with nothing remembered between runs, file types and icons from
// names alone, and a name box that starts with the path chosen last.
class TOpenRomDialog : public QObject {
public:
    explicit TOpenRomDialog(QWidget* owner);
    ~TOpenRomDialog();
    TOpenRomDialog(const TOpenRomDialog&) = delete;
    TOpenRomDialog& operator=(const TOpenRomDialog&) = delete;

    // The dialog itself, made on the first call.
    QFileDialog* Dialog();

    // Shows the dialog until the user confirms a path (true, `path` set to
    // the system's bytes for it) or cancels (false).
    bool Run(std::string& path);

    // The name box starts from `path` (the system's bytes) next, as if it
    // had been chosen.
    void StartFrom(const std::string& path);

    // The dialog's name box. Qt gives it no public accessor; it is found by
    // the object name Qt gives it inside QFileDialog, "fileNameEdit", which is
    // no documented interface: the tests check that it is still there. Null
    // if a Qt version names it otherwise.
    static QLineEdit* NameBox(const QFileDialog* dialog);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceOnMonitor();

    QWidget* Owner;
    QFileDialog* OpenRom = nullptr;
    std::unique_ptr<QAbstractFileIconProvider> Icons;
    TConfirmOnEnter* ConfirmOnEnter = nullptr;
    TNameBoxStart<QString> NameBoxStart;
    // The monitor the dialog opens on, and whether its frame was known then.
    QRect Monitor;
    bool PlacedWithFrame = false;
    // The window manager's frame, as last seen settled round the dialog.
    std::optional<TFrameMargins> Frame;
};
