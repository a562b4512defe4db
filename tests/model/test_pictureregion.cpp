// The picture region: the pages each kind of item renders for a 128 x 32
// region, Office documents made by LibreOffice, the item rows, the files an
// item owns, missing files, and the preview of the items through the player.
#include "model/regionkinds/pictureregioninfo.h"

#include "common/colour/colorfilter.h"
#include "common/files/regularfilereader.h"
#include "common/graphics/imagesizelimit.h"
#include "common/graphics/picturefilecheck.h"
#include "common/log/loghandler.h"
#include "common/config/systemconfighandler.h"
#include "effects/transitions/animators/animatorimage.h"
#include "effects/transitions/transitions.h"
#include "model/regions/headlessregionview.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regiondisplayinfo.h"
#include "model/regionkinds/rtfinfo.h"
#include "model/regionkinds/systemrtfregion.h"
#include "projectdbfixture.h"
#include "render/pictures/gifwriter.h"
#include "render/tables/gridtable.h"
#include "render/pictures/imagemaker.h"
#include "render/tables/itableeditor.h"
#include "render/office/officeconverter.h"
#include "render/pictures/resourcehelper.h"
#include "render/richtext/rtfmaker.h"
#include "support/daylogs.h"
#include "support/freshprocess.h"
#include "support/memorycap.h"
#include "support/officedocuments.h"
#include "support/officefixtures.h"
#include "support/oddentries.h"
#include "support/picturefixtures.h"
#include "support/testfiles.h"

#include <QCoreApplication>
#include <QDate>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <functional>
#include <mutex>

namespace {

constexpr int Width = 128;
constexpr int Height = 32;
constexpr int FullColourKind = 4; // the colour filter passes colours unchanged

const QRgb Black = qRgb(0, 0, 0);
const QRgb Red = qRgb(255, 0, 0);
const QRgb Green = qRgb(0, 255, 0);
const QRgb Blue = qRgb(0, 0, 255);
const QRgb Yellow = qRgb(255, 255, 0);

QRgb Dot(const TLedBitmap& ABitmap, int AX, int AY)
{
    return ABitmap.GetPixelColor(AX, AY).GetArgb() | 0xFF000000u;
}

// Dots of ABitmap (in AArea; all when empty) for which ATest holds.
int CountDots(const TLedBitmap& ABitmap, const std::function<bool(QRgb)>& ATest, QRect AArea = {})
{
    if (AArea.isNull())
        AArea = ABitmap.Image().rect();
    int Count = 0;
    for (int Y = AArea.top(); Y <= AArea.bottom(); ++Y)
        for (int X = AArea.left(); X <= AArea.right(); ++X)
            Count += ATest(Dot(ABitmap, X, Y)) ? 1 : 0;
    return Count;
}

bool IsRedInk(QRgb C)
{
    return qRed(C) > 200 && qGreen(C) < 80 && qBlue(C) < 80;
}
bool IsDark(QRgb C)
{
    return qRed(C) < 100 && qGreen(C) < 100 && qBlue(C) < 100;
}
bool IsWhite(QRgb C)
{
    return (C & 0xFFFFFFu) == 0xFFFFFFu;
}

template <class TKind = TPictureRegionInfo>
std::unique_ptr<TKind> MakeRegion()
{
    TRegionBaseInfo Base;
    Base.SetX(0);
    Base.SetY(0);
    Base.SetWidth(Width);
    Base.SetHeight(Height);
    return std::make_unique<TKind>(nullptr, &Base, Width, Height);
}

THeadlessRegionView& View(const TRegionInfo& ARegion)
{
    return dynamic_cast<THeadlessRegionView&>(*ARegion.RegionImage());
}

QString ProjectFile(const QString& AName)
{
    return GSystemConfigHandler()->GetProjectFolder() + AName;
}

QImage Filled(int AWidth, int AHeight, QRgb AColour)
{
    QImage Image(AWidth, AHeight, QImage::Format_RGB32);
    Image.fill(AColour);
    return Image;
}

QString SaveImage(const QImage& AImage, const QString& AName, const char* AFormat)
{
    const QString Path = ProjectFile(AName);
    QDir().mkpath(QFileInfo(Path).absolutePath());
    EXPECT_TRUE(AImage.save(Path, AFormat, 100)) << AName.toStdString();
    return Path;
}

// Three frames of 40 x 10 in red, green and yellow, each with a black block
// in its own place of the top half.
QString WriteThreeFrameGif(const QString& AName)
{
    const QRgb Colours[] = {Red, Green, Yellow};
    TGifWriter Writer({Black, Red, Green, Yellow, Blue});
    for (int I = 0; I < 3; ++I) {
        QImage Frame = Filled(40, 10, Colours[I]);
        QPainter(&Frame).fillRect(I * 10, 0, 10, 5, Qt::black);
        Writer.AddFrame(Frame, 100);
    }
    const QString Path = ProjectFile(AName);
    WriteFile(Path, Writer.ToByteArray());
    return Path;
}

// A table of 4 rows of 16 dots and 2 columns of 64 dots without grid lines
// (128 x 64: two pages): a red cell at the top left, a green one in row 2 on the right.
QString WriteTable(const QString& AName)
{
    TGridTable Table(4, 2);
    for (int Column = 0; Column < 2; ++Column)
        Table.SetColumnWidth(Column, 64);
    for (int Row = 0; Row < 4; ++Row)
        Table.SetRowHeight(Row, 16);
    Table.SetGridLineWidth(0);
    Table.Cell(0, 0).BackColor = 0x0000FF; // TColor: red in the low byte
    Table.Cell(2, 1).BackColor = 0x00FF00;
    const QString Path = ProjectFile(AName);
    QDir().mkpath(QFileInfo(Path).absolutePath());
    Table.SaveToFile(Path);
    return Path;
}

QString WriteRtf(const QString& AName, const QString& AText)
{
    const QString Path = ProjectFile(AName);
    WriteFile(Path, QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
                                   "\\f0\\fs36\\cf1\\b %1\\par}")
                        .arg(AText)
                        .toUtf8());
    return Path;
}

class PictureRegion : public TProjectDbFixture
{
protected:
    void SetUp() override
    {
        TProjectDbFixture::SetUp();
        GetColorFilter().SetColorMode(FullColourKind, 0);
    }

    // Saves ARegion as RegionParams row AId in one transaction and loads a new region from it.
    std::unique_ptr<TPictureRegionInfo> SaveAndLoad(const TPictureRegionInfo& ARegion, qint32 AId)
    {
        {
            TSqlTransaction Transaction = Data().Transaction();
            ARegion.SaveToDatabase(Db(), AId);
            Transaction.Commit();
        }
        auto Loaded = std::make_unique<TPictureRegionInfo>(nullptr, nullptr, 8, 8);
        Loaded->LoadFromDatabase(Db(), AId);
        return Loaded;
    }
};

// Every stored value of an item as one line.
std::string ItemFields(const TRtfRegion& AItem)
{
    return QStringLiteral("type %1 mode %2 delay %3 speed %4 jump %5 up %6 file %7 vdraw %8 align %9 runs %10")
        .arg(AItem.RtfType())
        .arg(AItem.DisplayModeIndex())
        .arg(AItem.GetDisplayDelay())
        .arg(AItem.DisplaySpeed())
        .arg(AItem.TiaoDian())
        .arg(AItem.ContinuousTop())
        .arg(AItem.GetFullFileName())
        .arg(AItem.VerticalDraw())
        .arg(AItem.RtfInfo() ? AItem.RtfInfo()->VertAlignment() : -1)
        .arg(AItem.Colors().Count())
        .toStdString();
}

} // namespace

// Pages of each kind ----------------------------------------------------------------------

TEST_F(PictureRegion, EachKindRendersItsPages)
{
    const struct
    {
        const char* Name;
        quint8 Type;
        std::function<QString()> Make;
        int Pages;
        std::function<void(TPictureRegionInfo&, const TRtfRegion&)> Check;
    } Cases[] = {
        {"PNG, stretched", TRtfRegion::TypePicture,
         [] {
             QImage Picture = Filled(64, 16, Red);
             QPainter(&Picture).fillRect(32, 0, 32, 16, Green);
             return SaveImage(Picture, QStringLiteral("halves.png"), "PNG");
         },
         1,
         [](TPictureRegionInfo&, const TRtfRegion& AItem) {
             const auto Page = AItem.CopyOfPage(0);
             EXPECT_EQ(Dot(*Page, 10, 10), Red);
             EXPECT_EQ(Dot(*Page, 100, 20), Green);
         }},
        {"JPEG", TRtfRegion::TypePicture,
         [] { return SaveImage(Filled(32, 8, Blue), QStringLiteral("sky.jpg"), "JPEG"); }, 1,
         [](TPictureRegionInfo&, const TRtfRegion& AItem) {
             const QRgb C = Dot(*AItem.CopyOfPage(0), 64, 16);
             EXPECT_TRUE(qBlue(C) > 200 && qRed(C) < 60 && qGreen(C) < 60) << std::hex << C;
         }},
        {"three-frame GIF", TRtfRegion::TypeGif, [] { return WriteThreeFrameGif(QStringLiteral("three.gif")); }, 3,
         [](TPictureRegionInfo& ARegion, const TRtfRegion& AItem) {
             const QRgb Colours[] = {Red, Green, Yellow};
             for (int Frame = 0; Frame < 3; ++Frame) {
                 const auto Page = AItem.CopyOfPage(Frame);
                 EXPECT_EQ(Dot(*Page, 112, 24), Colours[Frame]) << "frame " << Frame;
                 EXPECT_EQ(Dot(*Page, Frame * 32 + 16, 8), Black) << "frame " << Frame;
             }
             // In the editor the first frame drawn gives the frame count, and
             // the pages move through the frames.
             ARegion.UpdateFromEditor(nullptr);
             EXPECT_EQ(ARegion.PageCount(), 3);
             ARegion.SetCurrentPage(2);
             EXPECT_EQ(Dot(View(ARegion).ContentBitmap(), 112, 24), Green);
         }},
        {"library picture", TRtfRegion::TypeSystem, [] { return QStringLiteral("star_0_0"); }, 1,
         [](TPictureRegionInfo&, const TRtfRegion& AItem) {
             QByteArray Data;
             ASSERT_EQ(ResourceHelper::LoadLibraryPicture(0, 0, Data), 1);
             const auto Expected = ImageMaker(Width, Height).MakeLedBitmap(TLedBitmap::FromData(Data), false);
             EXPECT_EQ(AItem.CopyOfPage(0)->Image().convertToFormat(QImage::Format_RGB32),
                       Expected->Image().convertToFormat(QImage::Format_RGB32));
             EXPECT_FALSE(AItem.IsAnimated());
         }},
        {"animated library picture", TRtfRegion::TypeSystem, [] { return QStringLiteral("fire_8_0"); }, -1,
         [](TPictureRegionInfo&, const TRtfRegion& AItem) {
             QByteArray Data;
             ASSERT_EQ(ResourceHelper::LoadLibraryPicture(8, 0, Data), 1);
             EXPECT_TRUE(AItem.IsAnimated());
             EXPECT_GE(ImageMaker::GetFrameCount(Data), 2);
             EXPECT_EQ(AItem.PagesCount(), ImageMaker::GetFrameCount(Data));
         }},
        {"table, picture rebuilt from the table file", TRtfRegion::TypeGrid,
         [] { return WriteTable(QStringLiteral("item1.cgr")); }, 2,
         [](TPictureRegionInfo&, const TRtfRegion& AItem) {
             EXPECT_TRUE(QFileInfo::exists(AItem.GetGridBitmapFileName()));
             EXPECT_EQ(Dot(*AItem.CopyOfPage(0), 10, 5), Red);
             EXPECT_EQ(Dot(*AItem.CopyOfPage(0), 100, 5), Black);
             EXPECT_EQ(Dot(*AItem.CopyOfPage(1), 100, 5), Green);
             EXPECT_EQ(Dot(*AItem.CopyOfPage(1), 10, 5), Black);
         }},
        {"RTF text", TRtfRegion::TypeRtf, [] { return WriteRtf(QStringLiteral("item2.rtf"), QStringLiteral("HI")); },
         1,
         [](TPictureRegionInfo&, const TRtfRegion& AItem) {
             const auto Page = AItem.CopyOfPage(0);
             EXPECT_GT(CountDots(*Page, IsRedInk, QRect(0, 0, 64, Height)), 20);
             EXPECT_EQ(CountDots(*Page, IsRedInk, QRect(80, 0, 48, Height)), 0);
         }},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        auto Region = MakeRegion();
        TRtfRegion* Item = Region->AddItem(C.Type, C.Make(), false, true);
        ASSERT_NE(Item, nullptr);
        Region->BuildFrames();
        if (C.Pages > 0) {
            EXPECT_EQ(Item->PagesCount(), C.Pages);
        }
        EXPECT_EQ(Item->PageCount(), Item->PagesCount());
        ASSERT_GE(Item->PagesCount(), 1);
        for (int Page = 0; Page < Item->PagesCount(); ++Page)
            EXPECT_EQ(Item->CopyOfPage(Page)->GetSize(), QSize(Width, Height));
        C.Check(*Region, *Item);
    }
}

// Loading a picture or GIF item decodes its file once; drawing the item,
// then and at every later repaint, takes that picture (and the GIF's frame
// count) instead of decoding the file again. A first frame handed over by
// whoever decoded it already (the picture check of the adding path) is not
// decoded again at all.
TEST_F(PictureRegion, APictureIsDecodedOnceForLoadingAndDrawing)
{
    QImage Halves = Filled(64, 16, Red);
    QPainter(&Halves).fillRect(32, 0, 32, 16, Green);
    const struct
    {
        const char* Name;
        quint8 Type;
        QString File;
        int Pages;
    } Cases[] = {
        {"JPEG", TRtfRegion::TypePicture, SaveImage(Halves, QStringLiteral("halves.jpg"), "JPEG"), 1},
        {"GIF", TRtfRegion::TypeGif, WriteThreeFrameGif(QStringLiteral("three.gif")), 3},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        auto Region = MakeRegion();
        quint64 Before = TImageSizeLimit::DecodeCount();
        Region->AddItem(Case.Type, Case.File, false, true);
        EXPECT_EQ(TImageSizeLimit::DecodeCount() - Before, 1u);
        EXPECT_EQ(Region->PageCount(), Case.Pages);
        const QImage Drawn = View(*Region).ContentBitmap().Image().copy();
        EXPECT_EQ(CountDots(View(*Region).ContentBitmap(), IsRedInk, QRect(40, 20, 20, 10)), 20 * 10);
        Before = TImageSizeLimit::DecodeCount();
        Region->Repaint();
        EXPECT_EQ(TImageSizeLimit::DecodeCount() - Before, 0u);
        EXPECT_EQ(View(*Region).ContentBitmap().Image(), Drawn);

        auto Handed = MakeRegion();
        const QImage FirstFrame = TImageSizeLimit::FromFile(Case.File);
        Before = TImageSizeLimit::DecodeCount();
        ASSERT_NE(Handed->AddPictureItem(Case.Type, Case.File, FirstFrame), nullptr);
        EXPECT_EQ(TImageSizeLimit::DecodeCount() - Before, 0u);
        EXPECT_EQ(Handed->PageCount(), Case.Pages);
        EXPECT_EQ(View(*Handed).ContentBitmap().Image(), Drawn);
    }
}

TEST_F(PictureRegion, ContinuousItemBecomesASeamlessBand)
{
    auto Region = MakeRegion();
    TRtfRegion* Item = Region->AddItem(
        TRtfRegion::TypeRtf, WriteRtf(QStringLiteral("lines.rtf"), QStringLiteral("ONE\\par TWO\\par THREE")), false,
        false);
    Item->SetContinuousTop(true); // display mode 5
    Region->BuildFrames();

    const int Pages = Item->PageCount();
    const int Last = Region->Maker().LastPageHeight();
    ASSERT_GE(Pages, 2);
    ASSERT_GT(Last, 0);
    ASSERT_LT(Last, Height);
    const int Length = Pages * Height - Height + Last;
    const int Total = Pages + TPictureRegionInfo::ExtraUpBandPages(Height - Last, Height, Length);
    ASSERT_EQ(Item->PagesCount(), Total);
    ASSERT_GT(Total, Pages);

    // The pages stacked repeat the text's real height without a seam.
    QImage Band(Width, Total * Height, QImage::Format_RGB32);
    for (int Page = 0; Page < Total; ++Page)
        QPainter(&Band).drawImage(0, Page * Height, Item->CopyOfPage(Page)->Image());
    for (int Y = Length; Y < Band.height(); ++Y)
        ASSERT_EQ(Band.copy(0, Y, Width, 1), Band.copy(0, Y - Length, Width, 1)) << "row " << Y;
    EXPECT_GT(CountDots(TLedBitmap(Band), IsRedInk, QRect(0, 0, Width, Length)), 50);
}

TEST_F(PictureRegion, FitModesScaleTheTextPage)
{
    // A 200 x 100 region: its text page is 200 x 100, drawn into bitmaps of other sizes.
    TRegionBaseInfo Base;
    Base.SetWidth(200);
    Base.SetHeight(100);
    TPictureRegionInfo Region(nullptr, &Base, 200, 100);
    TRtfRegion* Item = Region.AddItem(
        TRtfRegion::TypeRtf,
        WriteRtf(QStringLiteral("fit.rtf"), QStringLiteral("\\qr WIDE LINE\\par\\qr SECOND\\par\\qr THIRD LINE")), false,
        true);
    ASSERT_NE(Item, nullptr);
    Region.UpdateFromEditor(nullptr);
    ASSERT_GE(Region.PageCount(), 1);

    const auto InkBox = [&](int AFitMode, QSize ASize) {
        Item->SetFitMode(AFitMode);
        TLedBitmap Bitmap(ASize.width(), ASize.height());
        Bitmap.Clear(0xFF000000u);
        Region.DrawContent(Bitmap);
        QRect Box;
        for (int Y = 0; Y < ASize.height(); ++Y)
            for (int X = 0; X < ASize.width(); ++X)
                if (IsRedInk(Dot(Bitmap, X, Y)))
                    Box |= QRect(X, Y, 1, 1);
        return Box;
    };
    // Unscaled, the right-aligned lines reach the right edge and most of the height.
    const QRect Page = InkBox(TRtfRegion::FitStretch, {200, 100});
    ASSERT_GT(Page.right(), 190);
    ASSERT_GT(Page.bottom(), 50);
    // The ink of the page scaled by AX and AY, within a dot of rounding.
    const auto ExpectScaled = [&](const QRect& ABox, double AX, double AY) {
        EXPECT_NEAR(ABox.left(), Page.left() * AX, 2);
        EXPECT_NEAR(ABox.right(), Page.right() * AX, 2);
        EXPECT_NEAR(ABox.top(), Page.top() * AY, 2);
        EXPECT_NEAR(ABox.bottom(), Page.bottom() * AY, 2);
    };
    {
        SCOPED_TRACE("1: stretched over the whole bitmap");
        ExpectScaled(InkBox(TRtfRegion::FitStretch, {100, 80}), 0.5, 0.8);
    }
    {
        SCOPED_TRACE("2: the bitmap's width, 200 x 100 drawn 100 x 50 at (0, 0)");
        const QRect Box = InkBox(TRtfRegion::FitWidth, {100, 80});
        ExpectScaled(Box, 0.5, 0.5);
        EXPECT_LT(Box.bottom(), 50);
    }
    {
        SCOPED_TRACE("3: the bitmap's height, 200 x 100 drawn 100 x 50 at (0, 0)");
        const QRect Box = InkBox(TRtfRegion::FitHeight, {150, 50});
        ExpectScaled(Box, 0.5, 0.5);
        EXPECT_LT(Box.right(), 100);
    }
}

TEST(PictureRegionItems, OfficeKindFollowsTheWholeExtensionInAnyCase)
{
    EXPECT_EQ(TPictureRegionInfo::OfficeRtfTypeOf(QStringLiteral("PRICES.XLS")), TRtfRegion::TypeExcel);
    EXPECT_EQ(TPictureRegionInfo::OfficeRtfTypeOf(QStringLiteral("a/book.Xlsx")), TRtfRegion::TypeExcel);
    EXPECT_EQ(TPictureRegionInfo::OfficeRtfTypeOf(QStringLiteral("book.xlsm")), TRtfRegion::TypeWord);
    EXPECT_EQ(TPictureRegionInfo::OfficeRtfTypeOf(QStringLiteral("sheet.xls.doc")), TRtfRegion::TypeWord);
    EXPECT_EQ(TPictureRegionInfo::OfficeRtfTypeOf(QStringLiteral("letter.docx")), TRtfRegion::TypeWord);
}

TEST(PictureRegionItems, ExchangeSwapsTwoItemsAndMakesTheMovedOneCurrent)
{
    auto Region = MakeRegion();
    TChangeCounter Changes;
    Region->SetNotifier(Changes.Notifier());
    for (const char* Name : {"/p/1.png", "/p/2.png", "/p/3.png"})
        Region->AddItem(TRtfRegion::TypePicture, QString::fromLatin1(Name), false, false);
    Region->SetCurrentItemIndex(0);
    Changes.Reset();
    Region->ExchangeItems(0, 2);
    EXPECT_EQ(Region->Items().GetItem(0)->FileName(), QStringLiteral("/p/3.png"));
    EXPECT_EQ(Region->Items().GetItem(2)->FileName(), QStringLiteral("/p/1.png"));
    EXPECT_EQ(Region->CurrentItemIndex(), 2);
    EXPECT_GE(Changes.Count, 1);
    // Indexes outside the list, or the same index twice, change nothing.
    Changes.Reset();
    for (auto [From, To] : {std::pair{0, 3}, std::pair{-1, 1}, std::pair{1, 1}})
        Region->ExchangeItems(From, To);
    EXPECT_EQ(Changes.Count, 0);
    EXPECT_EQ(Region->Items().GetItem(1)->FileName(), QStringLiteral("/p/2.png"));
}

TEST(PictureRegionItems, SeamlessUpwardBandLength)
{
    // 150 rows in a region 64 high: 3 pages, the last 22 rows high; no tie
    // ends the search before the band closes after 72 more pages.
    EXPECT_EQ(TPictureRegionInfo::ExtraUpBandPages(42, 64, 150), 72);
    EXPECT_EQ(TPictureRegionInfo::ExtraUpBandPages(32, 64, 96), 1); // 32 + 64 closes the band at once
    EXPECT_EQ(TPictureRegionInfo::ExtraUpBandPages(0, 64, 128), 0);
}

// Office documents ----------------------------------------------------------------------------

namespace {

// A Word document of two one-line pages and a workbook of two cells, made
// with LibreOffice, shown by one region whose preview pages are rendered once
// for all tests.
class PictureRegionOffice : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        TOfficeConverter::ResetProgramForTesting();
        if (!TOfficeConverter::IsInstalled())
            return;
        GetColorFilter().SetColorMode(FullColourKind, 0);
        Dir = std::make_unique<QTemporaryDir>();
        FixtureFailure = OfficeFixtures::ConvertAllInto(
            Dir->path(), {OfficeDocuments::TwoPageLetterDocx, OfficeDocuments::TwoCellSheetXls});
        if (!FixtureFailure.isEmpty())
            return;
        Region = MakeRegion().release();
        Region->AddItem(TPictureRegionInfo::OfficeRtfTypeOf(QStringLiteral("letter.docx")),
                        Dir->filePath(QStringLiteral("letter.docx")), false, false);
        Region->AddItem(TPictureRegionInfo::OfficeRtfTypeOf(QStringLiteral("prices.xls")),
                        Dir->filePath(QStringLiteral("prices.xls")), false, false);
        Region->BuildFrames();
    }
    static void TearDownTestSuite()
    {
        delete Region;
        Region = nullptr;
        Dir.reset();
        FixtureFailure.clear();
    }
    void SetUp() override
    {
        if (!TOfficeConverter::IsInstalled())
            GTEST_SKIP() << "LibreOffice (soffice) is not installed";
        ASSERT_TRUE(FixtureFailure.isEmpty()) << "the documents were not made: " << FixtureFailure.toStdString();
    }

    static std::unique_ptr<QTemporaryDir> Dir;
    static TPictureRegionInfo* Region;
    // Why the documents are not there; empty when they are.
    static QString FixtureFailure;
};

std::unique_ptr<QTemporaryDir> PictureRegionOffice::Dir;
TPictureRegionInfo* PictureRegionOffice::Region = nullptr;
QString PictureRegionOffice::FixtureFailure;

} // namespace

// One test for both items: the region converts its documents once per test run.
TEST_F(PictureRegionOffice, WordAndExcelItemsGiveTheirPages)
{
    // The Word document gives its pages.
    const TRtfRegion& Word = *Region->Items().GetItem(0);
    ASSERT_EQ(Word.RtfType(), TRtfRegion::TypeWord);
    ASSERT_EQ(Word.PagesCount(), 2);
    EXPECT_EQ(Word.PageCount(), 2);
    for (int Page = 0; Page < 2; ++Page) {
        SCOPED_TRACE(Page);
        const auto Bitmap = Word.CopyOfPage(Page);
        ASSERT_EQ(Bitmap->GetSize(), QSize(Width, Height));
        EXPECT_GT(CountDots(*Bitmap, IsDark, QRect(0, 0, 40, Height)), 30); // "HI" at the top left
        const QRect Beyond(64, 0, Width - 64, Height);
        EXPECT_EQ(CountDots(*Bitmap, IsWhite, Beyond), Beyond.width() * Beyond.height());
    }

    // The workbook gives one page of its cells.
    const TRtfRegion& Excel = *Region->Items().GetItem(1);
    ASSERT_EQ(Excel.RtfType(), TRtfRegion::TypeExcel);
    ASSERT_EQ(Excel.PagesCount(), 1);
    const auto Page = Excel.CopyOfPage(0);
    EXPECT_TRUE(IsDark(Dot(*Page, 0, 0)));                                   // the grid's corner
    EXPECT_GT(CountDots(*Page, IsDark, QRect(2, 2, 30, 9)), 10);             // "AB"
    EXPECT_TRUE(IsWhite(Dot(*Page, Width - 2, Height - 2)));                 // paper beyond the cells
    // The editor shows the workbook once its pages are there.
    Region->SetCurrentItemIndex(1);
    EXPECT_EQ(Region->PageCount(), 1);
    EXPECT_TRUE(IsDark(Dot(View(*Region).ContentBitmap(), 0, 0)));
}

// Rows, copies and files -------------------------------------------------------------------------

TEST_F(PictureRegion, ItemsRoundTripThroughTheirRows)
{
    auto Region = MakeRegion();
    EXPECT_EQ(Region->AddItem(4, QStringLiteral("x"), false, false), nullptr);
    EXPECT_EQ(Region->GetItemCount(), 0);

    // An RTF item scrolling up with LED colour runs in a colour file.
    TRtfRegion* Text = Region->AddItem(TRtfRegion::TypeRtf, WriteRtf(QStringLiteral("item7.rtf"), QStringLiteral("UP")),
                                       false, false);
    Text->RtfInfo()->SetVertAlignment(2);
    Text->SetContinuousTop(true); // mode 5: alignment to the top, stay time 0
    EXPECT_EQ(Text->RtfInfo()->VertAlignment(), 0);
    Text->SetDisplayDelay(9);
    EXPECT_EQ(Text->GetDisplayDelay(), 0);
    auto* Run = new TRichEditLedColor;
    Run->Info.StartIndex = 0;
    Run->Info.EndIndex = 2;
    Run->Info.FontName = QStringLiteral("Arial");
    Run->LedColor.IsRandom = 1;
    Text->Colors().Add(Run);
    // A picture whose name has a quote, with display values of its own.
    TRtfRegion* Picture =
        Region->AddItem(TRtfRegion::TypePicture, SaveImage(Filled(8, 8, Red), QStringLiteral("it's.png"), "PNG"),
                        false, false);
    Region->DisplayInfo()->SetModeIndex(1);
    Region->DisplayInfo()->SetSpeed(7);
    Region->DisplayInfo()->SetDelay(3);
    Region->DisplayInfo()->SetTiaoDian(2);
    EXPECT_EQ(Picture->DisplaySpeed(), 7);
    // A table item takes the display values of the picture that was current.
    TRtfRegion* Table = Region->AddItem(TRtfRegion::TypeGrid, WriteTable(QStringLiteral("t.cgr")), false, false);
    EXPECT_EQ(Table->DisplaySpeed(), 7);
    EXPECT_EQ(Table->DisplayModeIndex(), 1);
    EXPECT_EQ(Table->TiaoDian(), 0);
    Table->SetVerticalDraw(5);

    const auto Loaded = SaveAndLoad(*Region, 5);
    ASSERT_EQ(Loaded->GetItemCount(), 3);
    for (int Index = 0; Index < 3; ++Index)
        EXPECT_EQ(ItemFields(*Loaded->Items().GetItem(Index)), ItemFields(*Region->Items().GetItem(Index)));
    EXPECT_EQ(Loaded->CurrentItemIndex(), 2);
    EXPECT_FALSE(Text->ColorFile().isEmpty());
    EXPECT_EQ(Loaded->Items().GetItem(0)->ColorFile(), Text->ColorFile());

    // File names in the rows are relative to the project folder.
    QStringList Names;
    TSqlStatement Rows = Data().Query(QStringLiteral("select FileName, ColorFile from PictureRegionParams order by ID"));
    while (Rows.Step()) {
        Names << Rows.Text(QStringLiteral("FileName"));
        if (!Rows.Text(QStringLiteral("ColorFile")).isEmpty()) {
            EXPECT_FALSE(QDir::isAbsolutePath(Rows.Text(QStringLiteral("ColorFile"))));
        }
    }
    EXPECT_EQ(Names, (QStringList{QStringLiteral("item7.rtf"), QStringLiteral("it's.png"), QStringLiteral("t.cgr")}));

    // A copy has a file of its own for the RTF item and writes colour files of its own.
    const std::unique_ptr<TRegionInfo> CopyBase = Region->Clone(Db());
    auto& Copy = static_cast<TPictureRegionInfo&>(*CopyBase);
    ASSERT_EQ(Copy.GetItemCount(), 3);
    const TRtfRegion& CopiedText = *Copy.Items().GetItem(0);
    EXPECT_NE(CopiedText.GetFullFileName(), Text->GetFullFileName());
    EXPECT_EQ(ReadFile(CopiedText.GetFullFileName()), ReadFile(Text->GetFullFileName()));
    EXPECT_TRUE(CopiedText.ColorFile().isEmpty());
    EXPECT_EQ(CopiedText.Colors().Count(), 1);
    EXPECT_EQ(Copy.Items().GetItem(1)->GetFullFileName(), Picture->GetFullFileName());

    // Deleting removes the item rows with the region's common row.
    const int Before = RowCount(QStringLiteral("PictureRegionParams"));
    Loaded->DeleteFromDatabase(Db(), 5);
    EXPECT_EQ(RowCount(QStringLiteral("PictureRegionParams")), Before - 3);
    TPictureRegionInfo Gone(nullptr, nullptr, 8, 8);
    Gone.LoadFromDatabase(Db(), 5);
    EXPECT_EQ(Gone.GetItemCount(), 0);

    // Insert errors reach the caller's transaction.
    Data().Execute(QStringLiteral("drop table PictureRegionParams"));
    EXPECT_THROW(Region->SaveToDatabase(Db(), 20), ESqlError);
}

TEST_F(PictureRegion, ItemsOwnTheirFilesUntilTheProjectIsSaved)
{
    auto Region = MakeRegion();
    const QString Table = WriteTable(QStringLiteral("owned.cgr"));
    Region->AddItem(TRtfRegion::TypeGrid, Table, true, true); // draws its picture
    const QString TablePicture = Table + QStringLiteral(".bmp");
    ASSERT_TRUE(QFileInfo::exists(TablePicture));
    const QString Shared = SaveImage(Filled(8, 8, Red), QStringLiteral("shared.png"), "PNG");
    Region->AddItem(TRtfRegion::TypePicture, Shared, false, false);
    const QString Own = SaveImage(Filled(8, 8, Green), QStringLiteral("own.png"), "PNG");
    Region->AddItem(TRtfRegion::TypePicture, Own, true, false);

    // The last item current: the previous one becomes current.
    Region->DeleteCurrentItem();
    EXPECT_FALSE(QFileInfo::exists(Own));
    EXPECT_EQ(Region->CurrentItemIndex(), 1);
    // The first item: the new first one becomes current.
    Region->SetCurrentItemIndex(0);
    Region->DeleteCurrentItem();
    EXPECT_FALSE(QFileInfo::exists(Table));
    EXPECT_FALSE(QFileInfo::exists(TablePicture));
    EXPECT_EQ(Region->CurrentItemIndex(), 0);
    // The only item, which does not own its file.
    Region->DeleteCurrentItem();
    EXPECT_TRUE(QFileInfo::exists(Shared));
    EXPECT_EQ(Region->CurrentItemIndex(), -1);

    // After a save the files belong to the project: freeing the region keeps them.
    Region->AddItem(TRtfRegion::TypePicture, Own, true, false);
    SaveImage(Filled(8, 8, Green), QStringLiteral("own.png"), "PNG");
    Region->AfterSave();
    Region.reset();
    EXPECT_TRUE(QFileInfo::exists(Own));
}

// A copy of an item whose file the project made (a picture the picture
// editor wrote, not yet saved) gets a file of its own, which the copy owns;
// and an item leaving its region never deletes a file that another item
// names.
TEST_F(PictureRegion, CopiesGetTheirOwnFilesAndAFileInUseIsNeverDeleted)
{
    auto Region = MakeRegion();
    const QString Edited = SaveImage(Filled(8, 8, Red), QStringLiteral("photo.png.bmp"), "BMP");
    TRtfRegion* Picture = Region->AddItem(TRtfRegion::TypePicture, QStringLiteral("photo.png"), false, false);
    Picture->TakeOwnFile(Edited); // as the picture editor does after its save

    const std::unique_ptr<TRegionInfo> CopyBase = Region->Clone(Db());
    auto& Copy = static_cast<TPictureRegionInfo&>(*CopyBase);
    ASSERT_EQ(Copy.GetItemCount(), 1);
    const QString Copied = Copy.Items().GetItem(0)->GetFullFileName();
    EXPECT_NE(Copied, Edited);
    EXPECT_EQ(ReadFile(Copied), ReadFile(Edited));
    EXPECT_TRUE(Copy.Items().GetItem(0)->OwnsFile());

    // The original's item goes with its own file; the copy's stays.
    Region->DeleteCurrentItem();
    EXPECT_FALSE(QFileInfo::exists(Edited));
    EXPECT_TRUE(QFileInfo::exists(Copied));

    // Two items naming one file, as a copy whose file could not be made
    // does: the file stays while the other item names it.
    TRtfRegion* Owner = Region->AddItem(TRtfRegion::TypePicture, Copied, true, false);
    ASSERT_NE(Owner, nullptr);
    Region->DeleteCurrentItem();
    EXPECT_TRUE(QFileInfo::exists(Copied));
    // A relative name of the same file counts as that file.
    auto Other = MakeRegion();
    Other->AddItem(TRtfRegion::TypePicture, Copied, true, false);
    Copy.Items().GetItem(0)->SetFileName(QFileInfo(Copied).fileName());
    Other.reset();
    EXPECT_TRUE(QFileInfo::exists(Copied));
}

TEST_F(PictureRegion, MissingFilesAreLoggedAndTheItemsShowNothing)
{
    TLogHandler::Start();
    auto Region = MakeRegion();
    Region->AddItem(TRtfRegion::TypePicture, ProjectFile(QStringLiteral("gone-away.png")), false, true);
    Region->AddItem(TRtfRegion::TypeGrid, ProjectFile(QStringLiteral("no-table.cgr")), false, true);
    Region->AddItem(TRtfRegion::TypeRtf, ProjectFile(QStringLiteral("no-text.rtf")), false, true);
    Region->BuildFrames();
    TLogHandler::Stop();

    EXPECT_EQ(Region->GetItemCount(), 3);
    for (const TRtfRegion* Item : Region->Items()) {
        SCOPED_TRACE(Item->GetFullFileName().toStdString());
        ASSERT_EQ(Item->PagesCount(), 1);
        EXPECT_EQ(CountDots(*Item->CopyOfPage(0), [](QRgb C) { return C != Black; }), 0);
    }
    EXPECT_FALSE(Region->IsEmpty()); // pictures and tables always count as content
    const QString Log = QString::fromUtf8(ReadDayLogs());
    EXPECT_TRUE(Log.contains(QStringLiteral("gone-away.png"))) << Log.toStdString();
    EXPECT_TRUE(Log.contains(QStringLiteral("no-table.cgr"))) << Log.toStdString();
    EXPECT_TRUE(Log.contains(QStringLiteral("no-text.rtf"))) << Log.toStdString();
}

// The items that cannot be read are named, in item order, each with its
// file and why, judged without decoding any picture: what the header alone
// refuses is named as the adding path names it, and so is a JPEG or PNG
// whose data ends before the picture does (its end tells it); a picture
// whose image data turns out damaged only when it is decoded (behind a whole
// header) is not named here.
TEST_F(PictureRegion, ItemsThatCannotBeReadAreNamedWithWhyWithoutDecoding)
{
    using namespace PictureFixtures;
    const QString Folder = GSystemConfigHandler()->GetProjectFolder();
    const auto Gone = [](const char* AName) { return ProjectFile(QString::fromLatin1(AName)); };
    const auto Odd = [](TOddEntry AKind, const char* AName) {
        const QString Path = ProjectFile(QString::fromLatin1(AName));
        EXPECT_TRUE(MakeOddEntry(AKind, Path)) << AName;
        return Path;
    };
    // Why the name cannot be read, as the program's reader of regular files says it.
    const auto ReaderReason = [](const QString& APath) { return TRegularFileReader::Read(APath, 1 << 20).Reason; };
    const auto AddedReason = [](const QString& APath) { return TPictureFileCheck::Refusal(APath); };
    QDir().mkpath(Folder);
    const struct
    {
        const char* Name;
        quint8 Type;
        QString File;
        // Why the item is named (a text its reason holds); null: not named.
        std::function<QString(const QString&)> Why;
    } Cases[] = {
        {"a picture", TRtfRegion::TypePicture, WriteGood(Folder, QStringLiteral("good.png")), nullptr},
        {"a moved picture", TRtfRegion::TypePicture, Gone("moved.png"), ReaderReason},
        {"a folder named as a picture", TRtfRegion::TypePicture, Odd(TOddEntry::Folder, "folder.png"), ReaderReason},
        {"a JPEG of 2000 scans", TRtfRegion::TypePicture,
         Write(Folder, {QStringLiteral("scans.jpg"), JpegWithScans(2000)}), AddedReason},
        {"a GIF whose screen is too large", TRtfRegion::TypeGif,
         Write(Folder, {QStringLiteral("screen.gif"), GifOnScreen(8000, 8000)}), AddedReason},
        {"an SVG named as a picture", TRtfRegion::TypePicture, Write(Folder, {QStringLiteral("drawing.png"), Svg()}),
         AddedReason},
        {"a GIF cut inside its image data", TRtfRegion::TypeGif,
         Write(Folder, {QStringLiteral("truncated.gif"), TruncatedGif()}), nullptr},
        {"a JPEG cut inside its scan data", TRtfRegion::TypePicture,
         Write(Folder, {QStringLiteral("cut.jpg"), JpegCutShort(false)}), AddedReason},
        {"a progressive JPEG cut short", TRtfRegion::TypePicture,
         Write(Folder, {QStringLiteral("cutp.jpg"), JpegCutShort(true)}), AddedReason},
        {"a PNG cut inside its image data", TRtfRegion::TypePicture,
         Write(Folder, {QStringLiteral("cut.png"), PngCutShort()}), AddedReason},
        {"a JPEG with bytes after its end", TRtfRegion::TypePicture,
         Write(Folder, {QStringLiteral("trailer.jpg"), WithTrailer(Jpeg(NoisePicture(64, 64), false))}), nullptr},
        {"a GIF", TRtfRegion::TypeGif, WriteGood(Folder, QStringLiteral("good.gif")), nullptr},
        {"a rich text", TRtfRegion::TypeRtf, WriteRtf(QStringLiteral("text.rtf"), QStringLiteral("A")), nullptr},
        {"a moved rich text", TRtfRegion::TypeRtf, Gone("moved.rtf"), ReaderReason},
        {"a named pipe as a Word document", TRtfRegion::TypeWord, Odd(TOddEntry::Pipe, "pipe.docx"), ReaderReason},
        {"a table, its picture made again from it", TRtfRegion::TypeGrid, WriteTable(QStringLiteral("table.cgr")),
         nullptr},
        {"a moved table", TRtfRegion::TypeGrid, Gone("moved.cgr"), ReaderReason},
        {"a library picture", TRtfRegion::TypeSystem, QStringLiteral("star_0_0"), nullptr},
        {"a library picture the library lacks", TRtfRegion::TypeSystem, QStringLiteral("star_0_999"),
         [](const QString&) { return QStringLiteral("star_0_999"); }},
    };
    auto Region = MakeRegion();
    QStringList Expected;
    for (const auto& Case : Cases) {
        ASSERT_NE(Region->AddItem(Case.Type, Case.File, false, false), nullptr) << Case.Name;
        if (Case.Why)
            Expected << Case.Name;
    }
    const quint64 Before = TImageSizeLimit::DecodeCount();
    const QStringList Reasons = Region->UnreadableItems();
    EXPECT_EQ(TImageSizeLimit::DecodeCount(), Before);
    ASSERT_EQ(Reasons.size(), Expected.size()) << Reasons.join(u'\n').toStdString();
    int Named = 0;
    for (const auto& Case : Cases) {
        if (!Case.Why)
            continue;
        SCOPED_TRACE(Case.Name);
        const QString& Reason = Reasons[Named++];
        const QString Why = Case.Why(Case.File);
        EXPECT_FALSE(Why.isEmpty());
        EXPECT_TRUE(Reason.contains(QDir::toNativeSeparators(Case.File)) && Reason.contains(Why))
            << Reason.toStdString() << " | " << Why.toStdString();
    }
}

// A picture, a GIF or a table's picture whose name holds a named pipe or a
// link to an endless device is refused at once: the item shows nothing when
// it is loaded, drawn again and played, and is named with the reader's
// reason. In a process of its own with a bounded wait and a memory cap: a
// read that waits on the pipe or goes on without end fails the test.
TEST_F(PictureRegion, APictureNameHoldingNoRegularFileShowsNothingAtOnce)
{
    if (!qEnvironmentVariableIsSet("LEDSIGN_ODD_PICTURE_ITEMS")) {
        FreshProcess::ExpectCasePasses(
            "LEDSIGN_ODD_PICTURE_ITEMS", QStringLiteral("1"),
            QStringLiteral("PictureRegion.APictureNameHoldingNoRegularFileShowsNothingAtOnce"));
        return;
    }
    MemoryCap::Apply();
    const struct
    {
        const char* Name;
        quint8 Type;
        const char* Suffix;
    } Kinds[] = {
        {"a picture", TRtfRegion::TypePicture, ".png"},
        {"a GIF", TRtfRegion::TypeGif, ".gif"},
        {"a table's picture", TRtfRegion::TypeGrid, ".cgr"},
    };
    const struct
    {
        const char* Name;
        TOddEntry Entry;
    } Entries[] = {{"a named pipe", TOddEntry::Pipe}, {"a link to an endless device", TOddEntry::Device}};
    QDir().mkpath(GSystemConfigHandler()->GetProjectFolder());
    int Made = 0;
    for (const auto& Kind : Kinds) {
        for (const auto& Entry : Entries) {
            SCOPED_TRACE(std::string(Kind.Name) + " as " + Entry.Name);
            const QString Name = QStringLiteral("odd%1").arg(++Made) + QLatin1String(Kind.Suffix);
            // A table item's file is a good table; the picture made of it is the odd entry.
            const bool Table = Kind.Type == TRtfRegion::TypeGrid;
            const QString File = Table ? WriteTable(Name) : ProjectFile(Name);
            const QString Picture = Table ? File + QStringLiteral(".bmp") : File;
            ASSERT_TRUE(MakeOddEntry(Entry.Entry, Picture));
            auto Region = MakeRegion();
            TRtfRegion* Item = Region->AddItem(Kind.Type, File, false, true);
            ASSERT_NE(Item, nullptr);
            Region->Repaint();
            EXPECT_EQ(CountDots(View(*Region).ContentBitmap(), [](QRgb C) { return C != Black; }), 0);
            Region->BuildFrames();
            ASSERT_EQ(Item->PagesCount(), 1);
            EXPECT_EQ(CountDots(*Item->CopyOfPage(0), [](QRgb C) { return C != Black; }), 0);
            const QStringList Reasons = Region->UnreadableItems();
            ASSERT_EQ(Reasons.size(), 1);
            EXPECT_TRUE(Reasons[0].contains(QDir::toNativeSeparators(Picture)) &&
                        Reasons[0].contains(TRegularFileReader::Check(Picture, 1).Reason))
                << Reasons[0].toStdString();
        }
    }
}

TEST_F(PictureRegion, OnlyTextWithVisibleCharactersCountsAsContent)
{
    auto Region = MakeRegion();
    EXPECT_TRUE(Region->IsEmpty());
    Region->AddItem(TRtfRegion::TypeRtf, WriteRtf(QStringLiteral("blank.rtf"), QStringLiteral("   ")), false, false);
    Region->AddItem(TRtfRegion::TypeRtf, ProjectFile(QStringLiteral("missing.rtf")), false, false);
    EXPECT_TRUE(Region->IsEmpty());
    Region->AddItem(TRtfRegion::TypeRtf, WriteRtf(QStringLiteral("text.rtf"), QStringLiteral("A")), false, false);
    EXPECT_FALSE(Region->IsEmpty());
}

namespace {

// Stands in for the table editor dialog: accepts (painting the top left cell
// green) or cancels.
class TTestTableEditor : public ITableEditor
{
public:
    bool Accept = true;
    bool EditTable(TGridTable& ATable, const TTableEditRequest&) override
    {
        if (Accept)
            ATable.Cell(0, 0).BackColor = 0x00FF00;
        return Accept;
    }
};

} // namespace

TEST_F(PictureRegion, TableEditsCountOnlyWhatReallyHappened)
{
    const auto Editor = std::make_shared<TTestTableEditor>();
    ITableEditor::Install(Editor);
    auto Region = MakeRegion();
    const QString Table = WriteTable(QStringLiteral("edit.cgr"));
    Region->AddItem(TRtfRegion::TypeGrid, Table, false, true);
    EXPECT_EQ(Dot(View(*Region).ContentBitmap(), 10, 5), Red);

    // Accepted: the new picture is stored and shown.
    EXPECT_EQ(Region->RefreshGridItems(-1), 1);
    EXPECT_EQ(Dot(View(*Region).ContentBitmap(), 10, 5), Green);
    // Cancelled, or the picture cannot be stored: no edit.
    Editor->Accept = false;
    EXPECT_EQ(Region->RefreshGridItems(0), 0);
    Editor->Accept = true;
    const QString Picture = Table + QStringLiteral(".bmp");
    ASSERT_TRUE(QFile::remove(Picture));
    ASSERT_TRUE(QDir().mkpath(Picture)); // a folder where the picture should go
    EXPECT_EQ(Region->RefreshGridItems(0), 0);
    EXPECT_EQ(Region->RefreshGridItems(1), 0); // no such item
    ITableEditor::Install(nullptr);
    EXPECT_EQ(Region->RefreshGridItems(0), 0); // no editor
}

// Preview ------------------------------------------------------------------------------------------

namespace {

// A picture region that notes each page it gives its preview, in the order
// the preview draws them (dot (112, 24) of the page; 0 for no page, the end
// of an item), whichever of the frames a late view then sees.
class TNotingPictureRegion : public TPictureRegionInfo
{
public:
    using TPictureRegionInfo::TPictureRegionInfo;
    ~TNotingPictureRegion() override { EndPreviewThread(); }

    std::unique_ptr<TLedBitmap> NextPreviewFrame(void* ASender, int APartIndex) override
    {
        std::unique_ptr<TLedBitmap> Page = TPictureRegionInfo::NextPreviewFrame(ASender, APartIndex);
        std::lock_guard Guard(FLock);
        FGiven << (Page ? Dot(*Page, 112, 24) : QRgb(0));
        return Page;
    }
    // The pages given so far, oldest first.
    QList<QRgb> Given() const
    {
        std::lock_guard Guard(FLock);
        return FGiven;
    }

private:
    mutable std::mutex FLock;
    QList<QRgb> FGiven;
};

} // namespace

TEST_F(PictureRegion, PreviewPlaysTheItemsOneAfterAnother)
{
    RegisterTransitions();
    auto Region = MakeRegion<TNotingPictureRegion>();
    Region->AddItem(TRtfRegion::TypeGif, WriteThreeFrameGif(QStringLiteral("play.gif")), false, false);
    Region->DisplayInfo()->SetSpeed(1);
    Region->AddItem(TRtfRegion::TypePicture, SaveImage(Filled(8, 8, Blue), QStringLiteral("blue.png"), "PNG"), false,
                    true);
    Region->DisplayInfo()->SetModeIndex(1); // the picture shows at once and stays 0 s

    Region->SetPlaying(true);
    ASSERT_TRUE(Region->Playing());
    // The GIF plays first, frame by frame: Speed × 50 ms per frame, no hold.
    EXPECT_EQ(Region->Animator()->Delay, 50);
    EXPECT_FALSE(Region->Animator()->HoldPages);
    EXPECT_EQ(Region->Items().GetItem(0)->PagesCount(), 3);

    // Until the preview has drawn both items twice and the view has shown
    // frames, without a bound of its own: a play that never gets there is
    // stopped by CTest's timeout.
    const QList<QRgb> Order{Red, Green, Yellow, Blue};
    const auto Drawn = [&] {
        QList<QRgb> Pages = Region->Given();
        Pages.removeAll(QRgb(0));
        return Pages;
    };
    THeadlessRegionView& Shown = View(*Region);
    while (Drawn().size() < 2 * Order.size() || Shown.FrameCount() < 2) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    Region->SetPlaying(false);
    // The preview drew red, green, yellow (the GIF), blue (the picture), red,
    // ... from the first. The view shows no other frame; which of them it
    // skips depends on how late its event loop is (a late loop also starts
    // each next item late, so it may even see the same ones each round).
    const QList<QRgb> Pages = Drawn();
    for (int K = 0; K < Pages.size(); ++K)
        EXPECT_EQ(Pages[K], Order[K % Order.size()]) << K;
    for (const auto& Frame : Shown.Frames())
        EXPECT_TRUE(Order.contains(Dot(Frame.Frame, 112, 24))) << Dot(Frame.Frame, 112, 24);
}

namespace {

// A picture region whose preview the test plays by hand: the player's frame
// thread gets no page (so it never moves the region to another item), and
// the test runs each play's transition itself, on its own thread, with the
// region's page callback, and then ends the play.
class TDrivenPictureRegion : public TPictureRegionInfo
{
public:
    using TPictureRegionInfo::TPictureRegionInfo;
    ~TDrivenPictureRegion() override { EndPreviewThread(); }

    std::unique_ptr<TLedBitmap> NextPreviewFrame(void* ASender, int APartIndex) override
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            return nullptr;
        return TPictureRegionInfo::NextPreviewFrame(ASender, APartIndex);
    }

    // What the last PlayPreview handed to the player, and the item it showed.
    struct TPlay
    {
        int Item;
        AnimateType Transition;
        int Delay;
        int StayTime;
        bool operator==(const TPlay&) const = default;
    };
    TPlay LastPlay()
    {
        return {CurrentItemIndex(), LastPreviewTransition(), Animator()->Delay, Animator()->StayTime};
    }
    // Runs the last play's transition frame by frame until it ends, then
    // tells the region that it has ended.
    void FinishPlay()
    {
        std::unique_ptr<Effect> Transition = CreateTransition(LastPreviewTransition());
        auto Pages = std::make_unique<Effect::TPageList>();
        Pages->Add(new TLedBitmap(Width, Height));
        Transition->Init(std::move(Pages), Width, Height);
        Transition->OnNextPage = [this](void* ASender, int APartIndex) { return NextPreviewFrame(ASender, APartIndex); };
        int Frames = 0;
        while (Transition->GetOutputBitmap() && ++Frames < 100000) {
        }
        ASSERT_LT(Frames, 100000) << "the transition never ends";
        PreviewFinished();
    }
};

void PrintTo(const TDrivenPictureRegion::TPlay& APlay, std::ostream* AOut)
{
    *AOut << "item " << APlay.Item << " transition " << int(APlay.Transition) << " delay " << APlay.Delay << " stay "
          << APlay.StayTime;
}

} // namespace

// Each item enters with its own effect, speed and stay, in the items' order,
// round after round; also after an effect that asks for no further page (a
// cover), whose end moves the region to the next item only when the next
// play asks for its first page.
TEST_F(PictureRegion, PreviewPlaysEachItemWithItsOwnSettings)
{
    RegisterTransitions();
    const struct
    {
        quint8 Type;
        QString File;
        int Mode;
        int Speed;
        int Stay;
        int Delay; // the pause the player makes of the speed
    } Items[] = {
        {TRtfRegion::TypeRtf, WriteRtf(QStringLiteral("first.rtf"), QStringLiteral("HI")), 5, 7, 0, 2},
        {TRtfRegion::TypeGrid, WriteTable(QStringLiteral("second.cgr")), 5, 9, 3, 4},
        {TRtfRegion::TypePicture, SaveImage(Filled(8, 8, Blue), QStringLiteral("third.png"), "PNG"), 8, 30, 3, 30},
    };
    const auto Region = MakeRegion<TDrivenPictureRegion>();
    std::vector<TDrivenPictureRegion::TPlay> Expected;
    for (const auto& Case : Items) {
        TRtfRegion* Item = Region->AddItem(Case.Type, Case.File, false, false);
        ASSERT_NE(Item, nullptr);
        Item->SetDisplayModeIndex(Case.Mode);
        Item->SetDisplaySpeed(Case.Speed);
        Item->SetDisplayDelay(Case.Stay);
        Expected.push_back({int(Expected.size()), AnimateType(Case.Mode), Case.Delay, Case.Stay});
    }
    // Three rounds.
    for (int Play = 0; Play < 6; ++Play)
        Expected.push_back(Expected[Play]);

    Region->SetPlaying(true);
    ASSERT_TRUE(Region->Playing());
    Region->Animator()->OnFinished = {}; // the test ends each play itself
    std::vector<TDrivenPictureRegion::TPlay> Seen;
    while (Seen.size() < Expected.size()) {
        Seen.push_back(Region->LastPlay());
        Region->FinishPlay();
    }
    Region->SetPlaying(false);
    EXPECT_EQ(Seen, Expected);
}
