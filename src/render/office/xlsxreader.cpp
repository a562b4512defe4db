#include "render/office/xlsxreader.h"

#include "common/files/regularfilereader.h"
#include "common/files/ziparchive.h"
#include "common/text/languagehandler.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

// AReason: what the user is told (EXlsxError::Reason), where anything is.
EXlsxError Fault(const QString& FileName, const QString& What, const QString& AReason = QString())
{
    return EXlsxError(QStringLiteral("The workbook \"%1\" cannot be read: %2.")
                          .arg(QDir::toNativeSeparators(FileName), What),
                      AReason);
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
        throw Fault(FileName, Opened.Reason, Opened.Reason);
    return File;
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

// The text of every <t> inside the element the reader stands on, phonetic
// runs left out; the reader ends on the element's end.
QString ReadStringItem(QXmlStreamReader& Xml)
{
    QString Text;
    int Depth = 1;
    int PhoneticDepth = 0;
    while (Depth > 0 && !Xml.atEnd()) {
        Xml.readNext();
        if (Xml.isStartElement()) {
            ++Depth;
            if (Xml.name() == u"rPh")
                ++PhoneticDepth;
            else if (Xml.name() == u"t" && PhoneticDepth == 0) {
                Text += Xml.readElementText(QXmlStreamReader::IncludeChildElements);
                --Depth;
            }
        } else if (Xml.isEndElement()) {
            --Depth;
            if (Xml.name() == u"rPh")
                --PhoneticDepth;
        }
    }
    return Text;
}

} // namespace

TXlsxReader::TXlsxReader(const QString& FileName) : FFileName(FileName), FFile(OpenWorkbook(FileName))
{
    // Sheet names and the relation ids of their parts.
    QStringList Ids;
    {
        QXmlStreamReader Xml(ReadPart(QStringLiteral("xl/workbook.xml"), true));
        while (!Xml.atEnd()) {
            Xml.readNext();
            if (Xml.isStartElement() && Xml.name() == u"sheet") {
                FSheetNames.append(Xml.attributes().value(QStringLiteral("name")).toString());
                QString Id;
                for (const QXmlStreamAttribute& A : Xml.attributes())
                    if (A.name() == u"id")
                        Id = A.value().toString();
                Ids.append(Id);
            }
        }
        if (Xml.hasError())
            throw Fault(FileName, QStringLiteral("the workbook part is damaged"));
    }
    QHash<QString, QString> Targets;
    {
        QXmlStreamReader Xml(ReadPart(QStringLiteral("xl/_rels/workbook.xml.rels"), true));
        while (!Xml.atEnd()) {
            Xml.readNext();
            if (Xml.isStartElement() && Xml.name() == u"Relationship")
                Targets.insert(Xml.attributes().value(QStringLiteral("Id")).toString(),
                               Xml.attributes().value(QStringLiteral("Target")).toString());
        }
        if (Xml.hasError())
            throw Fault(FileName, QStringLiteral("the workbook relations are damaged"));
    }
    for (const QString& Id : Ids) {
        QString Target = Targets.value(Id);
        if (Target.isEmpty())
            throw Fault(FileName, QStringLiteral("a worksheet has no part"));
        Target = Target.startsWith(QLatin1Char('/')) ? Target.mid(1) : QStringLiteral("xl/") + Target;
        FSheetParts.append(QDir::cleanPath(Target));
    }
    if (FSheetNames.isEmpty())
        throw Fault(FileName, QStringLiteral("it has no worksheet"));

    QXmlStreamReader Xml(ReadPart(QStringLiteral("xl/sharedStrings.xml"), false));
    while (!Xml.atEnd()) {
        Xml.readNext();
        if (Xml.isStartElement() && Xml.name() == u"si")
            FSharedStrings.append(ReadStringItem(Xml));
    }
    if (Xml.hasError() && Xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        throw Fault(FileName, QStringLiteral("the shared strings are damaged"));
}

QByteArray TXlsxReader::ReadPart(const QString& Name, bool Required) const
{
    TZipArchive Zip(*FFile);
    if (!Zip.IsOpen())
        throw Fault(FFileName, QStringLiteral("it is not a workbook (zip) file"),
                    GLanguageHandler()->GetMessage(QStringLiteral("Comm.WorkbookNotZip"),
                                                   QStringLiteral("它不是 .xlsx 工作簿（zip 文件）")));
    const std::optional<TZipArchive::TEntry> Part = Zip.Find(Name);
    if (!Part) {
        if (Required)
            throw Fault(FFileName, QStringLiteral("the part %1 is missing").arg(Name));
        return {};
    }
    QByteArray Bytes;
    switch (Zip.Read(*Part, MaxPartSize, Bytes)) {
    case TZipArchive::TStatus::Read:
        break;
    case TZipArchive::TStatus::TooLarge:
        throw Fault(FFileName, QStringLiteral("the part %1 is too large").arg(Name));
    case TZipArchive::TStatus::Damaged:
        throw Fault(FFileName, QStringLiteral("the part %1 is damaged").arg(Name));
    }
    return Bytes;
}

TXlsxReader::TSheet TXlsxReader::ReadSheet(int Index) const
{
    if (Index < 0 || Index >= FSheetParts.size())
        throw EArgumentOutOfRange();
    TSheet Sheet;
    QXmlStreamReader Xml(ReadPart(FSheetParts.at(Index), true));
    int Row = -1, Column = -1;
    while (!Xml.atEnd()) {
        Xml.readNext();
        if (!Xml.isStartElement())
            continue;
        if (Xml.name() == u"row") {
            bool Ok = false;
            const qint64 R = Xml.attributes().value(QStringLiteral("r")).toLongLong(&Ok);
            Row = Ok && R >= 1 ? int(std::min<qint64>(R, MaxSheetRows + 1) - 1) : Row + 1;
            if (Row >= MaxSheetRows)
                throw OutsideTheSheet(Index);
            Column = -1;
            continue;
        }
        if (Xml.name() != u"c")
            continue;
        const QXmlStreamAttributes Attributes = Xml.attributes();
        int R = 0, C = 0;
        if (ParseReference(Attributes.value(QStringLiteral("r")), R, C)) {
            Row = R;
            Column = C;
        } else {
            Row = std::max(Row, 0);
            ++Column;
        }
        if (Row >= MaxSheetRows || Column >= MaxSheetColumns)
            throw OutsideTheSheet(Index);
        const QString Type = Attributes.value(QStringLiteral("t")).toString();
        QString Value;
        bool HasValue = false;
        int Depth = 1;
        while (Depth > 0 && !Xml.atEnd()) {
            Xml.readNext();
            if (Xml.isStartElement()) {
                if (Xml.name() == u"v") {
                    Value = Xml.readElementText();
                    HasValue = true;
                } else if (Xml.name() == u"is") {
                    Value = ReadStringItem(Xml);
                    HasValue = true;
                } else {
                    ++Depth;
                }
            } else if (Xml.isEndElement()) {
                --Depth;
            }
        }
        if (!HasValue)
            continue;
        if (Type == u"s") {
            bool Ok = false;
            const int Shared = Value.toInt(&Ok);
            if (!Ok || Shared < 0 || Shared >= FSharedStrings.size())
                throw Fault(FFileName, QStringLiteral("a cell names a missing shared string"));
            Value = FSharedStrings.at(Shared);
        } else if (Type == u"b") {
            Value = Value.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        }
        Sheet.Range.Rows = std::max(Sheet.Range.Rows, Row + 1);
        Sheet.Range.Columns = std::max(Sheet.Range.Columns, Column + 1);
        if (Row < MaxKeptRows && Column < MaxKeptColumns)
            Sheet.Texts.insert(qint64(Row) * MaxKeptColumns + Column, Value);
    }
    if (Xml.hasError())
        throw Fault(FFileName, QStringLiteral("the worksheet %1 is damaged").arg(FSheetNames.at(Index)));
    return Sheet;
}

EXlsxError TXlsxReader::OutsideTheSheet(int Index) const
{
    return Fault(FFileName, QStringLiteral("the worksheet %1 has a cell beyond its last row or column")
                                .arg(FSheetNames.at(Index)));
}

TXlsxReader::TUsedRange TXlsxReader::UsedRange(int Index) const
{
    return ReadSheet(Index).Range;
}

QList<QStringList> TXlsxReader::ReadTexts(int Index, int Rows, int Columns) const
{
    const TSheet Sheet = ReadSheet(Index);
    Rows = std::clamp(Rows, 0, MaxKeptRows);
    Columns = std::clamp(Columns, 0, MaxKeptColumns);
    QList<QStringList> Texts;
    for (int R = 0; R < Rows; ++R) {
        QStringList Line;
        for (int C = 0; C < Columns; ++C)
            Line.append(Sheet.Texts.value(qint64(R) * MaxKeptColumns + C));
        Texts.append(Line);
    }
    return Texts;
}
