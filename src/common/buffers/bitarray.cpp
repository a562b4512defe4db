/*
 * Checked bit read: indexes outside 0..Count-1 raise EArgumentOutOfRange.
 */
#include "common/buffers/bitarray.h"

#include "common/core/ledexception.h"

TBit TBitArray::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EArgumentOutOfRange();
    return FBits[size_t(Index)];
}
