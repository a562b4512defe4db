/*
 * Rewrites the XML of one flat OpenDocument file so that its pages come out as the job needs them.
 * RewriteXml streams the document token by token and hands each start element to an editor
 * callback, which may edit its attributes or drop it with all its content. SetUpTextPages gives
 * every page layout one size with zero margins and turns black text red. SetUpSheetPage first
 * scans the same XML for sheet names, the active sheet and grid settings, then makes one square
 * page for the printed sheet without headers or footers. On failure Xml stays as it was and Error
 * holds the reader's message.
 */
#include "render/office/officepagesetup.h"

#include <QList>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// Matched by its prefix as written, because both readers here keep namespace processing off.
const QString KPageLayoutProperties = QStringLiteral("style:page-layout-properties");

// The attributes of one element in document order, editable by name.
class TAttributes
{
public:
    // Keeps the qualified names with their prefixes, so each attribute is written back under the
    // same name it was read with.
    explicit TAttributes(const QXmlStreamAttributes& Source)
    {
        for (const QXmlStreamAttribute& A : Source)
            FItems.append({A.qualifiedName().toString(), A.value().toString()});
    }
    QString Value(const QString& Name) const
    {
        // The first attribute of that name wins; a missing attribute and an empty one both give an
        // empty string.
        for (const auto& [N, V] : FItems)
            if (N == Name)
                return V;
        return {};
    }
    // Replaces the value in place, or appends the attribute.
    void Set(const QString& Name, const QString& Value)
    {
        // Keeping the position means attribute order in the output stays as it was read.
        for (auto& Item : FItems)
            if (Item.first == Name)
            {
                Item.second = Value;
                return;
            }
        FItems.append({Name, Value});
    }
    void Remove(const QString& Name)
    {
        // Removes every attribute of that name; nothing happens when there is none.
        FItems.removeIf([&](const auto& Item) { return Item.first == Name; });
    }
    const QList<std::pair<QString, QString>>& Items() const { return FItems; }

private:
    QList<std::pair<QString, QString>> FItems;
};

enum class TElementAction
{
    Copy, // the element, its (edited) attributes and its content
    Drop, // nothing of the element
};

// Decides about one element: Name is its qualified name, Parents the names of
// the elements it lies in (outermost first); the attributes may be edited.
using TElementEditor = std::function<TElementAction(const QString& Name, const QStringList& Parents, TAttributes& Attributes)>;

QString ParseError(const QXmlStreamReader& Reader)
{
    // The position is where the reader stopped, so it points at the first malformed spot.
    return QStringLiteral("XML error at line %1, column %2: %3")
        .arg(Reader.lineNumber())
        .arg(Reader.columnNumber())
        .arg(Reader.errorString());
}

// Copies Xml token by token, with the names exactly as written (no
// namespace processing), letting Editor change or drop elements. Text,
// comments and processing instructions pass unchanged.
bool RewriteXml(QByteArray& Xml, const TElementEditor& Editor, QString& Error)
{
    QXmlStreamReader Reader(Xml);
    // Without namespace processing the writer gets the names exactly as read and writes the
    // namespace declarations back as ordinary attributes.
    Reader.setNamespaceProcessing(false);
    QByteArray Out;
    Out.reserve(Xml.size() + 1024);
    QXmlStreamWriter Writer(&Out);
    Writer.setAutoFormatting(false);
    QStringList Parents;

    while (!Reader.atEnd())
    {
        switch (Reader.readNext())
        {
        case QXmlStreamReader::StartDocument:
            // The XML declaration's version and standalone flag are carried over; a document
            // without a declaration gets the writer's default one.
            if (Reader.documentVersion().isEmpty())
                Writer.writeStartDocument();
            else if (Reader.isStandaloneDocument())
                Writer.writeStartDocument(Reader.documentVersion().toString(), true);
            else
                Writer.writeStartDocument(Reader.documentVersion().toString());
            break;
        case QXmlStreamReader::EndDocument:
            Writer.writeEndDocument();
            break;
        case QXmlStreamReader::DTD:
            Writer.writeDTD(Reader.text().toString());
            break;
        case QXmlStreamReader::StartElement:
        {
            const QString Name = Reader.qualifiedName().toString();
            TAttributes Attributes(Reader.attributes());
            // Parents holds only copied elements, outermost first, so the editor sees each
            // element's place in the output.
            if (Editor(Name, Parents, Attributes) == TElementAction::Drop)
            {
                // skipCurrentElement reads up to the matching end element, so that end never
                // reaches the EndElement case and Parents stays balanced.
                Reader.skipCurrentElement();
                break;
            }
            Writer.writeStartElement(Name);
            for (const auto& [AttributeName, Value] : Attributes.Items())
                Writer.writeAttribute(AttributeName, Value);
            Parents.append(Name);
            break;
        }
        case QXmlStreamReader::EndElement:
            Writer.writeEndElement();
            if (!Parents.isEmpty())
                Parents.removeLast();
            break;
        case QXmlStreamReader::Characters:
            // CDATA sections stay CDATA, so their text is not escaped differently.
            if (Reader.isCDATA())
                Writer.writeCDATA(Reader.text().toString());
            else
                Writer.writeCharacters(Reader.text().toString());
            break;
        case QXmlStreamReader::Comment:
            Writer.writeComment(Reader.text().toString());
            break;
        case QXmlStreamReader::ProcessingInstruction:
            Writer.writeProcessingInstruction(Reader.processingInstructionTarget().toString(),
                                              Reader.processingInstructionData().toString());
            break;
        case QXmlStreamReader::EntityReference:
            // Entity references are written back by name, not expanded.
            Writer.writeEntityReference(Reader.name().toString());
            break;
        default:
            break;
        }
    }
    // On a parse error the partly written output is thrown away and Xml keeps its old content.
    if (Reader.hasError())
    {
        Error = ParseError(Reader);
        return false;
    }
    Xml = std::move(Out);
    return true;
}

QString Points(int Value)
{
    // For example, 595 gives "595pt".
    return QString::number(Value) + QStringLiteral("pt");
}

// Page size and orientation, every margin 0.
void SetPageGeometry(TAttributes& Attributes, int WidthPoints, int HeightPoints)
{
    Attributes.Set(QStringLiteral("fo:page-width"), Points(WidthPoints));
    Attributes.Set(QStringLiteral("fo:page-height"), Points(HeightPoints));
    // Equal sides count as portrait; 400 x 300 points gives landscape.
    Attributes.Set(QStringLiteral("style:print-orientation"),
                   WidthPoints > HeightPoints ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    // The shorthand margin goes, so only the four explicit zero margins below set the margins.
    Attributes.Remove(QStringLiteral("fo:margin"));
    for (const char* Side : {"fo:margin-top", "fo:margin-bottom", "fo:margin-left", "fo:margin-right"})
        Attributes.Set(QString::fromLatin1(Side), QStringLiteral("0pt"));
}

// What the settings and the body of a spreadsheet say about its sheets.
struct TSheetFacts
{
    QStringList Sheets;                  // sheet names in document order
    QString ActiveSheet;                 // from the view settings; may be empty
    std::optional<bool> ViewShowGrid;    // the view's grid setting
    QList<std::pair<QString, bool>> SheetShowGrid; // grid settings per sheet name

    // The sheet that is printed: the active one when it exists, else the first.
    QString PrintedSheet() const
    {
        // With sheets "A" and "B" and active "C", "A" is printed; with no sheets the result is
        // empty.
        if (Sheets.contains(ActiveSheet))
            return ActiveSheet;
        return Sheets.isEmpty() ? QString() : Sheets.first();
    }
    bool ShowGrid() const
    {
        // The printed sheet's own setting comes first, then the view-wide one, then true.
        const QString Sheet = PrintedSheet();
        for (const auto& [Name, Show] : SheetShowGrid)
            if (Name == Sheet)
                return Show;
        return ViewShowGrid.value_or(true);
    }
};

bool ScanSheetFacts(const QByteArray& Xml, TSheetFacts& Facts, QString& Error)
{
    QXmlStreamReader Reader(Xml);
    Reader.setNamespaceProcessing(false);
    QStringList Parents;
    // config:name of each enclosing settings map entry (empty when unnamed).
    QStringList EntryNames;
    while (!Reader.atEnd())
    {
        const QXmlStreamReader::TokenType Token = Reader.readNext();
        if (Token == QXmlStreamReader::EndElement)
        {
            // A config:config-item never gets here: its end element is consumed by readElementText
            // and it is never pushed onto Parents.
            if (Parents.last() == QLatin1String("config:config-item-map-entry"))
                EntryNames.removeLast();
            Parents.removeLast();
            continue;
        }
        if (Token != QXmlStreamReader::StartElement)
            continue;
        const QString Name = Reader.qualifiedName().toString();
        const QXmlStreamAttributes Attributes = Reader.attributes();
        if (Name == QLatin1String("config:config-item"))
        {
            const QString Item = Attributes.value(QLatin1String("config:name")).toString();
            const QString Text = Reader.readElementText(); // consumes the end element
            // Only the first ActiveTable found counts.
            if (Item == QLatin1String("ActiveTable") && Facts.ActiveSheet.isEmpty())
                Facts.ActiveSheet = Text;
            else if (Item == QLatin1String("ShowGrid"))
            {
                // Any text but "false" counts as shown, so "true" or an empty item both show the
                // grid.
                const bool Show = Text.trimmed() != QLatin1String("false");
                // The owner is the innermost map entry; an item outside any named entry is
                // view-wide, and only the first such item is kept.
                const QString Owner = EntryNames.isEmpty() ? QString() : EntryNames.last();
                if (Owner.isEmpty())
                {
                    if (!Facts.ViewShowGrid)
                        Facts.ViewShowGrid = Show;
                }
                else
                    Facts.SheetShowGrid.append({Owner, Show});
            }
            continue;
        }
        if (Name == QLatin1String("config:config-item-map-entry"))
            EntryNames.append(Attributes.value(QLatin1String("config:name")).toString());
        else if (Name == QLatin1String("table:table") && !Parents.isEmpty()
                 && Parents.last() == QLatin1String("office:spreadsheet"))
            Facts.Sheets.append(Attributes.value(QLatin1String("table:name")).toString());
        Parents.append(Name);
    }
    if (Reader.hasError())
    {
        Error = ParseError(Reader);
        return false;
    }
    return true;
}

// The print attribute's tokens with "grid" added or removed.
QString WithGrid(const QString& Print, bool Grid)
{
    // "grid headers grid" with Grid false gives "headers"; "headers" with Grid true gives "grid
    // headers".
    QStringList Tokens = Print.split(u' ', Qt::SkipEmptyParts);
    Tokens.removeAll(QStringLiteral("grid"));
    if (Grid)
        Tokens.prepend(QStringLiteral("grid"));
    return Tokens.join(u' ');
}

} // namespace

bool TOfficePageSetup::SetUpTextPages(QByteArray& Xml, int WidthPoints, int HeightPoints, QString& Error)
{
    // Zero or negative sizes become 1 point.
    WidthPoints = std::max(1, WidthPoints);
    HeightPoints = std::max(1, HeightPoints);
    return RewriteXml(
        Xml,
        [&](const QString& Name, const QStringList&, TAttributes& Attributes) {
            // Every page layout gets the same geometry, whichever master page uses it.
            if (Name == KPageLayoutProperties)
                SetPageGeometry(Attributes, WidthPoints, HeightPoints);
            else if (Name == QLatin1String("style:text-properties")
                     && Attributes.Value(QStringLiteral("fo:color")).compare(QLatin1String("#000000"), Qt::CaseInsensitive) == 0)
                Attributes.Set(QStringLiteral("fo:color"), QStringLiteral("#ff0000"));
            return TElementAction::Copy;
        },
        Error);
}

bool TOfficePageSetup::SetUpSheetPage(QByteArray& Xml, QString& Error)
{
    TSheetFacts Facts;
    // The scan reads the unchanged XML first, because the rewrite needs the printed sheet and the
    // grid setting before it reaches the first style.
    if (!ScanSheetFacts(Xml, Facts, Error))
        return false;
    const QString Printed = Facts.PrintedSheet();
    const bool Grid = Facts.ShowGrid();

    return RewriteXml(
        Xml,
        [&](const QString& Name, const QStringList& Parents, TAttributes& Attributes) {
            const QString Parent = Parents.isEmpty() ? QString() : Parents.last();
            if (Name == KPageLayoutProperties)
            {
                // Both sides are SheetPagePoints, so the sheet page is square.
                SetPageGeometry(Attributes, SheetPagePoints, SheetPagePoints);
                // The other scaling attributes are removed, so fitting onto one page
                // (scale-to-pages 1) is the only scaling rule left.
                Attributes.Remove(QStringLiteral("style:scale-to"));
                Attributes.Remove(QStringLiteral("style:scale-to-X"));
                Attributes.Remove(QStringLiteral("style:scale-to-Y"));
                Attributes.Remove(QStringLiteral("loext:scale-to-X"));
                Attributes.Remove(QStringLiteral("loext:scale-to-Y"));
                Attributes.Set(QStringLiteral("style:scale-to-pages"), QStringLiteral("1"));
                // The grid is printed exactly when the printed sheet shows it, per
                // TSheetFacts::ShowGrid.
                Attributes.Set(QStringLiteral("style:print"),
                               WithGrid(Attributes.Value(QStringLiteral("style:print")), Grid));
            }
            else if (Name == QLatin1String("style:header-footer-properties")
                     && (Parent == QLatin1String("style:header-style") || Parent == QLatin1String("style:footer-style")))
                return TElementAction::Drop;
            else if (Parent == QLatin1String("style:master-page"))
            {
                // The local name after the last colon; "style:header-left" gives "header-left", so
                // every header and footer variant of a master page is dropped.
                const QString Local = Name.section(u':', -1);
                if (Local.startsWith(QLatin1String("header")) || Local.startsWith(QLatin1String("footer")))
                    return TElementAction::Drop;
            }
            else if (Name == QLatin1String("table:table") && Parent == QLatin1String("office:spreadsheet"))
            {
                // Every sheet carrying the printed name stays printable; with no print ranges its
                // whole used area is printed.
                if (Attributes.Value(QStringLiteral("table:name")) == Printed)
                {
                    Attributes.Remove(QStringLiteral("table:print"));
                    Attributes.Remove(QStringLiteral("table:print-ranges"));
                }
                else
                    Attributes.Set(QStringLiteral("table:print"), QStringLiteral("false"));
            }
            return TElementAction::Copy;
        },
        Error);
}
