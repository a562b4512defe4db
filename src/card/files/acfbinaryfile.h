// An area file "p%d_r%d.acf": one region of a program. The kinds of area
// derive from it; each writes its body from the matrix info of its region
// (not owned) and takes the info's body length as its own.
#pragma once

#include "card/files/binaryfilebase.h"
#include "card/files/fieldoverflow.h"

class BinaryMatrixInfo;
class CardDigitsInfo;

class ACFBinaryFile : public BinaryFileBase
{
public:
    ACFBinaryFile();

    // A value for a signed 16-bit / unsigned 8-bit field of a card file:
    // a value that does not fit is stored as the nearest one that does, and
    // the clamping is logged with AField, never wrapped into another value.
    static qint16 FitInt16(qint64 AValue, const char* AField);
    static quint8 FitByte(qint64 AValue, const char* AField);
    // The same for a value the card must get as it is: one that does not fit
    // is appended to AOverflows (not logged), for the build to refuse its area.
    static quint8 FitByte(qint64 AValue, const char* AField, TFieldOverflows& AOverflows);

protected:
    void WriteBody(IBuffer& ABuffer) override;
    void ReadBody(IBuffer& ABuffer) override;

    // The area type and the area rectangle every area starts with.
    static void WriteAreaStart(IBuffer& ABuffer, int AAreaType, const BinaryMatrixInfo& AInfo);
    // The border record (written with its frames offset 0); returns where it
    // stands, so that the offset can be patched to the frames.
    static int WriteBorderRecord(IBuffer& ABuffer, const BinaryMatrixInfo& AInfo);
    // Patches the border record at ABorderAt, then writes the border frames.
    void WriteBorderFrames(IBuffer& ABuffer, int ABorderAt, const BinaryMatrixInfo& AInfo) const;
    // The digit record of a timing or temperature area: digit and cell sizes
    // (bytes), left and top (16 bits), then the digits' offset as a
    // placeholder, whose place it returns for patching before the digits.
    static int WriteDigitsRecord(IBuffer& ABuffer, const CardDigitsInfo& ADigits);
};
