#pragma once
// Extensions::ForEach: runs an action on every element of a sequence, in order.
// Thread safety: as safe as the sequence and the action.

#include <utility>

class Extensions {
public:
    /// Calls action(element) for each element; an exception from the action passes on.
    template <class Sequence, class Action>
    static void ForEach(Sequence&& ie, Action&& action) {
        for (auto&& element : ie) action(element);
    }
};
