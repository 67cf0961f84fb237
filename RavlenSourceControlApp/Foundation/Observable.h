#pragma once

#include <utility>

namespace rsc {

// The one rule of every observable model: a property notifies only when it is given a value
// that differs from the one it holds. An equal value is still stored (it may differ in what
// equality ignores), silently. Errors have no meaningful equality and are assigned with
// setNotifying, which notifies on every assignment.
template<typename Object, typename T, typename U>
void setObserved(Object *object, T &field, U &&value, void (Object::*changed)())
{
    const bool differs = !(field == value);
    field = std::forward<U>(value);
    if (differs)
        (object->*changed)();
}

template<typename Object, typename T, typename U>
void setNotifying(Object *object, T &field, U &&value, void (Object::*changed)())
{
    field = std::forward<U>(value);
    (object->*changed)();
}

} // namespace rsc
