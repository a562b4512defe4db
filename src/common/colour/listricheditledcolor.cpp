#include "common/colour/listricheditledcolor.h"

#include "common/graphics/imagesizelimit.h"
#include "common/files/regularfilereader.h"
#include "common/files/safefilewriter.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Two check bytes, RunCount and BitmapCount.
constexpr qsizetype HeaderSize = 10;
constexpr qsizetype OffRunCount = 2;
constexpr qsizetype OffBitmapCount = 6;
constexpr qsizetype BlockLengthSize = 4;
constexpr qsizetype RecordSize = TRichEditLedColorInfo::RecordSize;

const char* const BitmapFormat = "BMP";

void PutInt32(QByteArray& Bytes, qsizetype Offset, qint32 Value)
{
    qToLittleEndian<qint32>(Value, Bytes.data() + Offset);
}

qint32 GetInt32(const QByteArray& Bytes, qsizetype Offset)
{
    return qFromLittleEndian<qint32>(Bytes.constData() + Offset);
}

// Sets bytes 0 and 1 so that the XOR over the even offsets and over the odd
// offsets of the whole file are both 0.
void SetCheckBytes(QByteArray& Bytes)
{
    quint8 Even = 0;
    quint8 Odd = 0;
    for (qsizetype I = 2; I < Bytes.size(); ++I) {
        if (I % 2 == 0)
            Even ^= quint8(Bytes[I]);
        else
            Odd ^= quint8(Bytes[I]);
    }
    Bytes[0] = char(Even);
    Bytes[1] = char(Odd);
}

bool CheckBytesBalance(const QByteArray& Bytes)
{
    quint8 Even = 0;
    quint8 Odd = 0;
    for (qsizetype I = 0; I < Bytes.size(); ++I) {
        if (I % 2 == 0)
            Even ^= quint8(Bytes[I]);
        else
            Odd ^= quint8(Bytes[I]);
    }
    return Even == 0 && Odd == 0;
}

EColorFileError Damaged(const QString& FileName, const QString& Reason)
{
    return EColorFileError(QStringLiteral("The colour file \"%1\" is damaged: %2.").arg(FileName, Reason));
}

EColorFileError NotWritten(const QString& FileName, const QString& Reason)
{
    return EColorFileError(QStringLiteral("The colour file \"%1\" cannot be written: %2.").arg(FileName, Reason));
}

// The picture as a Windows bitmap file.
QByteArray EncodeBitmap(const QImage& Picture, const QString& FileName)
{
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    if (!Picture.save(&Buffer, BitmapFormat))
        throw NotWritten(FileName, QStringLiteral("a fill pattern cannot be stored as a bitmap"));
    return Bytes;
}

using TRunVector = std::vector<std::unique_ptr<TRichEditLedColor>>;

// Decodes a file whose size and check bytes have been checked; every count
// and length is checked against the bytes that are left before it is used.
TRunVector DecodeRuns(const QByteArray& Bytes, const QString& FileName)
{
    const qint32 RunCount = GetInt32(Bytes, OffRunCount);
    const qint32 BitmapCount = GetInt32(Bytes, OffBitmapCount);
    if (RunCount < 0 || BitmapCount < 0)
        throw Damaged(FileName, QStringLiteral("negative run or bitmap count"));

    qsizetype Pos = HeaderSize;
    if (qint64(RunCount) * RecordSize > Bytes.size() - Pos)
        throw Damaged(FileName, QStringLiteral("the run records reach past the end of the file"));

    TRunVector Runs;
    Runs.reserve(size_t(RunCount));
    for (qint32 I = 0; I < RunCount; ++I) {
        auto Run = std::make_unique<TRichEditLedColor>();
        Run->Info = TRichEditLedColorInfo::ReadRecord(Bytes.constData() + Pos);
        Run->LedColor.IsRandom = Run->Info.BitmapIndex < 0 ? 1 : 0;
        Runs.push_back(std::move(Run));
        Pos += RecordSize;
    }

    // Every block holds at least its length.
    if (qint64(BitmapCount) * BlockLengthSize > Bytes.size() - Pos)
        throw Damaged(FileName, QStringLiteral("the bitmap blocks reach past the end of the file"));
    for (qint32 Index = 0; Index < BitmapCount; ++Index) {
        if (Bytes.size() - Pos < BlockLengthSize)
            throw Damaged(FileName, QStringLiteral("the bitmap blocks reach past the end of the file"));
        const qint32 Length = GetInt32(Bytes, Pos);
        Pos += BlockLengthSize;
        if (Length < 0)
            throw Damaged(FileName, QStringLiteral("bitmap block %1 has a negative length").arg(Index));
        if (Length > Bytes.size() - Pos)
            throw Damaged(FileName, QStringLiteral("bitmap block %1 reaches past the end of the file").arg(Index));
        if (Length > 0) {
            // The declared size is checked before the block is decoded.
            QString Reason;
            const QImage Picture =
                TImageSizeLimit::FromData(QByteArray(Bytes.constData() + Pos, Length), BitmapFormat, &Reason,
                                          TImageSizeLimit::PatternMaxDots, TImageSizeLimit::PatternMaxSide);
            if (Picture.isNull())
                throw Damaged(FileName,
                              QStringLiteral("bitmap block %1 is not a readable bitmap: %2").arg(Index).arg(Reason));
            for (const auto& Run : Runs) {
                if (Run->Info.BitmapIndex != Index)
                    continue;
                TSignLedColor Pattern;
                Pattern.Color = Run->LedColor.Color;
                Pattern.Bitmap = Picture;
                Run->SetLedColor(Pattern);
            }
        }
        Pos += Length;
    }
    return Runs;
}

} // namespace

void TListRichEditLedColor::Assign(const TListRichEditLedColor& ASource)
{
    if (&ASource == this)
        return;
    Clear();
    for (int Index = 0; Index < ASource.Count(); ++Index) {
        const TRichEditLedColor* Source = ASource[Index];
        if (!Source)
            continue;
        auto Run = std::make_unique<TRichEditLedColor>();
        Run->Info = Source->Info;
        Run->LedColor.Assign(Source->LedColor);
        if (Source->CharColors)
            Run->CharColors = std::make_unique<TRichEditLedColor::TCharColorList>(*Source->CharColors);
        Add(Run.release());
    }
}

TListRichEditLedColor::TLoadResult TListRichEditLedColor::LoadFromFile(const QString& FileName)
{
    Clear();
    // Nothing but a regular file is opened: a named pipe would hold the load
    // until something wrote to it, a device would be read without end.
    const TRegularFileReader::TResult File = TRegularFileReader::Read(FileName, MaxFileSize);
    if (File.State == TRegularFileReader::TState::Missing)
        return TLoadResult::Missing;
    if (!File.IsRead()) {
        throw EColorFileUnreadable(
            QStringLiteral("The colour file \"%1\" cannot be read: %2.").arg(FileName, File.Reason), File.Cause);
    }
    const QByteArray& Bytes = File.Content;
    // A header alone holds no runs; one that announces runs is cut short.
    if (Bytes.size() < HeaderSize || !CheckBytesBalance(Bytes))
        return TLoadResult::Damaged;
    if (Bytes.size() == HeaderSize)
        return GetInt32(Bytes, OffRunCount) == 0 && GetInt32(Bytes, OffBitmapCount) == 0 ? TLoadResult::Loaded
                                                                                          : TLoadResult::Damaged;

    // Decoded completely before any run enters the list, so a damaged file
    // leaves the list empty rather than half loaded.
    TRunVector Runs = DecodeRuns(Bytes, FileName);
    for (auto& Run : Runs)
        Add(Run.release());
    return TLoadResult::Loaded;
}

void TListRichEditLedColor::SaveToFile(const QString& FileName) const
{
    QList<const TRichEditLedColor*> Runs;
    for (const TRichEditLedColor* Run : *this) {
        if (Run)
            Runs.append(Run);
    }

    if (Runs.isEmpty()) {
        // No runs are stored as no file at all.
        try {
            TSafeFileWriter::Remove(FileName);
        } catch (const EFileWriteError& Error) {
            throw EColorFileError(Error.Message());
        }
        return;
    }

    QByteArray Bytes(HeaderSize + Runs.size() * RecordSize, '\0');
    QList<QImage> Bitmaps;
    qsizetype Pos = HeaderSize;
    for (const TRichEditLedColor* Run : Runs) {
        TRichEditLedColorInfo Info = Run->Info;
        Info.BitmapIndex = -1;
        if (!Run->LedColor.IsRandom && Run->LedColor.HasBitmap()) {
            // Runs with equal fill patterns share one block.
            for (qsizetype I = 0; I < Bitmaps.size(); ++I) {
                if (IsSameBitmap(Bitmaps[I], Run->LedColor.Bitmap)) {
                    Info.BitmapIndex = qint32(I);
                    break;
                }
            }
            if (Info.BitmapIndex < 0) {
                Info.BitmapIndex = qint32(Bitmaps.size());
                Bitmaps.append(Run->LedColor.Bitmap);
            }
        }
        Info.WriteRecord(Bytes.data() + Pos);
        Pos += RecordSize;
    }
    PutInt32(Bytes, OffRunCount, qint32(Runs.size()));
    PutInt32(Bytes, OffBitmapCount, qint32(Bitmaps.size()));

    for (const QImage& Picture : Bitmaps) {
        const QByteArray Block = EncodeBitmap(Picture, FileName);
        if (Block.size() > std::numeric_limits<qint32>::max())
            throw NotWritten(FileName, QStringLiteral("a fill pattern is too large"));
        QByteArray Length(BlockLengthSize, '\0');
        PutInt32(Length, 0, qint32(Block.size()));
        Bytes.append(Length);
        Bytes.append(Block);
    }
    SetCheckBytes(Bytes);

    // The new file replaces the old one only when it has been written whole;
    // on any failure the old one stays.
    try {
        TSafeFileWriter::WriteFile(FileName, Bytes);
    } catch (const EFileWriteError& Error) {
        throw EColorFileError(Error.Message());
    }
}
