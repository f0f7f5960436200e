/*
 * Turns the exception being handled into error box content: rethrowing it sorts it by type, then
 * ErrorBoxText finishes its message.
 */
#include "form/FailurePath.h"

#include "form/ErrorBoxText.h"
#include "error/TEditorError.h"

#include <exception>
#include <new>

namespace {

// Short enough to be held without allocating.
constexpr const char* OutOfMemory = "Out of memory";
constexpr const char* UnknownFailure = "Unknown error";

std::string CurrentFailureMessage()
{
    try {
        // TEditorError must be caught before std::exception, its base, or what() would cut its
        // message at a NUL.
        throw;
    } catch (const TEditorError& error) {
        return error.Message();
    } catch (const std::bad_alloc&) {
        return OutOfMemory;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return UnknownFailure;
    }
}

} // namespace

TErrorBoxContent ErrorBoxFor(const std::string& message)
{
    return {.Text = ErrorBoxText(message)};
}

TErrorBoxContent CurrentFailureBox() noexcept
{
    try {
        return ErrorBoxFor(CurrentFailureMessage());
    } catch (...) {
        // An exception leaving this noexcept function would end the program.
        return ErrorBoxFor(OutOfMemory);
    }
}
