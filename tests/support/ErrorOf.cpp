/*
 * Turns the outcome of an action into one comparable string; exceptions not derived from
 * std::exception pass through to the caller.
 */
#include "tests/support/ErrorOf.h"

#include "error/TEditorError.h"

#include <exception>

std::string ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const TEditorError& error) {
        return error.what();
    } catch (const std::exception& error) {
        return std::string("unexpected exception: ") + error.what();
    }
    return "no error";
}
