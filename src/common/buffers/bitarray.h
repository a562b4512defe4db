// One bit per dot of a rendered image, in the order the matrix code adds them.
#pragma once

#include <QtGlobal>
#include <vector>

// One dot of a bit plane: 0 or 1.
using TBit = quint8;

class TBitArray
{
public:
    int Count() const { return int(FBits.size()); }
    void Add(TBit Value) { FBits.push_back(Value ? 1 : 0); }
    // Appends Count bits of Value.
    void AddMany(int Count, TBit Value) { if (Count > 0) FBits.insert(FBits.end(), size_t(Count), TBit(Value ? 1 : 0)); }
    // Throws EArgumentOutOfRange outside 0..Count-1.
    TBit Items(int Index) const;
    // Sets a bit; an index outside 0..Count-1 is ignored.
    void SetBit(int Index, bool Value)
    {
        if (Index >= 0 && Index < Count())
            FBits[size_t(Index)] = Value ? 1 : 0;
    }
    void Clear() { FBits.clear(); }
    const TBit* Data() const { return FBits.data(); }

private:
    std::vector<TBit> FBits;
};
