// Tables of picture-region table items: the table file (round trip and
// damaged files), the table's picture, and the table editor bridge with and
// without an installed editor.
#include "render/tables/gridctrllib.h"
#include "render/tables/gridtable.h"
#include "render/tables/gridtablerenderer.h"
#include "render/tables/itableeditor.h"

#include "support/testfiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>

namespace {

// TColor values ($00BBGGRR).
constexpr TColor Black = 0x000000;
constexpr TColor Red = 0x0000FF;
constexpr TColor Green = 0x00FF00;
constexpr TColor Blue = 0xFF0000;
constexpr TColor Yellow = 0x00FFFF;
constexpr TColor White = 0xFFFFFF;

// Returns only the colour of the dot, so checks compare plain TColor values.
TColor DotAt(const TLedBitmap& Bitmap, int X, int Y)
{
    return Bitmap.GetPixelColor(X, Y).Color;
}

// A table using every feature of the file: spans, fonts, colours, alignment,
// edges, texts with line breaks, tabs, blanks, quotes and Chinese.
TGridTable RichTable()
{
    // The constructor takes rows, then columns, so this is 4 rows by 3 columns. Widths 1 and 4096
    // sit at both ends of the range the file accepts: 0 and 4097 are refused on load.
    TGridTable T(4, 3);
    T.SetColumnWidth(0, 1);
    T.SetColumnWidth(2, 4096);
    T.SetRowHeight(3, 33);
    T.SetGridLineColor(Green);
    T.SetGridLineWidth(3);
    // Rows 0..1 across all three columns become one cell anchored at (0, 0).
    EXPECT_TRUE(T.Merge({0, 0, 2, 3}));
    TGridCell& A = T.Cell(0, 0);
    A.Text = QStringLiteral("第一行\r\n\"second\"\tline\n ");
    // The text mixes both line-break forms, a tab, quotes, a trailing blank and CJK characters,
    // and the font name is CJK as well.
    A.Font = TFont{QStringLiteral("宋体"), 72, Yellow, true, false, true, true};
    A.BackColor = 0x123456;
    A.HorzAlign = TGridHorzAlign::Right;
    A.VertAlign = TGridVertAlign::Bottom;
    A.WordWrap = false;
    A.LeftEdge = TGridEdgeStyle::Double;
    A.BottomEdge = TGridEdgeStyle::Thick;
    A.EdgeColor = Blue;
    T.Cell(2, 1).Text = QStringLiteral(" ");
    T.Cell(2, 1).Font.Italic = true;
    // A backslash, a slash, a control character and a character outside Latin-1.
    T.Cell(3, 2).Text = QStringLiteral("\\ / \u0001 \u20AC");
    T.Cell(3, 2).HorzAlign = TGridHorzAlign::Center;
    T.Cell(3, 2).VertAlign = TGridVertAlign::Center;
    T.Cell(3, 2).RightEdge = TGridEdgeStyle::Thin;
    // The last row's columns 0..1 are merged as well, so the file holds two spans.
    EXPECT_TRUE(T.Merge({3, 0, 1, 2}));
    return T;
}

// Each test gets its own temporary folder, and File() names a file inside it.
class TableFileTest : public ::testing::Test
{
protected:
    QString File(const QString& Name = QStringLiteral("item1.cgr")) const { return FDir.filePath(Name); }
    QTemporaryDir FDir;
};

TEST_F(TableFileTest, RoundTripKeepsEveryFeature)
{
    struct TCase
    {
        const char* Name;
        std::function<TGridTable()> Make;
    } Cases[] = {
        {"default table", [] { return TGridTable(); }},
        {"spans, fonts, colours, edges, texts", RichTable},
        {"largest counts, merged corner",
         [] {
             // The largest grid, with every column 1 dot wide, and a 2 x 2 merge at its
             // bottom-right corner. A grid line width of 0 is accepted.
             TGridTable T(TGridTable::MaxRows, TGridTable::MaxColumns);
             for (int C = 0; C < T.GetColumnCount(); ++C)
                 T.SetColumnWidth(C, 1);
             EXPECT_TRUE(T.Merge({998, 254, 2, 2}));
             T.Cell(998, 254).Text = QStringLiteral("end");
             T.SetGridLineWidth(0);
             return T;
         }},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const TGridTable Table = Case.Make();
        // The file is first filled with other bytes, so a load can only pass if SaveToFile
        // replaced them. The load target starts as 1 x 1, so its size must come from the file.
        WriteFile(File(), "old contents");
        Table.SaveToFile(File());
        TGridTable Loaded(1, 1);
        Loaded.LoadFromFile(File());
        // Equal tables must also give equal JSON bytes, so what is saved does not drift across a
        // round trip.
        EXPECT_TRUE(Loaded == Table);
        EXPECT_EQ(Loaded.ToJson(), Table.ToJson());
    }
    // The merged cell reads back as one, covering its cells.
    TGridTable Loaded;
    RichTable().SaveToFile(File());
    Loaded.LoadFromFile(File());
    // Asked about a covered cell, GetSpan answers with the span of the cell that covers it.
    EXPECT_EQ(Loaded.GetSpan(1, 2), (TGridSpan{0, 0, 2, 3}));
    EXPECT_EQ(Loaded.GetSpan(3, 1), (TGridSpan{3, 0, 1, 2}));
}

TEST_F(TableFileTest, DamagedFilesAreRefusedAndChangeNothing)
{
    const QJsonObject Good = QJsonDocument::fromJson(RichTable().ToJson()).object();
    // toArray and toObject hand back copies, so the changed entry and the array are written back
    // one level at a time.
    const auto Cell = [](QJsonObject& Top, int I, const QString& Key, const QJsonValue& V) {
        QJsonArray Cells = Top[QStringLiteral("cells")].toArray();
        QJsonObject C = Cells[I].toObject();
        C[Key] = V;
        Cells[I] = C;
        Top[QStringLiteral("cells")] = Cells;
    };
    using TPatch = std::function<void(QJsonObject&)>;
    struct TCase
    {
        const char* Name;
        TPatch Patch;
    } Cases[] = {
        {"other format", [](QJsonObject& T) { T[QStringLiteral("format")] = QStringLiteral("sheet"); }},
        {"newer version", [](QJsonObject& T) { T[QStringLiteral("version")] = 2; }},
        {"no rows", [](QJsonObject& T) { T.remove(QStringLiteral("rows")); }},
        {"zero rows", [](QJsonObject& T) { T[QStringLiteral("rows")] = 0; }},
        {"too many rows", [](QJsonObject& T) { T[QStringLiteral("rows")] = 1001; }},
        {"too many columns", [](QJsonObject& T) { T[QStringLiteral("columns")] = 257; }},
        {"fractional count", [](QJsonObject& T) { T[QStringLiteral("columns")] = 2.5; }},
        {"count as text", [](QJsonObject& T) { T[QStringLiteral("columns")] = QStringLiteral("3"); }},
        {"widths short of the columns",
         [](QJsonObject& T) { T[QStringLiteral("columnWidths")] = QJsonArray{10, 10}; }},
        {"zero height", [](QJsonObject& T) { T[QStringLiteral("rowHeights")] = QJsonArray{0, 1, 1, 1}; }},
        {"width too large",
         [](QJsonObject& T) { T[QStringLiteral("columnWidths")] = QJsonArray{1, 1, 4097}; }},
        {"table too large",
         [](QJsonObject& T) { T[QStringLiteral("rowHeights")] = QJsonArray{4096, 4096, 4096, 4096}; }},
        {"grid line too wide",
         [](QJsonObject& T) { T[QStringLiteral("gridLine")] = QJsonObject{{QStringLiteral("width"), 9}}; }},
        {"cells not a list", [](QJsonObject& T) { T[QStringLiteral("cells")] = 5; }},
        {"cell outside the grid", [&](QJsonObject& T) { Cell(T, 1, QStringLiteral("row"), 4); }},
        {"span outside the grid", [&](QJsonObject& T) { Cell(T, 1, QStringLiteral("rowSpan"), 3); }},
        {"span of zero", [&](QJsonObject& T) { Cell(T, 1, QStringLiteral("columnSpan"), 0); }},
        {"cell inside another's span", [&](QJsonObject& T) { Cell(T, 1, QStringLiteral("row"), 1); }},
        {"the same cell twice",
         [](QJsonObject& T) {
             QJsonArray Cells = T[QStringLiteral("cells")].toArray();
             Cells.append(Cells[1]);
             T[QStringLiteral("cells")] = Cells;
         }},
        {"bad colour", [&](QJsonObject& T) { Cell(T, 0, QStringLiteral("backColor"), QStringLiteral("#12345G")); }},
        {"colour by name", [&](QJsonObject& T) { Cell(T, 0, QStringLiteral("textColor"), QStringLiteral("red")); }},
        {"unknown alignment",
         [&](QJsonObject& T) { Cell(T, 0, QStringLiteral("vertAlign"), QStringLiteral("middle")); }},
        {"font size zero",
         [&](QJsonObject& T) { Cell(T, 0, QStringLiteral("font"), QJsonObject{{QStringLiteral("size"), 0}}); }},
        {"unknown edge",
         [&](QJsonObject& T) {
             Cell(T, 0, QStringLiteral("edges"), QJsonObject{{QStringLiteral("top"), QStringLiteral("dotted")}});
         }},
        {"text too long",
         [&](QJsonObject& T) { Cell(T, 0, QStringLiteral("text"), QString(TGridTable::MaxTextLength + 1, 'x')); }},
    };
    std::vector<std::pair<std::string, QByteArray>> Files;
    for (const TCase& Case : Cases) {
        QJsonObject Top = Good;
        Case.Patch(Top);
        Files.emplace_back(Case.Name, QJsonDocument(Top).toJson());
    }
    const QByteArray Whole = RichTable().ToJson();
    // Bytes that are not a JSON object at all, and two cut-off copies of a valid file, one of them
    // missing only its last brace.
    Files.emplace_back("empty file", QByteArray());
    Files.emplace_back("not a table", QByteArray("<table/>"));
    Files.emplace_back("a list", QByteArray("[1, 2]"));
    Files.emplace_back("truncated", Whole.left(Whole.size() / 2));
    Files.emplace_back("truncated before the last brace", Whole.left(Whole.lastIndexOf('}')));

    // Every load goes into a 2 x 2 table holding "kept". A refused file must throw an
    // EGridTableError whose message names the file, and must leave the table equal to Before. So
    // nothing may change until the whole file has been checked.
    for (const auto& [Name, Bytes] : Files) {
        SCOPED_TRACE(Name);
        WriteFile(File(), Bytes);
        TGridTable Table(2, 2);
        Table.Cell(0, 0).Text = QStringLiteral("kept");
        const TGridTable Before = Table;
        try {
            Table.LoadFromFile(File());
            ADD_FAILURE() << "loaded";
        } catch (const EGridTableError& E) {
            EXPECT_TRUE(E.Message().contains(File())) << E.what();
        }
        EXPECT_TRUE(Table == Before);
    }
    TGridTable Table;
    // A missing file throws the same error type.
    EXPECT_THROW(Table.LoadFromFile(File(QStringLiteral("missing.cgr"))), EGridTableError);
}

TEST_F(TableFileTest, FailedSaveKeepsTheOldFile)
{
    RichTable().SaveToFile(File());
    const QByteArray Old = ReadFile(File());
    TGridTable Bad = RichTable();
    // A font size of 0, which a load refuses, is also refused on save, and the file already on
    // disk keeps its bytes.
    Bad.Cell(2, 2).Font.Size = 0;
    EXPECT_THROW(Bad.SaveToFile(File()), EGridTableError);
    EXPECT_EQ(ReadFile(File()), Old);
    // Saving into a folder that does not exist throws as well.
    EXPECT_THROW(RichTable().SaveToFile(FDir.filePath(QStringLiteral("no/such/folder/t.cgr"))), EGridTableError);
}

TEST(TableEditing, MergeAndResizeKeepSpansInsideTheGrid)
{
    TGridTable T(4, 4);
    T.Cell(1, 1).Text = QStringLiteral("a");
    T.Cell(2, 2).Text = QStringLiteral("b");
    EXPECT_TRUE(T.Merge({1, 1, 2, 2}));
    EXPECT_EQ(T.GetCell(1, 1).Text, QStringLiteral("a"));
    // The anchor keeps its text; the covered cell loses "b".
    EXPECT_TRUE(T.GetCell(2, 2).Text.isEmpty()); // covered cells become default cells
    // {0, 0, 2, 2} covers only part of the 2 x 2 block at (1, 1), so it is refused.
    EXPECT_FALSE(T.Merge({0, 0, 2, 2}));        // would cut through the merged cell
    EXPECT_FALSE(T.Merge({3, 3, 1, 2}));        // leaves the grid
    EXPECT_TRUE(T.Merge({0, 0, 4, 4}));         // takes it in whole
    // Splitting at a covered cell removes the whole 4 x 4 merge, so the next merge finds no spans
    // in its way.
    T.Split(3, 3);
    EXPECT_EQ(T.GetSpan(3, 3), (TGridSpan{3, 3, 1, 1}));
    EXPECT_TRUE(T.Merge({1, 1, 3, 3}));
    // SetSize takes 2 rows and 3 columns. The 3 x 3 block at (1, 1) keeps only row 1 and columns
    // 1..2, so it becomes 1 x 2.
    T.SetSize(2, 3); // cuts the merged cell at the new edge
    EXPECT_EQ(T.GetSpan(1, 2), (TGridSpan{1, 1, 1, 2}));
    EXPECT_THROW(T.SetSize(0, 3), EArgumentOutOfRange);
    EXPECT_THROW(T.SetColumnWidth(0, 0), EArgumentOutOfRange);
    // Row 2 no longer exists once the table has 2 rows.
    EXPECT_THROW(T.Cell(2, 0), EArgumentOutOfRange);
}

// A table of 2 rows (16 and 12 dots) and 3 columns (10, 20, 30 dots), green
// 1-dot grid lines: a blue cell, a white text cell, a red merged cell and a
// cell with a yellow double bottom edge.
TGridTable PictureTable()
{
    TGridTable T(2, 3);
    T.SetColumnWidth(0, 10);
    T.SetColumnWidth(1, 20);
    T.SetColumnWidth(2, 30);
    T.SetRowHeight(0, 16);
    T.SetRowHeight(1, 12);
    T.SetGridLineColor(Green);
    T.Cell(0, 1).BackColor = Blue;
    T.Cell(0, 2).Text = QStringLiteral("田");
    T.Cell(0, 2).Font = TFont{QStringLiteral("SimSun"), 9, White};
    T.Cell(0, 2).HorzAlign = TGridHorzAlign::Center;
    T.Cell(0, 2).VertAlign = TGridVertAlign::Center;
    EXPECT_TRUE(T.Merge({1, 0, 1, 2}));
    T.Cell(1, 0).BackColor = Red;
    T.Cell(1, 2).BottomEdge = TGridEdgeStyle::Double;
    T.Cell(1, 2).EdgeColor = Yellow;
    return T;
}

TEST(TableRendering, DrawsLinesCellsAndTextAtTheTablesSize)
{
    // The picture is the sum of the sizes, 10 + 20 + 30 = 60 by 16 + 12 = 28. Grid lines are drawn
    // inside the cells and do not add to the size.
    const TLedBitmap Picture = TGridTableRenderer::Render(PictureTable());
    ASSERT_EQ(Picture.GetSize(), QSize(60, 28));

    struct TDot
    {
        const char* What;
        int X, Y;
        TColor Color;
    } Dots[] = {
        {"outer corner", 0, 0, Green},
        {"line left of column 1", 10, 5, Green},
        {"closing line on the right", 59, 5, Green},
        {"line between the rows", 5, 16, Green},
        {"blank cell", 5, 5, Black},
        {"blue cell", 20, 8, Blue},
        {"merged cell, no line inside it", 10, 22, Red},
        {"double edge, outer line over the grid line", 45, 27, Yellow},
        {"double edge, gap", 45, 26, Black},
        {"double edge, inner line", 45, 25, Yellow},
    };
    for (const TDot& Dot : Dots)
        EXPECT_EQ(DotAt(Picture, Dot.X, Dot.Y), Dot.Color) << Dot.What;

    // Text dots inside the text cell's inner area only, and no blended dots
    // anywhere (no anti-aliasing).
    const QSet<TColor> Drawn{Black, Red, Green, Blue, Yellow, White};
    int TextDots = 0;
    for (int Y = 0; Y < Picture.GetHeight(); ++Y)
        for (int X = 0; X < Picture.GetWidth(); ++X) {
            const TColor C = DotAt(Picture, X, Y);
            ASSERT_TRUE(Drawn.contains(C)) << X << "," << Y << " " << std::hex << C;
            if (C == White) {
                ++TextDots;
                EXPECT_TRUE(QRect(31, 1, 28, 15).contains(X, Y)) << X << "," << Y;
            }
        }
    EXPECT_GT(TextDots, 10);
}

// An editor standing in for the dialog: records what it was given and,
// unless it cancels, changes the table.
class TTestEditor : public ITableEditor
{
public:
    // Records the call and a copy of the table, then runs the optional hook. It always edits the
    // table, even when it cancels, so a cancel test can see that the bridge throws the edited copy
    // away.
    bool EditTable(TGridTable& Table, const TTableEditRequest& Request) override
    {
        ++Calls;
        LastRequest = Request;
        Given = Table;
        if (OnEdit)
            OnEdit();
        Table.Cell(0, 0).Text = QStringLiteral("edited");
        Table.Cell(0, 0).BackColor = Blue;
        return Accept;
    }
    int Calls = 0;
    bool Accept = true;
    TTableEditRequest LastRequest;
    TGridTable Given;
    std::function<void()> OnEdit;
};

class TableBridgeTest : public ::testing::Test
{
protected:
    // The handler is registered with this fixture as its key. TearDown releases it by the same key
    // and removes the editor, so no test leaves either behind. The handler saves the picture next
    // to the table file and expects it at position 0, 0.
    void SetUp() override
    {
        // The handler saves the picture beside the table, as a picture region does.
        TGridCtrlLib::SetBitmapHandler(
            [this](const TLedBitmap& Bitmap, int Left, int Top, int, int) {
                ++Pictures;
                EXPECT_EQ(Left, 0);
                EXPECT_EQ(Top, 0);
                EXPECT_TRUE(Bitmap.Image().save(TableFile + QStringLiteral(".bmp"), "BMP"));
            },
            this);
    }
    void TearDown() override
    {
        TGridCtrlLib::ReleaseBitmapHandler(this);
        ITableEditor::Install(nullptr);
    }
    // Passes the table file, the language file and colour mode 2. The test further on checks that
    // these reach the editor's request.
    bool Edit() { return TGridCtrlLib::ShowGridDialog(TableFile, QStringLiteral("lang/en.xml"), 2, false); }

    QTemporaryDir Dir;
    // Dir is declared before TableFile, so it already exists when TableFile is built from it.
    QString TableFile = Dir.filePath(QStringLiteral("item42.cgr"));
    int Pictures = 0;
};

TEST_F(TableBridgeTest, WithoutAnEditorOrOnCancelNothingChanges)
{
    EXPECT_TRUE(TGridCtrlLib::Available());
    // With no file and no editor, the edit is refused and no table file is written.
    EXPECT_FALSE(Edit()); // no file, no editor
    EXPECT_FALSE(QFile::exists(TableFile));

    PictureTable().SaveToFile(TableFile);
    const QByteArray Before = ReadFile(TableFile);
    EXPECT_FALSE(Edit());

    const auto Editor = std::make_shared<TTestEditor>();
    Editor->Accept = false;
    ITableEditor::Install(Editor);
    // The cancelling editor is called once. The file keeps its bytes even though the editor
    // changed its copy, and no picture is delivered.
    EXPECT_FALSE(Edit());
    EXPECT_EQ(Editor->Calls, 1);
    EXPECT_EQ(ReadFile(TableFile), Before);
    EXPECT_EQ(Pictures, 0);
    EXPECT_FALSE(QFile::exists(TableFile + QStringLiteral(".bmp")));
}

TEST_F(TableBridgeTest, AnAcceptedEditStoresTheTableAndDeliversItsPicture)
{
    const auto Editor = std::make_shared<TTestEditor>();
    ITableEditor::Install(Editor);

    // A new item: the editor starts from a default table.
    ASSERT_TRUE(Edit());
    EXPECT_TRUE(Editor->Given == TGridTable());
    EXPECT_EQ(Editor->LastRequest.TableFile, TableFile);
    EXPECT_EQ(Editor->LastRequest.LanguageFile, QStringLiteral("lang/en.xml"));
    EXPECT_EQ(Editor->LastRequest.ColorMode, 2);

    // An existing item: the editor gets the stored table, the file and the
    // picture change.
    PictureTable().SaveToFile(TableFile);
    ASSERT_TRUE(Edit());
    EXPECT_TRUE(Editor->Given == PictureTable());
    TGridTable Stored;
    Stored.LoadFromFile(TableFile);
    EXPECT_EQ(Stored.GetCell(0, 0).Text, QStringLiteral("edited"));
    // One picture per accepted edit. Both the saved .bmp and the bridge's current picture show the
    // editor's blue at (0, 0).
    EXPECT_EQ(Pictures, 2);
    const TLedBitmap Picture = TLedBitmap::FromFile(TableFile + QStringLiteral(".bmp"));
    ASSERT_EQ(Picture.GetSize(), QSize(60, 28));
    EXPECT_EQ(DotAt(Picture, 5, 5), Blue);
    EXPECT_EQ(DotAt(TGridCtrlLib::GetCurrentGridBitmap(), 5, 5), Blue);

    // A released handler is not called again.
    TGridCtrlLib::ReleaseBitmapHandler(this);
    // Edits still succeed after the handler is released, but no picture is counted.
    ASSERT_TRUE(Edit());
    EXPECT_EQ(Pictures, 2);
}

// A request made from inside a running edit shows no second editor and
// answers true at once.
TEST_F(TableBridgeTest, ASecondEditWhileOneRunsShowsNothingAndAnswersTrue)
{
    const auto Editor = std::make_shared<TTestEditor>();
    bool Inner = false;
    // The hook starts a second edit while the first one is still running. That second edit must
    // come back true without calling the editor again.
    Editor->OnEdit = [&] { Inner = Edit(); };
    ITableEditor::Install(Editor);
    EXPECT_TRUE(Edit());
    EXPECT_TRUE(Inner);
    EXPECT_EQ(Editor->Calls, 1);
    // Only the outer edit ran the editor and delivered a picture.
    EXPECT_EQ(Pictures, 1);
}

TEST_F(TableBridgeTest, ADamagedTableFileIsReportedBeforeTheEditorShows)
{
    const auto Editor = std::make_shared<TTestEditor>();
    ITableEditor::Install(Editor);
    // The JSON is cut off. The load error surfaces before the editor is called, and the file keeps
    // its bytes.
    WriteFile(TableFile, "{\"format\": \"gridtable\", \"version\": 1, \"rows\": 2");
    EXPECT_THROW(Edit(), EGridTableError);
    EXPECT_EQ(Editor->Calls, 0);
    EXPECT_EQ(ReadFile(TableFile), QByteArray("{\"format\": \"gridtable\", \"version\": 1, \"rows\": 2"));
    // The bridge is free again afterwards.
    QFile::remove(TableFile);
    // With the file gone, the next edit works as a new item, so the failed edit left the bridge
    // free.
    EXPECT_TRUE(Edit());
}

} // namespace
