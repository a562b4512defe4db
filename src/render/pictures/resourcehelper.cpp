/*
 * Serves the two sets of built-in pictures: the running-border patterns and the picture library.
 * Border patterns are drawn by TBorderPatternGenerator on first request and kept in a shared,
 * mutex-guarded store keyed by pattern name, so GetBorderPattern, the bitmap helpers and
 * LoadBorderPattern all reuse one drawing. Library pictures come from TPictureLibrary by resource
 * name and number. LoadResource answers only while a TLibraryHold is alive, which LoadResourceOnce
 * and LoadCategoryThumbnails create around their loads.
 */
#include "render/pictures/resourcehelper.h"

#include "common/core/common.h"
#include "common/log/loghandler.h"
#include "common/graphics/flashborderpatterns.h"
#include "render/pictures/borderpatterngenerator.h"
#include "render/pictures/picturelibrary.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QTransform>
#include <atomic>
#include <mutex>

namespace {

// Patterns drawn so far, by name; each is drawn once and then shared.
class TPatternStore
{
public:
    // The pattern by name; a null image when the set has no such pattern.
    QImage Get(int AFamily, int AThickness, int AIndex)
    {
        // The name is built before locking, so the lock covers only the hash lookup.
        const QString Name = TBorderPatternGenerator::PatternName(AFamily, AThickness, AIndex);
        {
            std::lock_guard<std::mutex> Guard(FLock);
            const auto Found = FPatterns.constFind(Name);
            if (Found != FPatterns.constEnd())
                return *Found;
        }
        // Drawing happens outside the lock, so two threads may draw the same pattern at once; the
        // later insert replaces the earlier entry, and each caller returns the image it drew.
        const QImage Pattern = TBorderPatternGenerator::Draw(AFamily, AThickness, AIndex);
        // A missing pattern is not stored, so each request for it calls the generator again.
        if (Pattern.isNull())
            return {};
        std::lock_guard<std::mutex> Guard(FLock);
        FPatterns.insert(Name, Pattern);
        return Pattern;
    }

private:
    std::mutex FLock;
    QHash<QString, QImage> FPatterns;
};

TPatternStore& Patterns()
{
    // A function-local static, built on first use; the language makes that first construction
    // thread-safe.
    static TPatternStore Store;
    return Store;
}

int FamilyOf(int AFamily)
{
    // Any value outside 1..3 is treated as family 4: 0 or 7 both give 4.
    return (AFamily >= 1 && AFamily <= 3) ? AFamily : 4;
}

QImage Turned(const QImage& AImage, int ADegrees)
{
    // For 90 and 270 degrees the width and height swap, so a strip of thickness 3 becomes 3 dots
    // wide.
    return AImage.transformed(QTransform().rotate(ADegrees));
}

// Thumbnail runs that hold the library open at the moment.
std::atomic<int> GLibraryHolders{0};

// Counts itself in GLibraryHolders for its lifetime; copying is deleted so every increment has
// exactly one decrement.
class TLibraryHold
{
public:
    TLibraryHold() { ++GLibraryHolders; }
    ~TLibraryHold() { --GLibraryHolders; }
    TLibraryHold(const TLibraryHold&) = delete;
    TLibraryHold& operator=(const TLibraryHold&) = delete;
};

int FieldAsInteger(const QString& AField)
{
    bool Ok = false;
    // Surrounding blanks are ignored (" 12" gives 12); an empty field or "x" throws.
    const int Value = AField.trimmed().toInt(&Ok);
    if (!Ok)
        throw EConvertError(AField);
    return Value;
}

QString ResourceName(int ACategory, int AIndex)
{
    // Category 3, index 5 gives "library_0_3_5".
    return QStringLiteral("%1_%2").arg(ResourceHelper::GetCategoryName(ACategory)).arg(AIndex);
}

} // namespace

QImage ResourceHelper::GetBorderPattern(int AThickness, int AIndex, int AFamily)
{
    // The family is normalised first, so the exception names the pattern actually looked up.
    const int Family = FamilyOf(AFamily);
    const QImage Pattern = Patterns().Get(Family, AThickness, AIndex);
    if (Pattern.isNull())
        throw EResourceNotFound(TBorderPatternGenerator::PatternName(Family, AThickness, AIndex));
    return Pattern;
}

std::unique_ptr<TLedBitmap> ResourceHelper::GetBorderBitmap(int AThickness, int AIndex, int AFamily)
{
    return std::make_unique<TLedBitmap>(GetBorderPattern(AThickness, AIndex, AFamily));
}

std::unique_ptr<ResourceHelper::TBitmapList> ResourceHelper::GetBorderBitmaps(int AThickness, int AIndex, int AFamily)
{
    const QImage Pattern = GetBorderPattern(AThickness, AIndex, AFamily);
    auto Strips = std::make_unique<TBitmapList>();
    // Strips for top, bottom, left and right, in that order.
    Strips->Add(new TLedBitmap(Pattern));
    Strips->Add(new TLedBitmap(Turned(Pattern, 180)));
    Strips->Add(new TLedBitmap(Turned(Pattern, 270)));
    Strips->Add(new TLedBitmap(Turned(Pattern, 90)));
    return Strips;
}

QImage ResourceHelper::LoadBorderPattern(int AFamily, int AIndex)
{
    const int Thickness = TBorderPatternGenerator::ThicknessOf(AFamily, AIndex);
    // A non-positive thickness means the family has no such index; the store is not touched.
    if (Thickness <= 0)
        return {};
    return Patterns().Get(AFamily, Thickness, AIndex);
}

QString ResourceHelper::GetCategoryName(int ACategory)
{
    return TPictureLibrary::CategoryName(ACategory);
}

bool ResourceHelper::IsGifCategory(int ACategory)
{
    return ACategory == 8 || ACategory == 9;
}

int ResourceHelper::GetCategoryFromName(const QString& AName)
{
    // "pic_3_12" splits into three fields: category 3, index 12. A resource name such as
    // "library_0_3_5" has four fields and gives 255.
    const QStringList Fields = SplitToList(AName, QStringLiteral("_"), false);
    if (Fields.size() != 3)
        return 255;
    return FieldAsInteger(Fields[1]);
}

int ResourceHelper::GetIndexFromName(const QString& AName)
{
    const QStringList Fields = SplitToList(AName, QStringLiteral("_"), false);
    if (Fields.size() != 3)
        return -1;
    return FieldAsInteger(Fields[2]);
}

int ResourceHelper::LoadLibraryPicture(int ACategory, int AIndex, QByteArray& AStream)
{
    return LoadResourceOnce(ResourceName(ACategory, AIndex), AIndex + 1, AStream);
}

bool ResourceHelper::LoadPictureByName(const QString& AName, QByteArray& AStream)
{
    bool Loaded = false;
    try {
        // Either parser may throw EConvertError; a malformed field counts as not found and is
        // logged like any other miss.
        Loaded = LoadLibraryPicture(GetCategoryFromName(AName), GetIndexFromName(AName), AStream) == 1;
    } catch (const EConvertError&) {
        Loaded = false;
    }
    if (!Loaded)
        TLogHandler::Log(QStringLiteral("Built-in picture not found: %1").arg(AName));
    return Loaded;
}

int ResourceHelper::LoadResourceOnce(const QString& AName, int ANumber, QByteArray& AStream)
{
    // The hold is taken so that the library counts as open for the length of this call.
    const TLibraryHold Hold;
    return TPictureLibrary::LoadRes(AName, ANumber, AStream);
}

int ResourceHelper::LoadResource(const QString& AName, int ANumber, QByteArray& AStream)
{
    // With no hold alive the load is refused and AStream is left alone.
    if (GLibraryHolders.load() <= 0)
        return 0;
    return TPictureLibrary::LoadRes(AName, ANumber, AStream);
}

std::unique_ptr<ResourceHelper::TBitmapList> ResourceHelper::LoadCategoryThumbnails(int ACategory)
{
    if (ACategory < 0 || ACategory >= CategoryCount)
        return nullptr;
    // One hold for the whole loop keeps every LoadResource call below answering.
    const TLibraryHold Hold;
    auto Thumbnails = std::make_unique<TBitmapList>();
    QByteArray Stream;
    for (int I = 0; I < PictureCounts[size_t(ACategory)]; ++I) {
        auto Thumbnail = std::make_unique<TLedBitmap>(ThumbnailSize, ThumbnailSize, TLedBitmap::pf24bppRGB);
        Stream.clear();
        if (LoadResource(ResourceName(ACategory, I), I + 1, Stream) == 1) {
            QBuffer Buffer(&Stream);
            Buffer.open(QIODevice::ReadOnly);
            QImageReader Reader(&Buffer, IsGifCategory(ACategory) ? "gif" : "bmp");
            const QImage Picture = Reader.read(); // the first frame of an animation
            if (!Picture.isNull()) {
                QPainter Painter(&Thumbnail->Image());
                // An exact fit is copied with Source mode, alpha included, without blending. A
                // 200-wide picture otherwise starts at x = (128 − 200) / 2 = −36, so its middle
                // 128 columns show.
                if (Picture.size() == QSize(ThumbnailSize, ThumbnailSize)) {
                    Painter.setCompositionMode(QPainter::CompositionMode_Source);
                    Painter.drawImage(QPoint(0, 0), Picture);
                } else {
                    Painter.drawImage(QPoint((ThumbnailSize - Picture.width()) / 2,
                                             (ThumbnailSize - Picture.height()) / 2),
                                      Picture);
                }
            }
        }
        // The list takes ownership, including thumbnails whose picture failed to load.
        Thumbnails->Add(Thumbnail.release());
    }
    return Thumbnails;
}

void InstallBuiltInPictures()
{
    SetBorderPatternLoader([](int AFamily, int AIndex) { return ResourceHelper::LoadBorderPattern(AFamily, AIndex); });
}
