#include "render/office/xlsxreader.h"

#include "common/config/xmlhandler.h"
#include "common/files/regularfilereader.h"
#include "common/files/ziparchive.h"
#include "common/text/languagehandler.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QVariant>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

using TSubject = EXlsxError::TSubject;

// AWhat says in the log what is wrong; AReason tells the user (see
// EXlsxError::Reason).
EXlsxError Fault(const QString& FileName, const QString& What, const QString& AReason,
                 TSubject ASubject = TSubject::Content)
{
    return EXlsxError(QStringLiteral("The workbook \"%1\" cannot be read: %2.")
                          .arg(QDir::toNativeSeparators(FileName), What),
                      AReason, ASubject);
}

// A text of the language file, its arguments put in for "%s".
QString Told(const char* AKey, const QString& ADefault, const QVariantList& AArgs = {})
{
    return GLanguageHandler()->GetMessageFmt(QLatin1String(AKey), ADefault, AArgs);
}

// The parts a reason names, in the user's words.
QString SheetListText()
{
    return Told("Comm.WorkbookSheetList", QStringLiteral("工作表列表"));
}

QString RelationsText()
{
    return Told("Comm.WorkbookRelations", QStringLiteral("工作簿的关系"));
}

QString SharedStringsText()
{
    return Told("Comm.WorkbookSharedStrings", QStringLiteral("共享字符串"));
}

QString SheetText(const QString& AName)
{
    return Told("Comm.WorkbookSheet", QStringLiteral("工作表“%s”"), {AName});
}

QString DamagedText(const QString& AWhat)
{
    return Told("Comm.WorkbookPartDamaged", QStringLiteral("%s已损坏"), {AWhat});
}

// The file is opened once, only as a regular file within the limit and
// never waiting on what its name opens; the parts are read from it where
// they lie, so that what a workbook holds beside them (pictures, media) is
// never read.
std::shared_ptr<QFile> OpenWorkbook(const QString& FileName)
{
    auto File = std::make_shared<QFile>();
    const TRegularFileReader::TResult Opened = TRegularFileReader::Open(FileName, TXlsxReader::MaxWorkbookSize, *File);
    if (!Opened.IsRead())
        throw Fault(FileName, Opened.Reason, Opened.Reason, TSubject::File);
    return File;
}

std::shared_ptr<TZipArchive> OpenZip(const QString& FileName, QFile& AFile)
{
    auto Zip = std::make_shared<TZipArchive>(AFile, TXlsxReader::MaxDirectorySize);
    if (Zip->IsDirectoryTooLarge())
        throw Fault(FileName,
                    QStringLiteral("its zip directory is larger than %1 bytes").arg(TXlsxReader::MaxDirectorySize),
                    Told("Comm.WorkbookDirectoryTooLarge", QStringLiteral("它的 zip 目录大于 %s 字节"),
                         {QString::number(TXlsxReader::MaxDirectorySize)}),
                    TSubject::File);
    if (!Zip->IsOpen())
        throw Fault(FileName, QStringLiteral("it is not a workbook (zip) file"),
                    Told("Comm.WorkbookNotZip", QStringLiteral("它不是 .xlsx 工作簿（zip 文件）")), TSubject::File);
    return Zip;
}

// One part read token by token within the bounds every part has: the
// nesting of its elements and their count. Past either it throws, naming
// the part as AWhat. The part is handed to the XML reader as a device, which
// it decodes a few kilobytes at a time (given the bytes themselves, it would
// decode them whole, twice their size).
class TPartReader
{
public:
    TPartReader(const QByteArray& ABytes, const QString& AFileName, const QString& AWhat)
        : FBytes(ABytes), FFileName(AFileName), FWhat(AWhat)
    {
        FDevice.setBuffer(&FBytes);
        FDevice.open(QIODevice::ReadOnly);
        Xml.setDevice(&FDevice);
    }
    TPartReader(const TPartReader&) = delete;
    TPartReader& operator=(const TPartReader&) = delete;

    // Reads the next token (Depth and the element count follow it).
    QXmlStreamReader::TokenType Next()
    {
        if (!TXmlHandler::ReadNextWithinDepth(Xml, Depth))
            throw Fault(FFileName, QStringLiteral("%1 in %2").arg(TXmlHandler::TooDeepText(Xml), FWhat),
                        Told("Comm.WorkbookNestedTooDeep", QStringLiteral("%s的元素嵌套超过 %s 层"),
                             {FWhat, QString::number(TXmlHandler::KMaxDepth)}));
        if (Xml.tokenType() == QXmlStreamReader::StartElement && ++FElements > TXlsxReader::MaxPartElements)
            throw Fault(FFileName,
                        QStringLiteral("%1 holds more than %2 elements").arg(FWhat).arg(TXlsxReader::MaxPartElements),
                        Told("Comm.WorkbookTooManyElements", QStringLiteral("%s含有超过 %s 个元素"),
                             {FWhat, QString::number(TXlsxReader::MaxPartElements)}));
        return Xml.tokenType();
    }
    bool AtEnd() const { return Xml.atEnd(); }
    bool IsStart(QStringView AName) const { return Xml.isStartElement() && Xml.name() == AName; }

    // Refuses the part as damaged where the reader found it not well-formed
    // (AEndIsEnough: a part cut short counts as read as far as it goes).
    void CheckWellFormed(bool AEndIsEnough = false) const
    {
        if (Xml.hasError() && !(AEndIsEnough && Xml.error() == QXmlStreamReader::PrematureEndOfDocumentError))
            throw Damaged(Xml.errorString());
    }
    EXlsxError Damaged(const QString& ADetail) const
    {
        return Fault(FFileName, QStringLiteral("%1 is damaged (%2)").arg(FWhat, ADetail), DamagedText(FWhat));
    }

private:
    QByteArray FBytes;
    QBuffer FDevice;

public:
    QXmlStreamReader Xml;
    // Elements open, the part's document element counting as 1.
    int Depth = 0;

private:
    QString FFileName;
    QString FWhat;
    qint64 FElements = 0;
};

// The text of the element the reader stands on, read to its end (which the
// reader then stands on); AChildren: the text of elements inside it counts
// too, else an element inside it makes the part damaged.
QString ReadElementText(TPartReader& Part, bool AChildren)
{
    QString Text;
    const int Inside = Part.Depth;
    while (Part.Depth >= Inside && !Part.AtEnd()) {
        switch (Part.Next()) {
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            Text += Part.Xml.text();
            break;
        case QXmlStreamReader::StartElement:
            if (!AChildren)
                throw Part.Damaged(QStringLiteral("an element inside a value"));
            break;
        default:
            break;
        }
    }
    return Text;
}

// The text of every <t> inside the element the reader stands on, phonetic
// runs left out; the reader ends on the element's end.
QString ReadStringItem(TPartReader& Part)
{
    QString Text;
    const int Inside = Part.Depth;
    // The depth of the phonetic run the reader is in; 0 outside one.
    int Phonetic = 0;
    while (Part.Depth >= Inside && !Part.AtEnd()) {
        Part.Next();
        if (!Part.Xml.isStartElement()) {
            if (Part.Depth < Phonetic)
                Phonetic = 0;
            continue;
        }
        if (Phonetic == 0 && Part.Xml.name() == u"rPh")
            Phonetic = Part.Depth;
        else if (Phonetic == 0 && Part.Xml.name() == u"t")
            Text += ReadElementText(Part, true);
    }
    return Text;
}

// Splits a cell reference ("BC12") into its row and column from 0; false when
// it is not one. A row or column beyond the sheet's limits comes back as the
// first one past the limit, which the caller refuses.
bool ParseReference(QStringView Reference, int& Row, int& Column)
{
    qsizetype I = 0;
    int C = 0;
    while (I < Reference.size() && Reference.at(I).isLetter()) {
        const char16_t Letter = Reference.at(I).toUpper().unicode();
        if (Letter < u'A' || Letter > u'Z')
            return false;
        C = std::min(C * 26 + (Letter - u'A' + 1), TXlsxReader::MaxSheetColumns + 1);
        ++I;
    }
    if (I == 0 || I == Reference.size())
        return false;
    int R = 0;
    for (; I < Reference.size(); ++I) {
        const char16_t Digit = Reference.at(I).unicode();
        if (Digit < u'0' || Digit > u'9')
            return false;
        R = std::min(R * 10 + (Digit - u'0'), TXlsxReader::MaxSheetRows + 1);
    }
    if (R < 1)
        return false;
    Row = R - 1;
    Column = C - 1;
    return true;
}

} // namespace

QList<QStringList> TXlsxReader::TSheet::TopLeft(int ARows, int AColumns) const
{
    ARows = std::clamp(ARows, 0, MaxKeptRows);
    AColumns = std::clamp(AColumns, 0, MaxKeptColumns);
    QList<QStringList> Result;
    Result.reserve(ARows);
    for (int R = 0; R < ARows; ++R) {
        QStringList Line = R < Texts.size() ? Texts.at(R).mid(0, AColumns) : QStringList();
        while (Line.size() < AColumns)
            Line.append(QString());
        Result.append(Line);
    }
    return Result;
}

TXlsxReader::TXlsxReader(const QString& FileName)
    : FFileName(FileName), FFile(OpenWorkbook(FileName)), FZip(OpenZip(FileName, *FFile))
{
    // Sheet names and the relation ids of their parts.
    QStringList Ids;
    {
        TPartReader Part(ReadPart(QStringLiteral("xl/workbook.xml"), SheetListText(), true), FileName,
                         SheetListText());
        while (!Part.AtEnd()) {
            Part.Next();
            if (!Part.IsStart(u"sheet"))
                continue;
            if (FSheetNames.size() >= MaxSheets)
                throw Fault(FileName, QStringLiteral("it names more than %1 worksheets").arg(MaxSheets),
                            Told("Comm.WorkbookTooManySheets", QStringLiteral("它有超过 %s 个工作表"),
                                 {QString::number(MaxSheets)}));
            const QXmlStreamAttributes Attributes = Part.Xml.attributes();
            const QStringView Name = Attributes.value(QStringLiteral("name"));
            if (Name.size() > MaxSheetNameLength)
                throw Fault(FileName,
                            QStringLiteral("a worksheet's name is longer than %1 characters").arg(MaxSheetNameLength),
                            Told("Comm.WorkbookSheetNameTooLong", QStringLiteral("它的工作表名称超过 %s 个字符"),
                                 {QString::number(MaxSheetNameLength)}));
            FSheetNames.append(Name.toString());
            QString Id;
            for (const QXmlStreamAttribute& A : Attributes)
                if (A.name() == u"id")
                    Id = A.value().toString();
            Ids.append(Id);
        }
        Part.CheckWellFormed();
    }
    // Only the targets of the sheets are kept, however many relations there are.
    const QSet<QString> Wanted(Ids.cbegin(), Ids.cend());
    QHash<QString, QString> Targets;
    {
        TPartReader Part(ReadPart(QStringLiteral("xl/_rels/workbook.xml.rels"), RelationsText(), true), FileName,
                         RelationsText());
        while (!Part.AtEnd()) {
            Part.Next();
            if (!Part.IsStart(u"Relationship"))
                continue;
            const QXmlStreamAttributes Attributes = Part.Xml.attributes();
            const QString Id = Attributes.value(QStringLiteral("Id")).toString();
            if (Wanted.contains(Id))
                Targets.insert(Id, Attributes.value(QStringLiteral("Target")).toString());
        }
        Part.CheckWellFormed();
    }
    for (const QString& Id : std::as_const(Ids)) {
        QString Target = Targets.value(Id);
        if (Target.isEmpty())
            throw Fault(FileName, QStringLiteral("a worksheet has no part"), DamagedText(RelationsText()));
        Target = Target.startsWith(QLatin1Char('/')) ? Target.mid(1) : QStringLiteral("xl/") + Target;
        FSheetParts.append(QDir::cleanPath(Target));
    }
    if (FSheetNames.isEmpty())
        throw Fault(FileName, QStringLiteral("it has no worksheet"),
                    Told("Comm.WorkbookNoSheet", QStringLiteral("它没有工作表")));

    TPartReader Part(ReadPart(QStringLiteral("xl/sharedStrings.xml"), SharedStringsText(), false), FileName,
                     SharedStringsText());
    while (!Part.AtEnd()) {
        Part.Next();
        if (!Part.IsStart(u"si"))
            continue;
        if (FSharedStrings.size() >= MaxSharedStrings)
            throw Fault(FileName, QStringLiteral("it has more than %1 shared strings").arg(MaxSharedStrings),
                        Told("Comm.WorkbookTooManyStrings", QStringLiteral("它有超过 %s 个共享字符串"),
                             {QString::number(MaxSharedStrings)}));
        FSharedStrings.append(ReadStringItem(Part));
    }
    Part.CheckWellFormed(true);
}

QByteArray TXlsxReader::ReadPart(const QString& Name, const QString& AWhat, bool Required) const
{
    const std::optional<TZipArchive::TEntry> Entry = FZip->Find(Name);
    if (!Entry) {
        if (Required)
            throw Fault(FFileName, QStringLiteral("the part %1 is missing").arg(Name),
                        Told("Comm.WorkbookPartMissing", QStringLiteral("它缺少%s"), {AWhat}));
        return {};
    }
    QByteArray Bytes;
    switch (FZip->Read(*Entry, MaxPartSize, Bytes)) {
    case TZipArchive::TStatus::Read:
        break;
    case TZipArchive::TStatus::TooLarge:
        throw Fault(FFileName, QStringLiteral("the part %1 is larger than %2 bytes").arg(Name).arg(MaxPartSize),
                    Told("Comm.WorkbookPartTooLarge", QStringLiteral("%s解压后大于 %s 字节"),
                         {AWhat, QString::number(MaxPartSize)}));
    case TZipArchive::TStatus::Damaged:
        throw Fault(FFileName, QStringLiteral("the part %1 is damaged").arg(Name), DamagedText(AWhat));
    }
    return Bytes;
}

TXlsxReader::TSheet TXlsxReader::ReadSheet(int AIndex) const
{
    if (AIndex < 0 || AIndex >= FSheetParts.size())
        throw EArgumentOutOfRange();
    const QString What = SheetText(FSheetNames.at(AIndex));
    const auto OutsideTheSheet = [&] {
        return Fault(FFileName, QStringLiteral("the worksheet %1 has a cell beyond its last row or column")
                                    .arg(FSheetNames.at(AIndex)),
                     Told("Comm.WorkbookCellOutside", QStringLiteral("%s有超出最后一行或最后一列的单元格"), {What}));
    };
    TSheet Sheet;
    // The kept texts by row * MaxKeptColumns + column, both from 0.
    QHash<qint64, QString> Kept;
    TPartReader Part(ReadPart(FSheetParts.at(AIndex), What, true), FFileName, What);
    int Row = -1, Column = -1;
    int Cells = 0;
    while (!Part.AtEnd()) {
        if (Part.Next() != QXmlStreamReader::StartElement)
            continue;
        if (Part.Xml.name() == u"row") {
            bool Ok = false;
            const qint64 R = Part.Xml.attributes().value(QStringLiteral("r")).toLongLong(&Ok);
            Row = Ok && R >= 1 ? int(std::min<qint64>(R, MaxSheetRows + 1) - 1) : Row + 1;
            if (Row >= MaxSheetRows)
                throw OutsideTheSheet();
            Column = -1;
            continue;
        }
        if (Part.Xml.name() != u"c")
            continue;
        if (++Cells > MaxSheetCells)
            throw Fault(FFileName, QStringLiteral("the worksheet %1 has more than %2 cells")
                                       .arg(FSheetNames.at(AIndex))
                                       .arg(MaxSheetCells),
                        Told("Comm.WorkbookTooManyCells", QStringLiteral("%s有超过 %s 个单元格"),
                             {What, QString::number(MaxSheetCells)}));
        const QXmlStreamAttributes Attributes = Part.Xml.attributes();
        int R = 0, C = 0;
        if (ParseReference(Attributes.value(QStringLiteral("r")), R, C)) {
            Row = R;
            Column = C;
        } else {
            Row = std::max(Row, 0);
            ++Column;
        }
        if (Row >= MaxSheetRows || Column >= MaxSheetColumns)
            throw OutsideTheSheet();
        const QStringView Type = Attributes.value(QStringLiteral("t"));
        QString Value;
        bool HasValue = false;
        const int Inside = Part.Depth;
        while (Part.Depth >= Inside && !Part.AtEnd()) {
            Part.Next();
            if (Part.IsStart(u"v")) {
                Value = ReadElementText(Part, false);
                HasValue = true;
            } else if (Part.IsStart(u"is")) {
                Value = ReadStringItem(Part);
                HasValue = true;
            }
        }
        if (!HasValue)
            continue;
        if (Type == u"s") {
            bool Ok = false;
            const int Shared = Value.toInt(&Ok);
            if (!Ok || Shared < 0 || Shared >= FSharedStrings.size())
                throw Fault(FFileName, QStringLiteral("a cell names a missing shared string"),
                            Told("Comm.WorkbookMissingString", QStringLiteral("%s的单元格引用了不存在的共享字符串"),
                                 {What}));
            Value = FSharedStrings.at(Shared);
        } else if (Type == u"b") {
            Value = Value.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        }
        Sheet.Range.Rows = std::max(Sheet.Range.Rows, Row + 1);
        Sheet.Range.Columns = std::max(Sheet.Range.Columns, Column + 1);
        if (Row < MaxKeptRows && Column < MaxKeptColumns)
            Kept.insert(qint64(Row) * MaxKeptColumns + Column, Value);
    }
    Part.CheckWellFormed();

    const int Rows = std::min(Sheet.Range.Rows, MaxKeptRows);
    const int Columns = std::min(Sheet.Range.Columns, MaxKeptColumns);
    Sheet.Texts.reserve(Rows);
    for (int R = 0; R < Rows; ++R) {
        QStringList Line;
        Line.reserve(Columns);
        for (int C = 0; C < Columns; ++C)
            Line.append(Kept.value(qint64(R) * MaxKeptColumns + C));
        Sheet.Texts.append(Line);
    }
    return Sheet;
}
