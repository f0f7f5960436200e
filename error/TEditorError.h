#pragma once

#include "error/ErrorCatalogue.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

// The one error type of the editor: it carries the message the user sees in
// the error box, and the kind it was made from. Raised where a failure
// happens, caught only by the window.
class TEditorError : public std::runtime_error {
public:
    // A kind whose text has nothing to fill in, a failed close included.
    explicit TEditorError(TErrorKind kind)
        : TEditorError(kind, kind == TErrorKind::CloseFailed ? CloseFailedNumber : 0,
              kind == TErrorKind::CloseFailed ? CatalogueText(kind, {std::to_string(CloseFailedNumber)})
                                              : CatalogueText(kind))
    {
    }

    // A system error outside the named ones, by the system's number.
    static TEditorError System(int number)
    {
        return TEditorError(TErrorKind::SystemError, number, CatalogueText(TErrorKind::SystemError, {std::to_string(number)}));
    }
    static TEditorError NotAnInteger(std::string_view text)
    {
        return TEditorError(TErrorKind::NotAnInteger, 0, CatalogueText(TErrorKind::NotAnInteger, {text}));
    }
    static TEditorError PortraitNotOpened(std::string_view fullPath, std::string_view reason)
    {
        return TEditorError(TErrorKind::PortraitNotOpened, 0, CatalogueText(TErrorKind::PortraitNotOpened, {fullPath, reason}));
    }
    static TEditorError DialogFailed(std::string_view code)
    {
        return TEditorError(TErrorKind::DialogFailed, 0, CatalogueText(TErrorKind::DialogFailed, {code}));
    }

    // A message made elsewhere, of kind Other.
    explicit TEditorError(const std::string& message) : TEditorError(TErrorKind::Other, 0, message) {}

    TErrorKind Kind() const noexcept { return KindValue; }
    // The number a SystemError or CloseFailed is shown with; 0 for the other kinds.
    int SystemNumber() const noexcept { return Number; }

    // The whole message; what() stops at its first NUL, as a C string does,
    // and a pasted field text can hold one.
    const std::string& Message() const noexcept { return Text; }

private:
    TEditorError(TErrorKind kind, int number, std::string message)
        : std::runtime_error(message), KindValue(kind), Number(number), Text(std::move(message))
    {
    }

    TErrorKind KindValue;
    int Number;
    std::string Text;
};
