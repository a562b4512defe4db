/*
 * Implements region backgrounds: getters and setters guarded by one mutex, decoding of the mode-2
 * LED colour with a cached pattern, and painting. Draw copies the fields and the decoded colour
 * under the lock, then paints outside it. It hands pictures and patterns to DrawImage, which first
 * turns them into opaque RGB32 bitmaps and then places them by style. Every change of the pattern
 * bytes bumps FImageVersion. RebuildLedColorCache decodes again only when that number differs from
 * the one its cached pattern came from.
 */
#include "model/program/backgrounddata.h"

#include "common/graphics/imagesizelimit.h"
#include "common/colour/ledcolorpicker.h"
#include "common/colour/signcolorconstants.h"
#include "common/config/systemconfighandler.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

QColor ToQColor(TColor Color)
{
    // Goes through TLedColor's ARGB form, so its alpha comes along.
    return QColor::fromRgba(TLedColor::Create(Color).Argb);
}

// The picture file of a background as a path to open: relative names are
// taken from the project folder. Empty when there is no such file.
QString ExistingPictureFile(const QString& FileName)
{
    if (FileName.isEmpty())
        return QString();
    const QString Path = GSystemConfigHandler()->MakeAbsolutePath(FileName);
    // A directory of that name, or a missing path, gives an empty result.
    return QFileInfo(Path).isFile() ? Path : QString();
}

// The random flag of a mode-2 background: its file name is exactly one
// character that reads as an integer above 0.
bool IsRandomFlag(const QString& FileName)
{
    // Examples: "3" is a flag, while "0" and "12" are not.
    return FileName.size() == 1 && FileName.at(0) >= QLatin1Char('1') && FileName.at(0) <= QLatin1Char('9');
}

// A pattern decoded from its stored bytes; a null image when the bytes do
// not decode or the picture has no dots.
QImage DecodePattern(const QByteArray& Bytes)
{
    QImage Pattern = TImageSizeLimit::FromData(Bytes);
    // A failed decode gives a null image, whose size is 0, so both cases end here.
    if (Pattern.width() <= 0 || Pattern.height() <= 0)
        return QImage();
    return Pattern;
}

// The picture of the file FileName; a null image when it cannot be read (a
// named pipe or a device under the name is not read) or has no dots.
QImage ReadPicture(const QString& FileName)
{
    QImage Picture = TImageSizeLimit::FromFile(FileName);
    if (Picture.width() <= 0 || Picture.height() <= 0)
        return QImage();
    return Picture;
}

} // namespace

TBackgroundData::TBackgroundData()
    : FBackgroundColor(GetScreenBackColor()), FDefaultImageFileName(QStringLiteral("scbg.png"))
{
}

TBackgroundData::~TBackgroundData() = default;

quint8 TBackgroundData::BackgroundMode() const
{
    std::lock_guard<std::mutex> Guard(FLock);
    return FBackgroundMode;
}

QByteArray TBackgroundData::BackgroundImage() const
{
    std::lock_guard<std::mutex> Guard(FLock);
    return FBackgroundImage;
}

QString TBackgroundData::BackgroundImageFileName() const
{
    std::lock_guard<std::mutex> Guard(FLock);
    return FBackgroundImageFileName;
}

quint8 TBackgroundData::BackgroundImageStyle() const
{
    std::lock_guard<std::mutex> Guard(FLock);
    return FBackgroundImageStyle;
}

TColor TBackgroundData::BackgroundColor() const
{
    std::lock_guard<std::mutex> Guard(FLock);
    return FBackgroundColor;
}

void TBackgroundData::SetBackgroundMode(quint8 AValue)
{
    std::lock_guard<std::mutex> Guard(FLock);
    FBackgroundMode = AValue;
}

void TBackgroundData::SetBackgroundImage(const QByteArray& AValue)
{
    std::lock_guard<std::mutex> Guard(FLock);
    FBackgroundImage = AValue;
    // Each change of the bytes bumps the version, which makes RebuildLedColorCache decode the new
    // pattern.
    ++FImageVersion;
}

void TBackgroundData::SetBackgroundImageFileName(const QString& AValue)
{
    std::lock_guard<std::mutex> Guard(FLock);
    FBackgroundImageFileName = AValue;
}

void TBackgroundData::SetBackgroundImageStyle(quint8 AValue)
{
    std::lock_guard<std::mutex> Guard(FLock);
    FBackgroundImageStyle = AValue;
}

void TBackgroundData::SetBackgroundColor(TColor AValue)
{
    std::lock_guard<std::mutex> Guard(FLock);
    FBackgroundColor = AValue;
}

void TBackgroundData::AddMusic(const QString& AFileName, const QByteArray& AContent)
{
    // FMusics owns the new item and frees it when cleared.
    FMusics.Add(new TBackgroundMusicInfo(AFileName, AContent));
}

void TBackgroundData::AssignMusics(const TAutoFreeList<TBackgroundMusicInfo>* AList)
{
    // The items are copied first, so assigning the own list keeps it.
    QList<TBackgroundMusicInfo> Copies;
    if (AList)
        for (const TBackgroundMusicInfo* Item : *AList)
            Copies.append(*Item);
    // Clear frees the old items; the copies are values and survive it.
    FMusics.Clear();
    for (const TBackgroundMusicInfo& Item : Copies)
        AddMusic(Item.FileName, Item.Content);
}

void TBackgroundData::SetBackgroundMusicVolume(int AValue)
{
    FMusicVolume = AValue;
}

void TBackgroundData::MusicFinished()
{
    // Example: with three items, index 2 becomes 3 and wraps to 0; with none, 1 is not below 0 and
    // also gives 0.
    ++FMusicIndex;
    if (FMusicIndex >= FMusics.Count())
        FMusicIndex = 0;
}

void TBackgroundData::Assign(const TBackgroundData* ASource)
{
    if (!ASource || ASource == this)
        return;
    // These are filled under the source's lock below, then written under this object's lock.
    quint8 Mode;
    QString FileName;
    QByteArray Image;
    quint8 Style;
    {
        // The source's lock is released before this one is taken, so the two are never held
        // together and Assigns in opposite directions cannot deadlock.
        std::lock_guard<std::mutex> Guard(ASource->FLock);
        Mode = ASource->FBackgroundMode;
        FileName = ASource->FBackgroundImageFileName;
        Image = ASource->FBackgroundImage;
        Style = ASource->FBackgroundImageStyle;
    }
    {
        std::lock_guard<std::mutex> Guard(FLock);
        FBackgroundMode = Mode;
        FBackgroundImageFileName = FileName;
        FBackgroundImage = Image;
        // New bytes mean a new version, so the next decode cannot reuse the old pattern.
        ++FImageVersion;
        FBackgroundImageStyle = Style;
    }
    // SetLedColor stores the pattern again as bitmap bytes, sets the file name to "1" or "0", and
    // resets the random colour.
    if (Mode == ModeLedColor)
        SetLedColor(ASource->GetLedColor());
    AssignMusics(&ASource->FMusics);
    FMusicVolume = ASource->FMusicVolume;
    // Announced last, once every field, including the music list, has its new value.
    FChangeTarget.Announce(TChangedProperty::Background);
}

void TBackgroundData::RebuildLedColorCache() const
{
    // Starting from an empty colour drops the pattern of an earlier rebuild.
    FLedColorCache = TSignLedColor();
    FLedColorCache.Color = FBackgroundColor;
    FLedColorCache.IsRandom = IsRandomFlag(FBackgroundImageFileName) ? 1 : 0;
    // Random colours and empty bytes carry no pattern; FCachedPattern is left as it is.
    if (FLedColorCache.IsRandom || FBackgroundImage.isEmpty())
        return;
    // The pattern is decoded again only when its bytes changed.
    if (!FPatternCached || FCachedImageVersion != FImageVersion) {
        FCachedPattern = DecodePattern(FBackgroundImage);
        FCachedImageVersion = FImageVersion;
        FPatternCached = true;
    }
    // QImage assignment shares the pixels, so this costs no copy of the dots.
    FLedColorCache.Bitmap = FCachedPattern;
}

TSignLedColor TBackgroundData::GetLedColor() const
{
    std::lock_guard<std::mutex> Guard(FLock);
    if (FBackgroundMode != ModeLedColor)
        return TSignLedColor();
    RebuildLedColorCache();
    return FLedColorCache;
}

void TBackgroundData::SetLedColor(const TSignLedColor& AColor)
{
    QByteArray Bytes;
    // The bitmap is encoded before the lock is taken, so a drawing thread is not held up while it
    // runs.
    if (AColor.HasBitmap()) {
        QBuffer Buffer(&Bytes);
        Buffer.open(QIODevice::WriteOnly);
        // A failed save leaves no bytes, so the background becomes a plain colour.
        if (!AColor.Bitmap.save(&Buffer, "BMP"))
            Bytes.clear();
    }
    std::lock_guard<std::mutex> Guard(FLock);
    FBackgroundMode = ModeLedColor;
    FBackgroundColor = AColor.Color;
    // The strings match IsRandomFlag: "1" reads as random and "0" does not.
    FBackgroundImageFileName = AColor.IsRandom ? QStringLiteral("1") : QStringLiteral("0");
    FBackgroundImage = Bytes;
    ++FImageVersion;
    FRandomColorDrawn = false;
}

void TBackgroundData::Draw(QPainter& ACanvas, const QRect& ARect, quint8 AColorMode, quint8 AColorGrayed) const
{
    // Everything the drawing needs is taken under the lock; the drawing
    // itself works on copies.
    quint8 Mode;
    QString FileName;
    quint8 Style;
    TColor Color;
    TSignLedColor LedColor;
    {
        std::lock_guard<std::mutex> Guard(FLock);
        Mode = FBackgroundMode;
        FileName = FBackgroundImageFileName;
        Style = FBackgroundImageStyle;
        Color = FBackgroundColor;
        // Rebuilding needs the lock because it reads the fields and writes the mutable caches.
        if (Mode == ModeLedColor) {
            RebuildLedColorCache();
            LedColor = FLedColorCache;
            if (LedColor.IsRandom) {
                // One random colour per background until SetLedColor.
                if (!FRandomColorDrawn) {
                    // The colour is drawn with the palette of the first call that paints it; later
                    // calls reuse it, even for other colour modes.
                    FRandomColorCache = TLedColorPicker::GetRandomColor(AColorMode, AColorGrayed);
                    FRandomColorDrawn = true;
                }
                LedColor = FRandomColorCache;
            }
        }
    }

    switch (Mode) {
    case ModeNone:
        // The stored colour is ignored here: mode 0 always paints the screen background colour.
        ACanvas.fillRect(ARect, ToQColor(GetScreenBackColor()));
        break;
    case ModePicture: {
        ACanvas.fillRect(ARect, ToQColor(Color));
        QString Path = ExistingPictureFile(FileName);
        if (Path.isEmpty()) {
            const QString Default = GSystemConfigHandler()->GetProgramConfigFolder() + FDefaultImageFileName;
            if (QFileInfo(Default).isFile())
                Path = Default;
        }
        // Without any picture, or with one that cannot be read, the fill stays.
        if (!Path.isEmpty())
            DrawImage(ReadPicture(Path), ACanvas, Style, ARect);
        break;
    }
    case ModeLedColor:
        if (!LedColor.HasBitmap()) {
            ACanvas.fillRect(ARect, ToQColor(LedColor.Color));
        } else {
            // Examples: colour mode 3 with grey code 2 stretches the pattern; colour mode 1 with
            // any grey code tiles it.
            const quint8 ColorMode = AColorMode == 3 ? 2 : AColorMode;
            const bool Stretch = ColorMode == 2 && AColorGrayed == 2;
            DrawImage(LedColor.Bitmap, ACanvas, Stretch ? StyleStretch : StyleTile, ARect);
        }
        break;
    default:
        break;
    }
}

void TBackgroundData::DrawImage(const QImage& APicture, QPainter& ACanvas, int AStyle, const QRect& ARect)
{
    // A null picture or an empty area draws nothing; this also keeps W and H above 0 for the fit
    // and tile steps below.
    if (APicture.isNull() || ARect.width() <= 0 || ARect.height() <= 0)
        return;
    if (AStyle < StyleCenter || AStyle > StyleTile)
        return;

    // The picture as an opaque bitmap of its own size: transparent parts black.
    QImage Device;
    if (APicture.hasAlphaChannel()) {
        // Painting onto a black RGB32 image makes every transparent dot black.
        Device = QImage(APicture.size(), QImage::Format_RGB32);
        Device.fill(Qt::black);
        QPainter Painter(&Device);
        Painter.drawImage(0, 0, APicture);
    } else {
        Device = APicture.convertToFormat(QImage::Format_RGB32);
    }

    const int W = Device.width();
    const int H = Device.height();
    const int L = ARect.left();
    const int T = ARect.top();
    const int AreaW = ARect.width();
    const int AreaH = ARect.height();

    // The save here and the restore at the end bring back the caller's render hint and composition
    // mode.
    ACanvas.save();
    ACanvas.setRenderHint(QPainter::SmoothPixmapTransform, false);
    ACanvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
    switch (AStyle) {
    case StyleCenter: {
        // Per axis: the middle of a larger picture, or all of it centred.
        const auto Axis = [](int Size, int Start, int Area, int& SourceStart, int& Length, int& DestStart) {
            if (Area < Size) {
                // Example: a width of 100 in an area of 60 takes source dots 20 to 79; a width of
                // 40 in an area of 60 starts 10 dots into the area.
                SourceStart = (Size - Area) / 2;
                Length = Area;
                DestStart = Start;
            } else {
                SourceStart = 0;
                Length = Size;
                DestStart = Start + (Area - Size) / 2;
            }
        };
        int SX, SW, DX, SY, SH, DY;
        Axis(W, L, AreaW, SX, SW, DX);
        Axis(H, T, AreaH, SY, SH, DY);
        ACanvas.drawImage(QRect(DX, DY, SW, SH), Device, QRect(SX, SY, SW, SH));
        break;
    }
    case StyleStretch:
        ACanvas.drawImage(ARect, Device);
        break;
    case StyleFit: {
        // Example: 200x100 into 100x100 gives a scale of 0.5, so a 100x50 picture is placed 25
        // dots down.
        const double Scale = std::min(double(AreaW) / W, double(AreaH) / H);
        const int FitW = int(std::trunc(W * Scale));
        const int FitH = int(std::trunc(H * Scale));
        // A very small ratio can truncate a side to 0; then nothing is drawn.
        if (FitW > 0 && FitH > 0)
            ACanvas.drawImage(QRect(L + (AreaW - FitW) / 2, T + (AreaH - FitH) / 2, FitW, FitH), Device);
        break;
    }
    case StyleTile: {
        const int Right = L + AreaW;
        const int Bottom = T + AreaH;
        // Example: an area 250 wide and a 100-dot picture give tiles at 0, 100 and 200, the last
        // one 50 dots wide.
        for (int Y = T; Y < Bottom; Y += H)
            for (int X = L; X < Right; X += W) {
                // A tile that does not fit whole shows its top-left part.
                const int TileW = std::min(W, Right - X);
                const int TileH = std::min(H, Bottom - Y);
                ACanvas.drawImage(QPoint(X, Y), Device, QRect(0, 0, TileW, TileH));
            }
        break;
    }
    default:
        break;
    }
    ACanvas.restore();
}
