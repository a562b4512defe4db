// What a matrix makes of one area (or of a program's border) for the card:
// the area's records and its packed dot words, ready for the card file that
// is written from it. The kinds of area derive from it.
#pragma once

#include "card/files/fieldoverflow.h"
#include "card/files/records/datastruct.h"
#include "card/matrix/packing/dotwords.h"

#include <QStringList>

class BinaryMatrixInfo
{
public:
    BinaryMatrixInfo() = default;
    virtual ~BinaryMatrixInfo();
    BinaryMatrixInfo(const BinaryMatrixInfo&) = delete;
    BinaryMatrixInfo& operator=(const BinaryMatrixInfo&) = delete;

    // The area on the screen, in dots.
    RECTANGULARPARADCB AreaRect;
    // The area's flash border.
    BORDERPARADCB Border;
    // One word list per border frame picture; empty when the border is off.
    TDotWordLists BorderFrames;
    // The exact body size in bytes of the card file written from this info.
    qint32 BodyLength = 0;
    // The values of the area that its records could not hold (stored as the
    // nearest value that fits); the build refuses an area that has any.
    TFieldOverflows Overflows;
    // What of the area's content could not be read and so is not in it (a
    // picture item whose file is gone, say), one text each naming the file
    // and why; the build tells the sender.
    QStringList LeftOut;
};
