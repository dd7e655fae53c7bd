// Taking one entry out of a list of live objects that keeps their order.
#pragma once

#include <algorithm>
#include <iterator>
#include <vector>

// Removes the last occurrence of item. Objects mostly go in the reverse of
// their making (a floor's scenery is released last first), so the search
// starts at the back and a release costs no walk over every live object.
template <typename T>
void EraseLastOf(std::vector<T*>& list, const T* item)
{
    const auto found = std::find(list.rbegin(), list.rend(), item);
    if (found != list.rend())
        list.erase(std::next(found).base());
}
