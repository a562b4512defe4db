/*
 * Reads, checks and writes table files as JSON, and keeps a table's grid consistent while it is
 * resized, has rows or columns inserted or deleted, or has cells merged and split. A table holds
 * cells and spans in two row-by-row lists of equal length, indexed Row * FColumns + Column. Every
 * position's span names the merged cell covering it, and only the span's top-left cell holds
 * contents. SetSize and Remap rebuild both lists from a copy of the old table, then re-create the
 * surviving merged cells through Merge. FromJson walks the document through TJsonReader, which
 * turns every missing, mistyped or out-of-range member into an EGridTableError naming its path.
 * ToJson runs CheckValid first and writes only non-default or merged cells; LoadFromFile and
 * SaveToFile wrap these two around the file reader and writer.
 */
#include "render/tables/gridtable.h"

#include "common/files/regularfilereader.h"
#include "common/files/safefilewriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringList>

#include <cmath>
#include <limits>

namespace {

// The value the "format" member must hold; FromJson refuses any other, and ToJson writes it.
const QString FormatName = QStringLiteral("gridtable");

// Builds the error without throwing it; callers throw the result, so the message reads: The table
// file "name" is damaged: reason.
EGridTableError Damaged(const QString& Name, const QString& Reason)
{
    return EGridTableError(QStringLiteral("The table file \"%1\" is damaged: %2.").arg(Name, Reason));
}

// Used by SaveToFile when CheckValid fails, before anything is written.
EGridTableError NotWritten(const QString& Name, const QString& Reason)
{
    return EGridTableError(QStringLiteral("The table file \"%1\" cannot be written: %2.").arg(Name, Reason));
}

// Enumerations and their names in the file, in enumeration order.
const QStringList& HorzAlignNames()
{
    // A name's position in its list is the enum's value: Name() turns the index it finds into the
    // enum, and WriteCell indexes the list by the enum. Reordering either the list or the
    // enumeration changes what the file means.
    static const QStringList Names{QStringLiteral("left"), QStringLiteral("center"), QStringLiteral("right")};
    return Names;
}
const QStringList& VertAlignNames()
{
    static const QStringList Names{QStringLiteral("top"), QStringLiteral("center"), QStringLiteral("bottom")};
    return Names;
}
const QStringList& EdgeStyleNames()
{
    // Four styles here and three alignments above, which is why CheckValid checks edges against 4
    // and alignments against 3.
    static const QStringList Names{QStringLiteral("none"), QStringLiteral("thin"), QStringLiteral("thick"),
                                   QStringLiteral("double")};
    return Names;
}

// TColor keeps red in the low byte and blue in bits 16-23, the reverse of the text order.
// 0x000000FF gives R=FF, G=00, B=00 and so "#FF0000"; the digits are upper-cased after formatting.
QString ColorText(TColor Color)
{
    const int R = Color & 0xFF, G = (Color >> 8) & 0xFF, B = (Color >> 16) & 0xFF;
    return QStringLiteral("#%1%2%3")
        .arg(R, 2, 16, QLatin1Char('0'))
        .arg(G, 2, 16, QLatin1Char('0'))
        .arg(B, 2, 16, QLatin1Char('0'))
        .toUpper();
}

// Reads the members of one JSON object with range checks; every fault is
// reported with the member's path ("cells[3].font.size").
class TJsonReader
{
public:
    // Path is the dotted location of Object in the document, empty at the top level; SourceName is
    // the file name put into every message.
    TJsonReader(const QJsonObject& Object, const QString& Path, const QString& SourceName)
        : FObject(Object), FPath(Path), FSourceName(SourceName) {}

    bool Has(const QString& Key) const { return FObject.contains(Key); }
    QJsonValue Value(const QString& Key) const { return FObject.value(Key); }
    // Builds the member's path for messages: "font" under "cells[3]" gives "cells[3].font"; at the
    // top level it is the key alone.
    QString Where(const QString& Key) const { return FPath.isEmpty() ? Key : FPath + QLatin1Char('.') + Key; }
    EGridTableError Fault(const QString& Key, const QString& What) const
    {
        return Damaged(FSourceName, QStringLiteral("\"%1\" %2").arg(Where(Key), What));
    }

    // The required form: a missing member is a fault instead of taking a default.
    int Int(const QString& Key, int Min, int Max) const
    {
        if (!Has(Key))
            throw Fault(Key, QStringLiteral("is missing"));
        return IntValue(Value(Key), Key, Min, Max);
    }
    int Int(const QString& Key, int Min, int Max, int Default) const
    {
        return Has(Key) ? IntValue(Value(Key), Key, Min, Max) : Default;
    }
    // Also used directly for list entries, which have no key of their own; Key is then a label
    // such as "columnWidths[1]". A non-number reads as NaN and fails the finite test, and 3.5
    // fails as not whole. The range is checked on the double before the cast, so 1e12 is refused
    // rather than converted.
    int IntValue(const QJsonValue& V, const QString& Key, int Min, int Max) const
    {
        const double D = V.toDouble(std::nan(""));
        if (!V.isDouble() || !std::isfinite(D) || D != std::floor(D))
            throw Fault(Key, QStringLiteral("is not a whole number"));
        if (D < Min || D > Max)
            throw Fault(Key, QStringLiteral("is outside %1..%2").arg(Min).arg(Max));
        return int(D);
    }
    // The optional readers (Bool, String, Color, Name) return Default when the member is absent
    // but throw when it is present with the wrong JSON type.
    bool Bool(const QString& Key, bool Default) const
    {
        if (!Has(Key))
            return Default;
        if (!Value(Key).isBool())
            throw Fault(Key, QStringLiteral("is not true or false"));
        return Value(Key).toBool();
    }
    QString String(const QString& Key, const QString& Default, int MaxLength) const
    {
        if (!Has(Key))
            return Default;
        if (!Value(Key).isString())
            throw Fault(Key, QStringLiteral("is not a text"));
        const QString S = Value(Key).toString();
        // Length is counted in UTF-16 code units, the same unit as MaxTextLength.
        if (S.size() > MaxLength)
            throw Fault(Key, QStringLiteral("is longer than %1 characters").arg(MaxLength));
        return S;
    }
    TColor Color(const QString& Key, TColor Default) const
    {
        if (!Has(Key))
            return Default;
        // toString gives an empty string for a non-string, which fails the length test, so one
        // message covers both cases.
        const QString S = Value(Key).toString();
        bool Ok = Value(Key).isString() && S.size() == 7 && S.at(0) == QLatin1Char('#');
        uint Rgb = 0;
        // Accumulates the six digits into 0xRRGGBB, accepting lower case through toUpper; a bad
        // digit clears Ok, which ends the loop before the throw.
        for (int I = 1; Ok && I < 7; ++I) {
            const int Digit = QStringLiteral("0123456789ABCDEF").indexOf(S.at(I).toUpper());
            Ok = Digit >= 0;
            Rgb = Rgb * 16 + uint(Digit);
        }
        if (!Ok)
            throw Fault(Key, QStringLiteral("is not a colour \"#RRGGBB\""));
        // Swaps red and blue into TColor's order: "#FF0000" gives Rgb 0xFF0000 and returns
        // 0x0000FF, the inverse of ColorText.
        return ((Rgb >> 16) & 0xFF) | (Rgb & 0xFF00) | ((Rgb & 0xFF) << 16);
    }
    template <typename T> T Name(const QString& Key, const QStringList& Names, T Default) const
    {
        if (!Has(Key))
            return Default;
        // The index found in Names becomes the enum value, so "center" in HorzAlignNames gives
        // T(1).
        const int I = Names.indexOf(Value(Key).toString());
        if (!Value(Key).isString() || I < 0)
            throw Fault(Key, QStringLiteral("is not one of %1").arg(Names.join(QStringLiteral(", "))));
        return T(I);
    }
    // An absent member yields a reader over an empty object, so every member read through it takes
    // its default; a present non-object throws. Either way the path is extended for later
    // messages.
    TJsonReader Object(const QString& Key) const
    {
        if (Has(Key) && !Value(Key).isObject())
            throw Fault(Key, QStringLiteral("is not an object"));
        return TJsonReader(Value(Key).toObject(), Where(Key), FSourceName);
    }
    // Required decides whether absence is a fault; an absent optional list reads as empty.
    QJsonArray Array(const QString& Key, bool Required) const
    {
        if (!Has(Key)) {
            if (Required)
                throw Fault(Key, QStringLiteral("is missing"));
            return {};
        }
        if (!Value(Key).isArray())
            throw Fault(Key, QStringLiteral("is not a list"));
        return Value(Key).toArray();
    }

private:
    QJsonObject FObject;
    QString FPath;
    QString FSourceName;
};

// A list of sizes, exactly Count long, each 1..Max.
QList<int> ReadSizes(const TJsonReader& Top, const QString& Key, int Count, int Max)
{
    // The count must match exactly: with 2 columns, [64] is reported as having 1 entries, not 2.
    const QJsonArray Items = Top.Array(Key, true);
    if (Items.size() != Count)
        throw Top.Fault(Key, QStringLiteral("has %1 entries, not %2").arg(Items.size()).arg(Count));
    QList<int> Sizes;
    Sizes.reserve(Count);
    for (int I = 0; I < Count; ++I)
        Sizes.append(Top.IntValue(Items.at(I), QStringLiteral("%1[%2]").arg(Key).arg(I), 1, Max));
    return Sizes;
}

TGridCell ReadCell(const TJsonReader& R)
{
    // Starts from a default cell and passes each field's current value as Default, so any absent
    // member keeps TGridCell's default.
    TGridCell Cell;
    Cell.Text = R.String(QStringLiteral("text"), Cell.Text, TGridTable::MaxTextLength);
    const TJsonReader F = R.Object(QStringLiteral("font"));
    Cell.Font.Name = F.String(QStringLiteral("name"), Cell.Font.Name, TGridTable::MaxFontNameLength);
    Cell.Font.Size = F.Int(QStringLiteral("size"), 1, TGridTable::MaxFontSize, Cell.Font.Size);
    Cell.Font.Bold = F.Bool(QStringLiteral("bold"), Cell.Font.Bold);
    Cell.Font.Italic = F.Bool(QStringLiteral("italic"), Cell.Font.Italic);
    Cell.Font.Underline = F.Bool(QStringLiteral("underline"), Cell.Font.Underline);
    Cell.Font.StrikeOut = F.Bool(QStringLiteral("strikeOut"), Cell.Font.StrikeOut);
    // textColor and backColor sit on the cell object itself, not in "font", although textColor
    // lands in Font.Color.
    Cell.Font.Color = R.Color(QStringLiteral("textColor"), Cell.Font.Color);
    Cell.BackColor = R.Color(QStringLiteral("backColor"), Cell.BackColor);
    Cell.HorzAlign = R.Name(QStringLiteral("horzAlign"), HorzAlignNames(), Cell.HorzAlign);
    Cell.VertAlign = R.Name(QStringLiteral("vertAlign"), VertAlignNames(), Cell.VertAlign);
    Cell.WordWrap = R.Bool(QStringLiteral("wordWrap"), Cell.WordWrap);
    const TJsonReader E = R.Object(QStringLiteral("edges"));
    Cell.LeftEdge = E.Name(QStringLiteral("left"), EdgeStyleNames(), Cell.LeftEdge);
    Cell.TopEdge = E.Name(QStringLiteral("top"), EdgeStyleNames(), Cell.TopEdge);
    Cell.RightEdge = E.Name(QStringLiteral("right"), EdgeStyleNames(), Cell.RightEdge);
    Cell.BottomEdge = E.Name(QStringLiteral("bottom"), EdgeStyleNames(), Cell.BottomEdge);
    Cell.EdgeColor = E.Color(QStringLiteral("color"), Cell.EdgeColor);
    return Cell;
}

QJsonObject WriteCell(const TGridCell& Cell, const TGridSpan& Span)
{
    // Every member is written, even one equal to the default, so the file does not depend on the
    // reader's defaults.
    QJsonObject Font{{QStringLiteral("name"), Cell.Font.Name},
                     {QStringLiteral("size"), Cell.Font.Size},
                     {QStringLiteral("bold"), Cell.Font.Bold},
                     {QStringLiteral("italic"), Cell.Font.Italic},
                     {QStringLiteral("underline"), Cell.Font.Underline},
                     {QStringLiteral("strikeOut"), Cell.Font.StrikeOut}};
    // Enum values index the name lists directly; ToJson runs CheckValid before calling this, so
    // the at() calls only see values in range.
    QJsonObject Edges{{QStringLiteral("left"), EdgeStyleNames().at(int(Cell.LeftEdge))},
                      {QStringLiteral("top"), EdgeStyleNames().at(int(Cell.TopEdge))},
                      {QStringLiteral("right"), EdgeStyleNames().at(int(Cell.RightEdge))},
                      {QStringLiteral("bottom"), EdgeStyleNames().at(int(Cell.BottomEdge))},
                      {QStringLiteral("color"), ColorText(Cell.EdgeColor)}};
    // row and column come from the span, so the cell is written at its merged cell's top-left
    // position, together with the span's size.
    return QJsonObject{{QStringLiteral("row"), Span.Row},
                       {QStringLiteral("column"), Span.Column},
                       {QStringLiteral("rowSpan"), Span.RowSpan},
                       {QStringLiteral("columnSpan"), Span.ColumnSpan},
                       {QStringLiteral("text"), Cell.Text},
                       {QStringLiteral("font"), Font},
                       {QStringLiteral("textColor"), ColorText(Cell.Font.Color)},
                       {QStringLiteral("backColor"), ColorText(Cell.BackColor)},
                       {QStringLiteral("horzAlign"), HorzAlignNames().at(int(Cell.HorzAlign))},
                       {QStringLiteral("vertAlign"), VertAlignNames().at(int(Cell.VertAlign))},
                       {QStringLiteral("wordWrap"), Cell.WordWrap},
                       {QStringLiteral("edges"), Edges}};
}

// Needed because enum class values set through Cell() can hold any integer after a cast.
bool ValidEnum(int Value, int Count)
{
    return Value >= 0 && Value < Count;
}

} // namespace

// FRows is 0 before SetSize runs, so SetSize's copy of the old table is empty and nothing is
// carried over.
TGridTable::TGridTable(int Rows, int Columns)
{
    SetSize(Rows, Columns);
}

void TGridTable::SetSize(int Rows, int Columns)
{
    // Checked before any member changes, so a throw leaves the table as it was.
    if (Rows < 1 || Rows > MaxRows || Columns < 1 || Columns > MaxColumns)
        throw EArgumentOutOfRange();
    TGridTable Old = *this; // empty on first use
    FRows = Rows;
    FColumns = Columns;
    // mid truncates the list when the table shrinks, and the loop pads new columns with the
    // default width; row heights are handled the same way.
    FColumnWidths = Old.FColumnWidths.mid(0, Columns);
    while (FColumnWidths.size() < Columns)
        FColumnWidths.append(DefaultColumnWidth);
    FRowHeights = Old.FRowHeights.mid(0, Rows);
    while (FRowHeights.size() < Rows)
        FRowHeights.append(DefaultRowHeight);
    // Both lists are rebuilt at the new size, with default cells and a 1 x 1 span at every
    // position; Index now uses the new FColumns.
    FCells = QList<TGridCell>(qsizetype(Rows) * Columns);
    FSpans = QList<TGridSpan>(qsizetype(Rows) * Columns);
    for (int R = 0; R < Rows; ++R)
        for (int C = 0; C < Columns; ++C)
            FSpans[Index(R, C)] = TGridSpan{R, C, 1, 1};
    // Only anchors inside the kept area are copied, and each span is clipped to the new edge. A 2
    // x 2 merged cell at (1, 1) under SetSize(2, 2) becomes 1 x 1 at (1, 1) and keeps its
    // contents. The old spans did not overlap, so their clipped forms do not either.
    for (int R = 0; R < qMin(Rows, Old.FRows); ++R)
        for (int C = 0; C < qMin(Columns, Old.FColumns); ++C) {
            const TGridSpan Span = Old.FSpans.at(Old.Index(R, C));
            if (Span.Row != R || Span.Column != C)
                continue; // covered: stays a default cell
            FCells[Index(R, C)] = Old.FCells.at(Old.Index(R, C));
            Merge(TGridSpan{R, C, qMin(Span.RowSpan, Rows - R), qMin(Span.ColumnSpan, Columns - C)});
        }
}

namespace {

// The new index of every old index when Count are inserted before At.
QList<int> InsertMap(int OldCount, int At, int Count)
{
    // Example: OldCount 4, At 1, Count 2 gives [0, 3, 4, 5]; At may equal OldCount, which appends.
    QList<int> Map(OldCount);
    for (int I = 0; I < OldCount; ++I)
        Map[I] = I < At ? I : I + Count;
    return Map;
}

// The new index of every old index when Count are deleted from At (-1: gone).
QList<int> DeleteMap(int OldCount, int At, int Count)
{
    // Example: OldCount 5, At 1, Count 2 gives [0, -1, -1, 1, 2].
    QList<int> Map(OldCount);
    for (int I = 0; I < OldCount; ++I)
        Map[I] = I < At ? I : (I < At + Count ? -1 : I - Count);
    return Map;
}

QList<int> IdentityMap(int Count)
{
    // Inserting nothing at the end maps each index to itself; this is used for the axis a call
    // leaves alone.
    return InsertMap(Count, Count, 0);
}

// The first and last new index of the old range First..Last that survive;
// false when none does.
bool MappedRange(const QList<int>& Map, int First, int Last, int& NewFirst, int& NewLast)
{
    // Both maps increase over the surviving indices, so the first and last survivors give the new
    // ends. With the insert map [0, 3, 4, 5], old rows 0..1 become 0..3, so a merged cell spanning
    // the insertion point grows over the new rows. One starting at At only moves down: rows 1..2
    // become 3..4.
    NewFirst = -1;
    NewLast = -1;
    for (int I = First; I <= Last; ++I) {
        if (Map.at(I) < 0)
            continue;
        if (NewFirst < 0)
            NewFirst = Map.at(I);
        NewLast = Map.at(I);
    }
    return NewFirst >= 0;
}

} // namespace

void TGridTable::Remap(const QList<int>& RowMap, int NewRows, const QList<int>& ColumnMap, int NewColumns)
{
    // Works like SetSize: a copy keeps the old state while every list is rebuilt at the new
    // counts. Positions that no old index maps to get the default width, height, cell and a 1 x 1
    // span.
    const TGridTable Old = *this;
    FRows = NewRows;
    FColumns = NewColumns;
    FColumnWidths = QList<int>(NewColumns, DefaultColumnWidth);
    FRowHeights = QList<int>(NewRows, DefaultRowHeight);
    // Each surviving old column carries its width to its new index; rows carry their heights the
    // same way.
    for (int C = 0; C < Old.FColumns; ++C)
        if (ColumnMap.at(C) >= 0)
            FColumnWidths[ColumnMap.at(C)] = Old.FColumnWidths.at(C);
    for (int R = 0; R < Old.FRows; ++R)
        if (RowMap.at(R) >= 0)
            FRowHeights[RowMap.at(R)] = Old.FRowHeights.at(R);
    FCells = QList<TGridCell>(qsizetype(NewRows) * NewColumns);
    FSpans = QList<TGridSpan>(qsizetype(NewRows) * NewColumns);
    for (int R = 0; R < NewRows; ++R)
        for (int C = 0; C < NewColumns; ++C)
            FSpans[Index(R, C)] = TGridSpan{R, C, 1, 1};
    // Only anchors are visited. A merged cell survives when any of its rows and any of its columns
    // survive, even if its own top-left row or column is deleted; its contents then move to the
    // first surviving position. Deleting rows 0..1 under a 3-row merged cell at (0, 0) leaves a
    // 1-row cell at (0, 0) that holds the old contents.
    for (int R = 0; R < Old.FRows; ++R)
        for (int C = 0; C < Old.FColumns; ++C) {
            const TGridSpan Span = Old.FSpans.at(Old.Index(R, C));
            if (Span.Row != R || Span.Column != C)
                continue;
            int Top, Bottom, Left, Right;
            if (!MappedRange(RowMap, R, R + Span.RowSpan - 1, Top, Bottom) ||
                !MappedRange(ColumnMap, C, C + Span.ColumnSpan - 1, Left, Right))
                continue;
            FCells[Index(Top, Left)] = Old.FCells.at(Old.Index(R, C));
            Merge(TGridSpan{Top, Left, Bottom - Top + 1, Right - Left + 1});
        }
}

void TGridTable::InsertRows(int At, int Count)
{
    // Count is compared with MaxRows - FRows instead of adding, so a huge Count cannot overflow;
    // with 998 rows, at most 2 may be inserted. At equal to FRows appends.
    if (At < 0 || At > FRows || Count < 1 || Count > MaxRows - FRows)
        throw EArgumentOutOfRange();
    Remap(InsertMap(FRows, At, Count), FRows + Count, IdentityMap(FColumns), FColumns);
}

void TGridTable::DeleteRows(int At, int Count)
{
    // Count >= FRows is refused so that at least one row stays. At > FRows - Count keeps the range
    // inside the grid: with 5 rows, At 3 Count 2 deletes rows 3..4, while At 4 Count 2 throws.
    if (At < 0 || Count < 1 || Count >= FRows || At > FRows - Count)
        throw EArgumentOutOfRange();
    Remap(DeleteMap(FRows, At, Count), FRows - Count, IdentityMap(FColumns), FColumns);
}

void TGridTable::InsertColumns(int At, int Count)
{
    if (At < 0 || At > FColumns || Count < 1 || Count > MaxColumns - FColumns)
        throw EArgumentOutOfRange();
    // The same checks and mapping as the row forms, applied to columns.
    Remap(IdentityMap(FRows), FRows, InsertMap(FColumns, At, Count), FColumns + Count);
}

void TGridTable::DeleteColumns(int At, int Count)
{
    if (At < 0 || Count < 1 || Count >= FColumns || At > FColumns - Count)
        throw EArgumentOutOfRange();
    Remap(IdentityMap(FRows), FRows, DeleteMap(FColumns, At, Count), FColumns - Count);
}

// Shared by GetCell, Cell and GetSpan, because Index itself checks nothing.
void TGridTable::CheckPosition(int Row, int Column) const
{
    if (Row < 0 || Row >= FRows || Column < 0 || Column >= FColumns)
        throw EArgumentOutOfRange();
}

int TGridTable::GetColumnWidth(int Column) const
{
    if (Column < 0 || Column >= FColumns)
        throw EArgumentOutOfRange();
    return FColumnWidths.at(Column);
}

void TGridTable::SetColumnWidth(int Column, int Width)
{
    // Widths must be 1..MaxColumnWidth; 0 is refused here, unlike the grid line width.
    if (Column < 0 || Column >= FColumns || Width < 1 || Width > MaxColumnWidth)
        throw EArgumentOutOfRange();
    FColumnWidths[Column] = Width;
}

int TGridTable::GetRowHeight(int Row) const
{
    if (Row < 0 || Row >= FRows)
        throw EArgumentOutOfRange();
    return FRowHeights.at(Row);
}

void TGridTable::SetRowHeight(int Row, int Height)
{
    if (Row < 0 || Row >= FRows || Height < 1 || Height > MaxRowHeight)
        throw EArgumentOutOfRange();
    FRowHeights[Row] = Height;
}

int TGridTable::GetWidth() const
{
    int Sum = 0; // at most 256 x 4096
    for (int W : FColumnWidths)
        Sum += W;
    return Sum;
}

int TGridTable::GetHeight() const
{
    int Sum = 0; // at most 1000 x 4096
    for (int H : FRowHeights)
        Sum += H;
    return Sum;
}

void TGridTable::SetGridLineWidth(int Width)
{
    if (Width < 0 || Width > MaxGridLineWidth)
        throw EArgumentOutOfRange();
    FGridLineWidth = Width;
}

const TGridCell& TGridTable::GetCell(int Row, int Column) const
{
    CheckPosition(Row, Column);
    return FCells.at(Index(Row, Column));
}

// The writable reference lets callers store any value, including out-of-range font sizes or enum
// values; CheckValid catches these before the table is stored.
TGridCell& TGridTable::Cell(int Row, int Column)
{
    CheckPosition(Row, Column);
    return FCells[Index(Row, Column)];
}

TGridSpan TGridTable::GetSpan(int Row, int Column) const
{
    CheckPosition(Row, Column);
    return FSpans.at(Index(Row, Column));
}

// Bounds are compared by subtraction (RowSpan > FRows - Row) so that large spans cannot overflow.
bool TGridTable::Merge(const TGridSpan& Span)
{
    if (Span.Row < 0 || Span.Column < 0 || Span.RowSpan < 1 || Span.ColumnSpan < 1 ||
        Span.RowSpan > FRows - Span.Row || Span.ColumnSpan > FColumns - Span.Column)
        return false;
    const int Bottom = Span.Row + Span.RowSpan, Right = Span.Column + Span.ColumnSpan;
    // Every merged cell met must lie wholly inside the new one.
    for (int R = Span.Row; R < Bottom; ++R)
        for (int C = Span.Column; C < Right; ++C) {
            // This first pass only checks, so a refused span leaves nothing changed. With a merged
            // cell (0, 0) 2 x 2 in a 3 x 3 table, Merge {1, 1, 2, 2} meets (1, 1), whose cell
            // starts at row 0, and returns false. Merge {0, 0, 3, 3} contains that cell and takes
            // it in.
            const TGridSpan& S = FSpans.at(Index(R, C));
            if (S.Row < Span.Row || S.Column < Span.Column || S.Row + S.RowSpan > Bottom ||
                S.Column + S.ColumnSpan > Right)
                return false;
        }
    // Every covered position records the whole span. All cells but the top-left one are reset, so
    // their text and style are lost even if the span is split later.
    for (int R = Span.Row; R < Bottom; ++R)
        for (int C = Span.Column; C < Right; ++C) {
            FSpans[Index(R, C)] = Span;
            if (R != Span.Row || C != Span.Column)
                FCells[Index(R, C)] = TGridCell();
        }
    return true;
}

void TGridTable::Split(int Row, int Column)
{
    // GetSpan checks the position. Only the spans are reset: the covered cells already became
    // default cells when they were merged, and the top-left cell keeps its contents.
    const TGridSpan Span = GetSpan(Row, Column);
    for (int R = Span.Row; R < Span.Row + Span.RowSpan; ++R)
        for (int C = Span.Column; C < Span.Column + Span.ColumnSpan; ++C)
            FSpans[Index(R, C)] = TGridSpan{R, C, 1, 1};
}

QString TGridTable::CheckValid() const
{
    // Computed in qint64 because the product can reach about 4.3e9, beyond int. With MaxTableDots
    // 33,554,432, a table of 8192 x 4096 passes and one of 8192 x 4097 fails.
    if (qint64(GetWidth()) * GetHeight() > MaxTableDots)
        return QStringLiteral("the table of %1 x %2 dots is larger than %3 dots")
            .arg(GetWidth())
            .arg(GetHeight())
            .arg(MaxTableDots);
    // Every position is checked, covered ones included, and the first fault found is returned; the
    // limits are the same ones FromJson applies when reading.
    for (int R = 0; R < FRows; ++R)
        for (int C = 0; C < FColumns; ++C) {
            const TGridCell& Cell = FCells.at(Index(R, C));
            const auto Where = [R, C] { return QStringLiteral("cell (%1, %2)").arg(R).arg(C); };
            if (Cell.Text.size() > MaxTextLength)
                return Where() + QStringLiteral(" has more than %1 characters").arg(MaxTextLength);
            if (Cell.Font.Name.size() > MaxFontNameLength)
                return Where() + QStringLiteral(" has a font name longer than %1 characters").arg(MaxFontNameLength);
            if (Cell.Font.Size < 1 || Cell.Font.Size > MaxFontSize)
                return Where() + QStringLiteral(" has a font size outside 1..%1").arg(MaxFontSize);
            if (!ValidEnum(int(Cell.HorzAlign), 3) || !ValidEnum(int(Cell.VertAlign), 3) ||
                !ValidEnum(int(Cell.LeftEdge), 4) || !ValidEnum(int(Cell.TopEdge), 4) ||
                !ValidEnum(int(Cell.RightEdge), 4) || !ValidEnum(int(Cell.BottomEdge), 4))
                return Where() + QStringLiteral(" has an unknown alignment or edge style");
        }
    return {};
}

QByteArray TGridTable::ToJson() const
{
    // Checked first so that WriteCell can index the name lists by enum value.
    const QString Fault = CheckValid();
    if (!Fault.isEmpty())
        throw EGridTableError(QStringLiteral("The table cannot be stored: %1.").arg(Fault));
    QJsonArray Widths, Heights, Cells;
    for (int W : FColumnWidths)
        Widths.append(W);
    for (int H : FRowHeights)
        Heights.append(H);
    const TGridCell Default;
    // Covered positions are skipped and plain default cells are left out, because the reader
    // rebuilds both from the grid. A 3 x 3 table of default cells writes an empty "cells" list.
    for (int R = 0; R < FRows; ++R)
        for (int C = 0; C < FColumns; ++C) {
            const TGridSpan& Span = FSpans.at(Index(R, C));
            if (Span.Row != R || Span.Column != C)
                continue;
            const TGridCell& Cell = FCells.at(Index(R, C));
            if (Cell == Default && Span.RowSpan == 1 && Span.ColumnSpan == 1)
                continue;
            Cells.append(WriteCell(Cell, Span));
        }
    const QJsonObject Top{{QStringLiteral("format"), FormatName},
                          {QStringLiteral("version"), FormatVersion},
                          {QStringLiteral("rows"), FRows},
                          {QStringLiteral("columns"), FColumns},
                          {QStringLiteral("columnWidths"), Widths},
                          {QStringLiteral("rowHeights"), Heights},
                          {QStringLiteral("gridLine"),
                           QJsonObject{{QStringLiteral("color"), ColorText(FGridLineColor)},
                                       {QStringLiteral("width"), FGridLineWidth}}},
                          {QStringLiteral("cells"), Cells}};
    return QJsonDocument(Top).toJson(QJsonDocument::Indented);
}

TGridTable TGridTable::FromJson(const QByteArray& Bytes, const QString& SourceName)
{
    // The size limit is tested before parsing, so an oversized input is refused without building a
    // document.
    if (Bytes.size() > MaxFileSize)
        throw Damaged(SourceName, QStringLiteral("larger than %1 bytes").arg(MaxFileSize));
    // An empty or whitespace-only input gets its own message instead of a parse error.
    if (Bytes.trimmed().isEmpty())
        throw Damaged(SourceName, QStringLiteral("empty"));
    QJsonParseError Error;
    const QJsonDocument Doc = QJsonDocument::fromJson(Bytes, &Error);
    if (Error.error != QJsonParseError::NoError)
        throw Damaged(SourceName,
                      QStringLiteral("not readable at byte %1 (%2)").arg(Error.offset).arg(Error.errorString()));
    if (!Doc.isObject())
        throw Damaged(SourceName, QStringLiteral("not a table"));
    const TJsonReader Top(Doc.object(), QString(), SourceName);
    // A missing member reads as a null string and is refused as not a table. The 64-character cap
    // reports a long string as too long.
    if (Top.String(QStringLiteral("format"), QString(), 64) != FormatName)
        throw Damaged(SourceName, QStringLiteral("not a table"));
    // The version must be present and at least 1; a newer one gets its own message instead of
    // "damaged".
    const int Version = Top.Int(QStringLiteral("version"), 1, std::numeric_limits<int>::max());
    if (Version > FormatVersion)
        throw EGridTableError(QStringLiteral("The table file \"%1\" was written by a newer version (format %2).")
                                  .arg(SourceName)
                                  .arg(Version));

    // The constructor builds default rows and columns; the required size lists then replace the
    // default sizes and must match the counts just read.
    TGridTable Table(Top.Int(QStringLiteral("rows"), 1, MaxRows), Top.Int(QStringLiteral("columns"), 1, MaxColumns));
    Table.FColumnWidths = ReadSizes(Top, QStringLiteral("columnWidths"), Table.FColumns, MaxColumnWidth);
    Table.FRowHeights = ReadSizes(Top, QStringLiteral("rowHeights"), Table.FRows, MaxRowHeight);
    // The dot limit is tested before any cell is read.
    if (qint64(Table.GetWidth()) * Table.GetHeight() > MaxTableDots)
        throw Damaged(SourceName, QStringLiteral("the table of %1 x %2 dots is larger than %3 dots")
                                      .arg(Table.GetWidth())
                                      .arg(Table.GetHeight())
                                      .arg(MaxTableDots));
    const TJsonReader Line = Top.Object(QStringLiteral("gridLine"));
    Table.FGridLineColor = Line.Color(QStringLiteral("color"), DefaultGridLineColor);
    // An absent gridLine object or width gives a 1-dot line; 0 is allowed.
    Table.FGridLineWidth = Line.Int(QStringLiteral("width"), 0, MaxGridLineWidth, 1);

    const QJsonArray Cells = Top.Array(QStringLiteral("cells"), false);
    // Listed cells may not overlap, so a list longer than the number of positions cannot be valid
    // and is refused before any entry is read.
    if (Cells.size() > qsizetype(Table.FRows) * Table.FColumns)
        throw Damaged(SourceName, QStringLiteral("more cells listed than the table has"));
    // Marks every position claimed by a listed cell's span; a second claim, whether a duplicate
    // position or an overlap, is a fault.
    QList<bool> Taken(qsizetype(Table.FRows) * Table.FColumns, false);
    for (int I = 0; I < Cells.size(); ++I) {
        const QString Path = QStringLiteral("cells[%1]").arg(I);
        if (!Cells.at(I).isObject())
            throw Damaged(SourceName, QStringLiteral("\"%1\" is not an object").arg(Path));
        const TJsonReader R(Cells.at(I).toObject(), Path, SourceName);
        TGridSpan Span;
        Span.Row = R.Int(QStringLiteral("row"), 0, Table.FRows - 1);
        Span.Column = R.Int(QStringLiteral("column"), 0, Table.FColumns - 1);
        // The upper bounds keep the span inside the grid: at row 2 of 3 rows, rowSpan may only be
        // 1.
        Span.RowSpan = R.Int(QStringLiteral("rowSpan"), 1, Table.FRows - Span.Row, 1);
        Span.ColumnSpan = R.Int(QStringLiteral("columnSpan"), 1, Table.FColumns - Span.Column, 1);
        for (int Row = Span.Row; Row < Span.Row + Span.RowSpan; ++Row)
            for (int Col = Span.Column; Col < Span.Column + Span.ColumnSpan; ++Col) {
                if (Taken.at(Table.Index(Row, Col)))
                    throw Damaged(SourceName, QStringLiteral("\"%1\" overlaps another cell at (%2, %3)")
                                                  .arg(Path)
                                                  .arg(Row)
                                                  .arg(Col));
                Taken[Table.Index(Row, Col)] = true;
            }
        // The contents are read only after the span is accepted, from the same object; ReadCell
        // does not look at row and column.
        Table.FCells[Table.Index(Span.Row, Span.Column)] = ReadCell(R);
        Table.Merge(Span); // cannot fail: the span is inside the grid and meets no other
    }
    return Table;
}

void TGridTable::LoadFromFile(const QString& FileName)
{
    // Nothing but a regular file is opened: a named pipe would hold the load
    // until something wrote to it.
    const TRegularFileReader::TResult File = TRegularFileReader::Read(FileName, MaxFileSize);
    // FromJson runs before the assignment, so any fault leaves this table unchanged.
    if (!File.IsRead())
        throw EGridTableError(QStringLiteral("The table file \"%1\" cannot be read: %2.").arg(FileName, File.Reason));
    *this = FromJson(File.Content, FileName);
}

void TGridTable::SaveToFile(const QString& FileName) const
{
    // Checked here so that the message names the file as not written; ToJson would refuse the same
    // table with a message that has no file name.
    const QString Fault = CheckValid();
    if (!Fault.isEmpty())
        throw NotWritten(FileName, Fault);
    const QByteArray Bytes = ToJson();
    // Only the writer's EFileWriteError is turned into EGridTableError, keeping its message; other
    // exception types pass through.
    try {
        TSafeFileWriter::WriteFile(FileName, Bytes);
    } catch (const EFileWriteError& Error) {
        throw EGridTableError(Error.Message());
    }
}
