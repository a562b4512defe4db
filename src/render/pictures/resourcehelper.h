// Access to the two sets of pictures that come with the program:
//  - the running-border patterns (family 1 single colour, 2 flash colour,
//    3 seven colours, 4 full colour), from which every flash border of regions
//    and programs is made, in the editor and in the card data;
//  - the built-in picture library of ten categories, which picture-region
//    items refer to by name ("<free text>_<category>_<index>") and which the
//    library browser shows as thumbnails.
// Both are drawn by the program itself (TBorderPatternGenerator,
// TPictureLibrary); patterns are drawn once and kept.
//
// Class functions only. Safe from any thread: the pattern store is guarded
// and the library has no state apart from whether a thumbnail run holds it.
#pragma once

#include "common/buffers/autofreelist.h"
#include "common/graphics/ledbitmap.h"
#include "common/core/ledexception.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <array>
#include <memory>

// A border pattern name that the set does not have.
class EResourceNotFound : public ELedException
{
public:
    explicit EResourceNotFound(const QString& AName)
        : ELedException(QStringLiteral("Resource %1 not found").arg(AName)) {}
};

// A field of a library picture name that is not a whole number.
class EConvertError : public ELedException
{
public:
    explicit EConvertError(const QString& AText)
        : ELedException(QStringLiteral("'%1' is not a valid integer value").arg(AText)) {}
};

class ResourceHelper
{
public:
    using TBitmapList = TAutoFreeList<TLedBitmap>;

    static constexpr int CategoryCount = 10;
    // Pictures per library category 0..9.
    static constexpr std::array<int, CategoryCount> PictureCounts = {35, 23, 33, 77, 20, 74, 167, 160, 77, 105};
    // Side of a library thumbnail in dots.
    static constexpr int ThumbnailSize = 128;

    // --- running-border patterns ---

    // The pattern "wb<family>_<thickness>_<index>" in its own pixel format
    // (24-bit RGB for families 1 and 2, 8-bit with a colour table for 3 and
    // 4); its height is the border thickness. AFamily 1, 2 or 3 names that
    // family, any other value family 4. Raises EResourceNotFound when the set
    // has no such pattern.
    static QImage GetBorderPattern(int AThickness, int AIndex, int AFamily);
    // The same pattern as a new LED bitmap (24-bit for families 1 and 2,
    // 32-bit for 3 and 4, the LED bitmap having no 8-bit form).
    static std::unique_ptr<TLedBitmap> GetBorderBitmap(int AThickness, int AIndex, int AFamily);
    // The four strips of a running border, in this order: the pattern (top
    // side), turned by 180 degrees (bottom), by 270 (left) and by 90 (right),
    // clockwise. Raises EResourceNotFound as GetBorderPattern.
    static std::unique_ptr<TBitmapList> GetBorderBitmaps(int AThickness, int AIndex, int AFamily);
    // Pattern AIndex of family AFamily (1..4), the index numbered through the
    // family; a null image when there is none (never raises).
    static QImage LoadBorderPattern(int AFamily, int AIndex);

    // --- picture library ---

    // "library_0_0" .. "library_0_7", "library_1_0", "library_1_1"; empty for any other value.
    static QString GetCategoryName(int ACategory);
    // True for the animated (GIF) categories 8 and 9.
    static bool IsGifCategory(int ACategory);
    // A picture name is cut at every "_" (empty parts kept): field 2 as a
    // number; 255 unless there are exactly three fields. Raises EConvertError
    // when the field is not a number.
    static int GetCategoryFromName(const QString& AName);
    // The same cut: field 3 as a number; -1 unless there are exactly three
    // fields. Raises EConvertError when the field is not a number.
    static int GetIndexFromName(const QString& AName);

    // Writes the file of picture AIndex of a category into AStream (a BMP
    // file for categories 0..7, a GIF file for 8 and 9), replacing its
    // contents; 1 when loaded, 0 when there is no such picture (AStream untouched).
    static int LoadLibraryPicture(int ACategory, int AIndex, QByteArray& AStream);
    // LoadLibraryPicture with the category and index of a picture name; true
    // when loaded. A name that names no picture (malformed fields included)
    // gives false and a line in the log.
    static bool LoadPictureByName(const QString& AName, QByteArray& AStream);
    // Loads a library picture by resource name ("<category name>_<index>")
    // and number (index + 1): 1 when loaded, 0 otherwise.
    static int LoadResourceOnce(const QString& AName, int ANumber, QByteArray& AStream);
    // As LoadResourceOnce, but only while a thumbnail run holds the library
    // open (inside LoadCategoryThumbnails); 0 otherwise.
    static int LoadResource(const QString& AName, int ANumber, QByteArray& AStream);
    // One 128 x 128 thumbnail per picture of the category, in order: a
    // picture of that size copied, any other drawn centred (a larger one cut),
    // the first frame of an animation; a picture that cannot be loaded leaves
    // its thumbnail black. Null for a category outside 0..9.
    static std::unique_ptr<TBitmapList> LoadCategoryThumbnails(int ACategory);
};

// Makes the built-in running-border patterns the model's patterns
// (SetBorderPatternLoader). Start-up and tests call it once; calling it again
// does no harm.
void InstallBuiltInPictures();
