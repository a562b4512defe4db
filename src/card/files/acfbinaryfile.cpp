/*
 * Groundwork shared by the area files: fitting values into 8- and 16-bit fields, and writing the
 * records several area kinds share (area start, border, digits). Those records leave 32-bit
 * placeholders that are patched later to the offsets of the data that follows them. The body read
 * and write here do nothing; derived area kinds supply their own.
 */
#include "card/files/acfbinaryfile.h"

#include "card/files/cardfilemessages.h"
#include "card/files/records/datastructbinarywriter.h"
#include "card/matrix/binary/binarymatrixinfo.h"
#include "card/matrix/binary/carddigitsinfo.h"
#include "common/buffers/ibuffer.h"
#include "common/log/loghandler.h"

#include <algorithm>
#include <limits>

namespace {

// Clamps into [AMin, AMax] and logs only when the value changed; for example, 300 for a byte field
// is stored as 255 and one log line is written.
qint64 Fit(qint64 AValue, qint64 AMin, qint64 AMax, const char* AField)
{
    const qint64 Stored = std::clamp(AValue, AMin, AMax);
    if (Stored != AValue)
        TLogHandler::Log(CardFileMessages::ValueClamped(QString::fromLatin1(AField), AValue, Stored));
    return Stored;
}

} // namespace

ACFBinaryFile::ACFBinaryFile() : BinaryFileBase("ACF") {}

qint16 ACFBinaryFile::FitInt16(qint64 AValue, const char* AField)
{
    return qint16(Fit(AValue, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max(), AField));
}

quint8 ACFBinaryFile::FitByte(qint64 AValue, const char* AField)
{
    return quint8(Fit(AValue, 0, 255, AField));
}

// For example, -5 is stored as 0 and recorded together with its range 0 to 255, and the caller
// then decides what to do with the area.
quint8 ACFBinaryFile::FitByte(qint64 AValue, const char* AField, TFieldOverflows& AOverflows)
{
    const qint64 Stored = std::clamp<qint64>(AValue, 0, 255);
    if (Stored != AValue)
        AOverflows.push_back({QString::fromLatin1(AField), AValue, 0, 255});
    return quint8(Stored);
}

void ACFBinaryFile::WriteBody(IBuffer&) {}

void ACFBinaryFile::ReadBody(IBuffer&) {}

void ACFBinaryFile::WriteAreaStart(IBuffer& ABuffer, int AAreaType, const BinaryMatrixInfo& AInfo)
{
    ABuffer.PutInt16(AAreaType);
    DataStructBinaryWriter::WriteRectangle(ABuffer, AInfo.AreaRect);
}

int ACFBinaryFile::WriteBorderRecord(IBuffer& ABuffer, const BinaryMatrixInfo& AInfo)
{
    // PatchOffset later overwrites the four bytes at this position with the offset of the border
    // frames.
    const int At = ABuffer.Position();
    DataStructBinaryWriter::WriteBorder(ABuffer, AInfo.Border);
    return At;
}

int ACFBinaryFile::WriteDigitsRecord(IBuffer& ABuffer, const CardDigitsInfo& ADigits)
{
    for (quint8 Size : {ADigits.DigitWidth, ADigits.DigitHeight, ADigits.CellWidth, ADigits.CellHeight})
        ABuffer.PutByte(Size);
    ABuffer.PutInt16(ADigits.Left);
    ABuffer.PutInt16(ADigits.Top);
    return WritePlaceholder(ABuffer, 1);
}

void ACFBinaryFile::WriteBorderFrames(IBuffer& ABuffer, int ABorderAt, const BinaryMatrixInfo& AInfo) const
{
    PatchOffset(ABuffer, ABorderAt);
    WriteWordLists(ABuffer, AInfo.BorderFrames);
}
