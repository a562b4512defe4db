// The text region: its rows and colour file, its texts, its layout, the
// pages it renders for a 64 x 32 region and their preview through the player.
#include "model/regionkinds/textregioninfo.h"

#include "common/graphics/flashborderpatterns.h"
#include "common/colour/ledcolorpicker.h"
#include "common/config/systemconfighandler.h"
#include "effects/transitions/transitions.h"
#include "model/regions/headlessregionview.h"
#include "model/screen/monitorinfo.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regiondisplayinfo.h"
#include "model/regions/regionflashborder.h"
#include "projectdbfixture.h"
#include "render/richtext/rtfmaker.h"
#include "render/richtext/signolerichedit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSet>
#include <QThread>
#include <functional>

namespace {

constexpr quint32 Black = 0xFF000000u;
constexpr quint32 Red = 0xFFFF0000u;
constexpr quint32 Green = 0xFF00FF00u;

// Ten Chinese characters: about 160 dots in a 12-point font, three pages of 64.
const QString TenChinese = QStringLiteral("一二三四五六七八九十");

std::unique_ptr<TTextRegionInfo> MakeRegion(int AWidth = 64, int AHeight = 32)
{
    TRegionBaseInfo Base;
    Base.SetX(0);
    Base.SetY(0);
    Base.SetWidth(AWidth);
    Base.SetHeight(AHeight);
    return std::make_unique<TTextRegionInfo>(nullptr, &Base, AWidth, AHeight);
}

THeadlessRegionView& View(const TRegionInfo& ARegion)
{
    return dynamic_cast<THeadlessRegionView&>(*ARegion.RegionImage());
}

// One line of AText in AFont, 12 points, in the colour ARgb.
QString LineRtf(const QString& AText, QRgb ARgb, const QString& AFont = QStringLiteral("SimSun"))
{
    QString Body;
    for (const QChar C : AText) {
        if (C == u'\\' || C == u'{' || C == u'}')
            Body += u'\\' + QString(C);
        else if (C.unicode() < 0x80)
            Body += C;
        else
            Body += QStringLiteral("\\u%1?").arg(qint16(C.unicode()));
    }
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 %1;}}"
                          "{\\colortbl;\\red%2\\green%3\\blue%4;}\\f0\\fs24\\cf1 %5}")
        .arg(AFont)
        .arg(qRed(ARgb))
        .arg(qGreen(ARgb))
        .arg(qBlue(ARgb))
        .arg(Body);
}

// The region takes over an editor holding ARtf.
void TakeText(TTextRegionInfo& ARegion, const QString& ARtf)
{
    TSignOleRichEdit Editor;
    Editor.SetRTF(ARtf);
    ARegion.UpdateFromEditor(Editor);
}

// The plain text an RTF holds.
QString PlainTextOf(const QString& ARtf)
{
    TSignOleRichEdit Editor;
    Editor.SetRTF(ARtf);
    return Editor.Text();
}

// A colour run of the characters AStart .. AEnd - 1.
TRichEditLedColor* NewRun(int AStart, int AEnd, const QString& AFont, bool ARandom, const QImage& APattern = {})
{
    auto* Run = new TRichEditLedColor;
    Run->Info.StartIndex = AStart;
    Run->Info.EndIndex = AEnd;
    Run->Info.FontName = AFont;
    Run->Info.FontSize = 12;
    Run->Info.Bold = 1;
    Run->LedColor.IsRandom = ARandom ? 1 : 0;
    Run->LedColor.Bitmap = APattern;
    return Run;
}

QImage Checker()
{
    QImage Pattern(2, 2, QImage::Format_RGB888);
    Pattern.fill(Qt::red);
    Pattern.setPixel(1, 0, qRgb(0, 255, 0));
    Pattern.setPixel(0, 1, qRgb(0, 255, 0));
    return Pattern;
}

// Every stored field of the region, as "name=value" lines.
std::vector<std::string> Fields(const TTextRegionInfo& ARegion)
{
    QStringList Lines{
        QStringLiteral("Rtf=") + ARegion.Rtf(),
        QStringLiteral("Align=%1/%2").arg(ARegion.RtfInfo()->HorzAlignment()).arg(ARegion.RtfInfo()->VertAlignment()),
        QStringLiteral("Draw=%1/%2/%3").arg(ARegion.RtfLinespacing()).arg(ARegion.VerticalDraw())
            .arg(ARegion.HorizontalDraw()),
        QStringLiteral("Continuous=%1 mode %2").arg(ARegion.ContinuousLeft()).arg(ARegion.DisplayInfo()->ModeIndex()),
        QStringLiteral("ColorFile=") + ARegion.ColorFile(),
    };
    const TListRichEditLedColor& Runs = ARegion.Colors();
    for (int Index = 0; Index < Runs.Count(); ++Index) {
        const TRichEditLedColor& Run = *Runs[Index];
        const QImage& Pattern = Run.LedColor.Bitmap;
        Lines << QStringLiteral("Run=%1-%2 %3 %4pt b%5 random%6 pattern %7x%8 %9 chars %10")
                     .arg(Run.Info.StartIndex)
                     .arg(Run.Info.EndIndex)
                     .arg(Run.Info.FontName)
                     .arg(Run.Info.FontSize)
                     .arg(Run.Info.Bold)
                     .arg(Run.LedColor.IsRandom)
                     .arg(Pattern.width())
                     .arg(Pattern.height())
                     .arg(Pattern.isNull() ? 0u : Pattern.pixel(1, 0))
                     .arg(Run.CharColors ? Run.CharColors->size() : -1);
    }
    std::vector<std::string> Result;
    for (const QString& Line : Lines)
        Result.push_back(Line.toStdString());
    return Result;
}

// The distinct colours of the dots of AImage in AArea (the whole image by default).
QSet<quint32> ColorsOf(const QImage& AImage, QRect AArea = {})
{
    if (AArea.isNull())
        AArea = AImage.rect();
    QSet<quint32> Colors;
    for (int Y = AArea.top(); Y <= AArea.bottom(); ++Y)
        for (int X = AArea.left(); X <= AArea.right(); ++X)
            Colors.insert(AImage.pixel(X, Y) | 0xFF000000u);
    return Colors;
}

QImage Argb(const QImage& AImage)
{
    return AImage.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// Continuity, layout and emptiness --------------------------------------------------------

TEST(TextRegion, ContinuityFollowsTheDisplayMode)
{
    auto Region = MakeRegion();
    TChangeCounter Changes;
    Region->SetNotifier(Changes.Notifier());
    Region->DisplayInfo()->SetDelay(5);
    EXPECT_EQ(Region->DisplayInfo()->ModeIndex(), 3);
    EXPECT_EQ(Region->RtfInfo()->HorzAlignment(), 0);
    EXPECT_EQ(Region->RtfInfo()->VertAlignment(), 1);

    Region->SetContinuousLeft(true);
    EXPECT_TRUE(Region->IsContinuous());
    EXPECT_EQ(Region->DisplayInfo()->GetDelay(), 0);
    EXPECT_EQ(int(Region->DisplayInfo()->GetAnimateType()), 51);
    const int AfterFlag = Changes.Count;
    Region->SetContinuousLeft(true); // unchanged: nothing
    EXPECT_EQ(Changes.Count, AfterFlag);

    // A new display mode clears the flag; with mode 5 the flag means nothing.
    Region->DisplayInfo()->SetModeIndex(5);
    EXPECT_FALSE(Region->ContinuousLeft());
    Region->SetContinuousLeft(true);
    EXPECT_FALSE(Region->IsContinuous());
    EXPECT_EQ(Region->DisplayInfo()->GetDelay(), 5);

    // The alignment reaches the region's change handler.
    const int Before = Changes.Count;
    Region->RtfInfo()->SetVertAlignment(2);
    EXPECT_EQ(Changes.Count, Before + 1);
}

TEST(TextRegion, LaysTheTextOutOnlyWhenWhatItIsMadeFromChanged)
{
    auto Region = MakeRegion();
    TChangeCounter Changes;
    Region->SetNotifier(Changes.Notifier());
    int PageEvents = 0;
    // Pages laid out again are Content; the text itself is a change of its own.
    int TextChanges = 0;
    Changes.Events.Subscribe([&](const TChangeEvent& AEvent) {
        PageEvents += AEvent.Has(TChangedProperty::Content);
        TextChanges += !AEvent.Has(TChangedProperty::Content);
    });

    // An empty text is laid out at every update and gives one page.
    Region->UpdateFromEditor(nullptr);
    Region->UpdateFromEditor(nullptr);
    EXPECT_EQ(Region->LayoutCount(), 2);
    EXPECT_EQ(Region->PageCount(), 1);
    EXPECT_EQ(PageEvents, 2);

    TSignOleRichEdit Editor;
    Editor.SetRTF(LineRtf(QStringLiteral("ABC"), qRgb(255, 0, 0)));
    Region->UpdateFromEditor(Editor);
    EXPECT_EQ(TextChanges, 1);
    EXPECT_EQ(Region->LayoutCount(), 3);
    EXPECT_EQ(Region->PlainText(), QStringLiteral("ABC"));
    EXPECT_EQ(Region->LaidOutRtf(), Region->Rtf());

    // The same text again: no change, no layout.
    Region->UpdateFromEditor(Editor);
    EXPECT_EQ(TextChanges, 1);
    EXPECT_EQ(Region->LayoutCount(), 3);

    // Each input of the layout makes a new one.
    const std::function<void()> Inputs[] = {
        [&] { Region->SetRtfLinespacing(4); },
        [&] { Region->SetHorizontalDraw(2); },
        [&] { Region->SetVerticalDraw(-1); },
        [&] { Region->RtfInfo()->SetVertAlignment(0); },
        [&] { Region->FillRandomColors(); },
    };
    int Expected = 3;
    for (const auto& Change : Inputs) {
        Change();
        Region->UpdateFromEditor(nullptr);
        EXPECT_EQ(Region->LayoutCount(), ++Expected);
        EXPECT_EQ(Region->LaidOutLinespacing(), 4);
    }
    Region->SetForceLayout(true);
    Region->UpdateFromEditor(nullptr);
    Region->UpdateFromEditor(nullptr);
    EXPECT_EQ(Region->LayoutCount(), Expected + 2);

    // The drawing numbers stay within their limit.
    Region->SetHorizontalDraw(1'000'000);
    EXPECT_EQ(Region->HorizontalDraw(), TTextRegionInfo::MaxDrawDots);
}

TEST(TextRegion, IsEmptyOnlyWithoutVisibleCharacters)
{
    const struct
    {
        const char* Name;
        QString Rtf; // empty: the new region's text
        bool Empty;
    } Cases[] = {
        {"new region", QString(), true},
        {"blanks, tabs and line breaks", QStringLiteral("{\\rtf1\\ansi \\par   \\tab \\line  \\par }"), true},
        {"one letter", LineRtf(QStringLiteral("  A "), qRgb(255, 0, 0)), false},
        {"Chinese", LineRtf(QStringLiteral("中"), qRgb(255, 0, 0)), false},
    };
    for (const auto& C : Cases) {
        auto Region = MakeRegion();
        if (!C.Rtf.isEmpty())
            TakeText(*Region, C.Rtf);
        EXPECT_EQ(Region->IsEmpty(), C.Empty) << C.Name;
    }
}

TEST(TextRegion, RandomRunsGetAColourPerCharacter)
{
    TMonitorInfo Screen; // single colour: every random colour is red
    auto Region = MakeRegion();
    Region->SetScreen(&Screen);
    TListRichEditLedColor& Runs = Region->Colors();
    Runs.Add(NewRun(2, 5, QStringLiteral("Arial"), true));
    Runs.Add(NewRun(5, 9, QStringLiteral("Arial"), false, Checker()));
    Runs.Add(NewRun(9, 7, QStringLiteral("Arial"), true));          // reversed
    Runs.Add(NewRun(0, 2'000'000'000, QStringLiteral("Arial"), true)); // from a damaged file
    Region->FillRandomColors();
    ASSERT_NE(Runs[0]->CharColors, nullptr);
    EXPECT_EQ(Runs[0]->CharColors->size(), 3);
    for (const TSignLedColor& Color : *Runs[0]->CharColors)
        EXPECT_EQ(Color.Color, TColor(0x0000FF));
    EXPECT_EQ(Runs[1]->CharColors, nullptr);
    EXPECT_EQ(Runs[2]->CharColors->size(), 0);
    EXPECT_EQ(Runs[3]->CharColors->size(), TLedColorPicker::MaxRandomRunLength);
}

TEST(TextRegion, SeamlessBandLength)
{
    const struct
    {
        int Gap, Width, Length, Extra;
    } Cases[] = {
        {50, 100, 250, 2}, // g = 50, 150, 0: two text lengths in five pages
        {32, 64, 160, 2},
        {0, 64, 128, 0},   // no gap: the pages meet already
        {30, 64, 98, 21},  // g falls to 2 at i = 21, and nothing better up to 42
    };
    for (const auto& C : Cases)
        EXPECT_EQ(TTextRegionInfo::ExtraBandPages(C.Gap, C.Width, C.Length), C.Extra)
            << C.Gap << " " << C.Width << " " << C.Length;
}

// Rows and colour files -------------------------------------------------------------------

class TextRegionRows : public TProjectDbFixture
{
protected:
    std::unique_ptr<TTextRegionInfo> SaveAndLoad(const TTextRegionInfo& ARegion, qint32 AParamsId)
    {
        {
            TSqlTransaction Transaction = Data().Transaction();
            ARegion.SaveToDatabase(Db(), AParamsId);
            Transaction.Commit();
        }
        auto Loaded = std::make_unique<TTextRegionInfo>(nullptr, nullptr, 8, 8);
        Loaded->LoadFromDatabase(Db(), AParamsId);
        return Loaded;
    }

    static QString ProjectFolder() { return GSystemConfigHandler()->GetProjectFolder(); }

    // The colour files in the project folder.
    static QStringList ColorFiles()
    {
        return QDir(ProjectFolder()).entryList({QStringLiteral("*.clr")}, QDir::Files, QDir::Name);
    }
};

TEST_F(TextRegionRows, LoadingSizesTheViewForTheBorderButLaysNothingOut)
{
    struct TPatterns
    {
        TPatterns()
        {
            SetBorderPatternLoader([](int, int) {
                QImage Pattern(8, 2, QImage::Format_RGB32);
                Pattern.fill(Qt::red);
                return Pattern;
            });
        }
        ~TPatterns() { SetBorderPatternLoader({}); }
    } Patterns;
    TTextRegionInfo Region(nullptr, nullptr, 64, 32);
    Region.BaseInfo()->SetWidth(40);
    Region.BaseInfo()->SetHeight(20);
    Region.FlashBorder()->SetStyle(1);
    Region.FlashBorder()->SetEnabled(true);
    {
        TSqlTransaction Transaction = Data().Transaction();
        Region.SaveToDatabase(Db(), 1);
        Transaction.Commit();
    }
    TTextRegionInfo Loaded(nullptr, nullptr, 64, 32);
    Loaded.LoadFromDatabase(Db(), 1);
    EXPECT_EQ(Loaded.LayoutCount(), 0);
    EXPECT_EQ(Loaded.ContentSize(), QSize(36, 16)); // two dots of border on each side
    Loaded.UpdateFromEditor();
    EXPECT_EQ(Loaded.LayoutCount(), 1);
}

TEST_F(TextRegionRows, EverySettingRoundTrips)
{
    const QString TextFile = FFolder.File(QStringLiteral("imported.txt"));
    const QString FileText = QStringLiteral("“引号” 'single' \"double\" C:\\path\\{x} 100%");
    {
        QFile File(TextFile);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(FileText.toUtf8());
    }

    const struct
    {
        const char* Name;
        std::function<void(TTextRegionInfo&)> Set;
    } Cases[] = {
        {"defaults", [](TTextRegionInfo&) {}},
        {"alignment",
         [](TTextRegionInfo& R) {
             R.RtfInfo()->SetHorzAlignment(2);
             R.RtfInfo()->SetVertAlignment(2);
         }},
        {"styles and fonts, Chinese, quotes and backslashes",
         [](TTextRegionInfo& R) {
             TakeText(R, QStringLiteral("{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}"
                                        "{\\f1\\fcharset0 Arial;}}{\\colortbl;\\red0\\green255\\blue0;}"
                                        "\\f0\\fs28\\cf1\\b \\'d6\\'d0\\'ce\\'c4\\b0\\i\\f1 it's \\\\ \\{q\\}\\i0"
                                        "\\ul \\ldblquote x\\rdblquote\\ulnone\\par}"));
         }},
        {"spacing",
         [](TTextRegionInfo& R) {
             TSignOleRichEdit Editor;
             Editor.SetRTF(LineRtf(QStringLiteral("AB"), qRgb(255, 0, 0)));
             Editor.SelectAll();
             Editor.SetWordSpace(3);
             R.UpdateFromEditor(Editor);
             R.SetRtfLinespacing(-3);
             R.SetVerticalDraw(4);
             R.SetHorizontalDraw(10);
         }},
        {"continuous to the right",
         [](TTextRegionInfo& R) {
             TakeText(R, LineRtf(QStringLiteral("scroll"), qRgb(255, 0, 0)));
             R.DisplayInfo()->SetModeIndex(2);
             R.SetContinuousLeft(true);
         }},
        {"text from a file",
         [&](TTextRegionInfo& R) {
             TSignOleRichEdit Editor;
             Editor.LoadFromFile(TextFile);
             R.UpdateFromEditor(Editor);
         }},
        {"colour file with LED colour runs",
         [](TTextRegionInfo& R) {
             TakeText(R, LineRtf(QStringLiteral("ABCDEF"), qRgb(255, 0, 0)));
             R.Colors().Add(NewRun(0, 2, QStringLiteral("宋体"), true));
             R.Colors().Add(NewRun(3, 6, QStringLiteral("Arial"), false, Checker()));
             R.FillRandomColors();
             R.SetColorFile(ProjectFolder() + QStringLiteral("it's a colour file.clr"));
         }},
    };
    qint32 Id = 10;
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        auto Region = MakeRegion();
        C.Set(*Region);
        const auto Loaded = SaveAndLoad(*Region, Id);
        EXPECT_EQ(Fields(*Loaded), Fields(*Region));
        EXPECT_EQ(Loaded->GetRect(), Region->GetRect());

        // The row names the colour file relative to the project folder.
        TSqlStatement Row = Data().Query(QStringLiteral("select t.ColorFile as F from TextRegionParams t, RegionParams r"
                                                      " where r.ID=? and t.ID=r.RegionParamId"),
                                       {Id});
        ASSERT_TRUE(Row.Step());
        EXPECT_EQ(Row.Text(QStringLiteral("F")), GSystemConfigHandler()->MakeRelativePath(Region->ColorFile()));
        EXPECT_FALSE(QDir::isAbsolutePath(Row.Text(QStringLiteral("F"))));
        ++Id;
    }
    // The text survives exactly, as the editor reads it back.
    auto FromFile = MakeRegion();
    Cases[5].Set(*FromFile);
    EXPECT_EQ(PlainTextOf(SaveAndLoad(*FromFile, 90)->Rtf()), FileText);
    EXPECT_EQ(ColorFiles(), QStringList{QStringLiteral("it's a colour file.clr")});
}

TEST_F(TextRegionRows, ColourFilesAreTheRegionsOwn)
{
    // No runs: no file and no name.
    auto Plain = MakeRegion();
    EXPECT_EQ(SaveAndLoad(*Plain, 1)->ColorFile(), QString());
    EXPECT_TRUE(ColorFiles().isEmpty());

    // Two regions saved at once get two new files.
    auto First = MakeRegion();
    First->Colors().Add(NewRun(0, 3, QStringLiteral("Arial"), true));
    auto Second = MakeRegion();
    Second->Colors().Add(NewRun(1, 2, QStringLiteral("Arial"), false, Checker()));
    SaveAndLoad(*First, 2);
    SaveAndLoad(*Second, 3);
    EXPECT_EQ(ColorFiles().size(), 2);
    EXPECT_NE(First->ColorFile(), Second->ColorFile());
    EXPECT_EQ(QFileInfo(First->ColorFile()).absolutePath() + u'/', ProjectFolder());

    // A copy keeps the runs and writes a file of its own at its next save.
    const std::unique_ptr<TRegionInfo> CopyBase = First->Clone(Db());
    auto& Copy = static_cast<TTextRegionInfo&>(*CopyBase);
    EXPECT_EQ(Copy.Colors().Count(), 1);
    EXPECT_EQ(Copy.ColorFile(), QString());
    Copy.Colors().Add(NewRun(4, 5, QStringLiteral("Arial"), true));
    SaveAndLoad(Copy, 5);
    EXPECT_EQ(ColorFiles().size(), 3);
    EXPECT_EQ(SaveAndLoad(*First, 6)->Colors().Count(), 1);

    // Runs removed: the file goes with them.
    const QString OldFile = Second->ColorFile();
    Second->Colors().Clear();
    EXPECT_EQ(SaveAndLoad(*Second, 7)->ColorFile(), QString());
    EXPECT_FALSE(QFileInfo::exists(OldFile));

    // A colour file that went missing or is damaged gives no runs.
    ASSERT_TRUE(QFile::remove(First->ColorFile()));
    TTextRegionInfo Missing(nullptr, nullptr, 8, 8);
    EXPECT_NO_THROW(Missing.LoadFromDatabase(Db(), 6));
    EXPECT_EQ(Missing.Colors().Count(), 0);
    {
        QFile File(First->ColorFile());
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(QByteArray("\x01\x02\xFF\xFF\xFF\x7F\x00\x00\x00\x00\x00\x00\x00\x00", 14));
    }
    TTextRegionInfo Damaged(nullptr, nullptr, 8, 8);
    EXPECT_NO_THROW(Damaged.LoadFromDatabase(Db(), 6));
    EXPECT_EQ(Damaged.Colors().Count(), 0);
}

TEST_F(TextRegionRows, DamagedRowsKeepTheDefaultsAndErrorsReachTheCaller)
{
    auto Region = MakeRegion();
    TakeText(*Region, LineRtf(QStringLiteral("A"), qRgb(255, 0, 0)));
    SaveAndLoad(*Region, 1);
    Data().Execute(QStringLiteral("update TextRegionParams set ContinuousLeft=2, VertAlignment=7, HorzAlignment=NULL,"
                                " VerticalDraw=99999, HorizontalDraw='x', RtfLinespacing=-2"));
    TTextRegionInfo Loaded(nullptr, nullptr, 8, 8);
    Loaded.LoadFromDatabase(Db(), 1);
    EXPECT_TRUE(Loaded.ContinuousLeft());
    EXPECT_EQ(Loaded.RtfInfo()->VertAlignment(), 1);
    EXPECT_EQ(Loaded.RtfInfo()->HorzAlignment(), 0);
    EXPECT_EQ(Loaded.VerticalDraw(), 0);
    EXPECT_EQ(Loaded.HorizontalDraw(), 0);
    EXPECT_EQ(Loaded.RtfLinespacing(), -2);
    EXPECT_EQ(Loaded.Rtf(), Region->Rtf());

    Region->DeleteFromDatabase(Db(), 1);
    EXPECT_EQ(RowCount(QStringLiteral("TextRegionParams")), 0);
    EXPECT_EQ(RowCount(QStringLiteral("RegionParams")), 0);

    Data().Execute(QStringLiteral("drop table TextRegionParams"));
    EXPECT_THROW(Region->SaveToDatabase(Db(), 2), ESqlError);
}

// Pages ------------------------------------------------------------------------------------

TEST(TextRegion, RendersItsPagesInTheScreensColours)
{
    const struct
    {
        const char* Name;
        quint8 ColorMode;
        QRgb TextRgb;
        quint32 Dot;
    } Cases[] = {
        {"single colour", 0, qRgb(255, 0, 0), Red},
        {"three primaries", 2, qRgb(0, 255, 0), Green},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TMonitorInfo Screen;
        Screen.SetColorMode(C.ColorMode);
        auto Region = MakeRegion();
        Region->SetScreen(&Screen);
        TakeText(*Region, LineRtf(TenChinese, C.TextRgb));

        const int TextWidth = Region->Maker().Converter().TextWidth;
        ASSERT_GT(TextWidth, 128);
        const int Pages = (TextWidth + 63) / 64;
        EXPECT_EQ(Region->PageCount(), Pages);

        // The editor shows page 1: text dots over black, centred (rows 0 and
        // 31 are background).
        const QImage Content = View(*Region).ContentBitmap().Image();
        EXPECT_EQ(ColorsOf(Content), (QSet<quint32>{Black, C.Dot}));
        EXPECT_EQ(ColorsOf(Content, QRect(0, 0, 64, 1)), QSet<quint32>{Black});
        EXPECT_EQ(ColorsOf(Content, QRect(0, 31, 64, 1)), QSet<quint32>{Black});

        Region->BuildFrames();
        ASSERT_EQ(Region->PagesCount(), Pages);
        for (int Page = 0; Page < Pages; ++Page) {
            const std::unique_ptr<TLedBitmap> Bitmap = Region->CopyOfPage(Page);
            EXPECT_EQ(Bitmap->GetSize(), QSize(64, 32));
            EXPECT_EQ(ColorsOf(Bitmap->Image()), (QSet<quint32>{Black, C.Dot})) << "page " << Page + 1;
        }
        EXPECT_EQ(Argb(Region->CopyOfPage(0)->Image()), Argb(Content));
        // After the text's end the last page is background.
        const int End = TextWidth - (Pages - 1) * 64;
        if (End < 64) {
            EXPECT_EQ(ColorsOf(Region->CopyOfPage(Pages - 1)->Image(), QRect(End, 0, 64 - End, 32)),
                      QSet<quint32>{Black});
        }

        // The editor's other pages.
        Region->SetCurrentPage(2);
        EXPECT_EQ(Argb(View(*Region).ContentBitmap().Image()), Argb(Region->CopyOfPage(1)->Image()));
    }
}

TEST(TextRegion, ContinuousTextBecomesASeamlessBand)
{
    for (const qint32 Mode : {3, 2}) {
        SCOPED_TRACE(Mode == 3 ? "to the left" : "to the right");
        TMonitorInfo Screen;
        auto Region = MakeRegion();
        Region->SetScreen(&Screen);
        TakeText(*Region, LineRtf(TenChinese, qRgb(255, 0, 0)));
        // Stretched by 2 × 4 dots: a length whose band is no whole number of
        // text lengths, so that its start and end are at different places.
        Region->SetHorizontalDraw(4);
        Region->DisplayInfo()->SetModeIndex(Mode);
        Region->SetContinuousLeft(true);

        const int Count = Region->PageCount();
        const int Gap = Region->Maker().LastPageGap();
        const int Length = Count * 64 - Gap;
        ASSERT_GT(Gap, 0);
        Region->BuildFrames();
        const int Total = Count + TTextRegionInfo::ExtraBandPages(Gap, 64, Length);
        ASSERT_EQ(Region->PagesCount(), Total);
        ASSERT_NE(Total * 64 % Length, 0);

        // The band in playing order (scrolling to the right plays it backwards).
        QImage Band(Total * 64, 32, QImage::Format_ARGB32);
        for (int Page = 0; Page < Total; ++Page) {
            const int At = Mode == 3 ? Page : Total - 1 - Page;
            QPainter(&Band).drawImage(At * 64, 0, Argb(Region->CopyOfPage(Page)->Image()));
        }
        // It repeats the text every Length dots, and has text in every repeat.
        for (int X = Length; X < Band.width(); ++X)
            ASSERT_EQ(Band.copy(X, 0, 1, 32), Band.copy(X - Length, 0, 1, 32)) << "column " << X;
        EXPECT_TRUE(ColorsOf(Band, QRect(0, 0, Length, 32)).contains(Red));
        // To the left the band starts with the text, to the right it ends with it.
        QImage Strip(Count * 64, 32, QImage::Format_ARGB32);
        Region->SetContinuousLeft(false);
        Region->DisplayInfo()->SetModeIndex(3);
        Region->BuildFrames();
        for (int Page = 0; Page < Count; ++Page)
            QPainter(&Strip).drawImage(Page * 64, 0, Argb(Region->CopyOfPage(Page)->Image()));
        const int Start = Mode == 3 ? 0 : Band.width() - Length;
        EXPECT_EQ(Band.copy(Start, 0, Length, 32), Strip.copy(0, 0, Length, 32));
    }
}

TEST(TextRegion, PreviewPlaysThePagesThroughThePlayer)
{
    RegisterTransitions();
    TMonitorInfo Screen;
    auto Region = MakeRegion();
    Region->SetScreen(&Screen);
    TakeText(*Region, LineRtf(TenChinese, qRgb(255, 0, 0)));
    Region->DisplayInfo()->SetModeIndex(1); // each page at once
    const int Pages = Region->PageCount();
    ASSERT_GE(Pages, 2);

    Region->SetPlaying(true);
    ASSERT_TRUE(Region->Playing());
    ASSERT_EQ(Region->PagesCount(), Pages);
    QList<QImage> PageImages;
    for (int Page = 0; Page < Pages; ++Page)
        PageImages << Argb(Region->CopyOfPage(Page)->Image());
    // The pages the frames show (-1: none of them).
    const auto ShownPages = [&] {
        QList<int> Shown;
        for (const auto& Frame : View(*Region).Frames())
            Shown << int(PageImages.indexOf(Argb(Frame.Frame.Image())));
        return Shown;
    };
    // Until three rounds of frames came and two pages were among them,
    // without a bound of its own: a play that stops short is stopped by
    // CTest's timeout. (A frame the event loop has not shown yet may be
    // replaced by the next, even the first, so which pages a late loop sees
    // depends on how late it is.)
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
        const QList<int> Shown = ShownPages();
        if (Shown.size() >= 3 * Pages && QSet<int>(Shown.begin(), Shown.end()).size() >= 2)
            break;
    }
    Region->SetPlaying(false);
    const auto Frames = View(*Region).Frames();
    ASSERT_GE(int(Frames.size()), 3 * Pages);

    // Every frame is one of the pages, and they change.
    for (const auto& Frame : Frames)
        EXPECT_EQ(Frame.Frame.GetSize(), QSize(64, 32));
    const QList<int> Shown = ShownPages();
    EXPECT_FALSE(Shown.contains(-1));
    EXPECT_GE(QSet<int>(Shown.begin(), Shown.end()).size(), 2);
}
