// Packed dot data as the matrices produce it: 16-bit words in the order the
// card reads them. Word lists hold one word list per picture (page, frame,
// border side). An empty list writes nothing.
#pragma once

#include <QtGlobal>

#include <memory>
#include <new>
#include <utility>
#include <vector>

// Leaves new words uninitialised when a size alone is given, so that a packer
// that writes every word does not clear them first. Values given (a count and
// a value, a list) are stored as usual.
template <typename T>
class TUninitialisedAllocator : public std::allocator<T>
{
public:
    template <typename U>
    struct rebind
    {
        using other = TUninitialisedAllocator<U>;
    };
    TUninitialisedAllocator() = default;
    template <typename U>
    TUninitialisedAllocator(const TUninitialisedAllocator<U>&) noexcept {}

    template <typename U>
    void construct(U* APlace) noexcept
    {
        ::new (static_cast<void*>(APlace)) U;
    }
    template <typename U, typename... TArgs>
    void construct(U* APlace, TArgs&&... AArgs)
    {
        ::new (static_cast<void*>(APlace)) U(std::forward<TArgs>(AArgs)...);
    }
};

using TDotWords = std::vector<quint16, TUninitialisedAllocator<quint16>>;
using TDotWordLists = std::vector<TDotWords>;
