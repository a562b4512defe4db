/*
 * Converts scan settings to and from "ScanSetInfo" elements of the configuration document and
 * compares them as board types. FromElement builds an entry from an element, AppendTo writes a new
 * element, and AssignToElement rewrites only the children an existing element already has. IndexIn
 * locates a holder's board type in a list through IsSameBoardType, trying the remembered place
 * before searching. ModuleFlags turns BitControl and DecodedMode into the 16-bit flags of a scan
 * file.
 */
#include "common/config/scansetinfo.h"

#include "common/config/xmlhandler.h"

#include <QDir>
#include <QDomDocument>

namespace {

const QString KElement = QStringLiteral("ScanSetInfo");
const QString KName = QStringLiteral("Name");
const QString KScanType = QStringLiteral("ScanType");
const QString KRowCount = QStringLiteral("RowCount");
const QString KWindingDigit = QStringLiteral("WindingDigit");
const QString KBitControl = QStringLiteral("BitControl");
const QString KDecodedMode = QStringLiteral("DecodedMode");
const QString KColorCount = QStringLiteral("ColorCount");
const QString KDefaultTemplate = QStringLiteral("DefaultTemplate");

// Removes every child node, nested elements included, so a per-language "Name" becomes plain text.
// An empty Text leaves the element with no children rather than an empty text node.
void SetElementText(QDomElement& Element, const QString& Text)
{
    while (Element.hasChildNodes())
        Element.removeChild(Element.firstChild());
    if (!Text.isEmpty())
        Element.appendChild(Element.ownerDocument().createTextNode(Text));
}

} // namespace

TScanSetInfo TScanSetInfo::Create(const QString& Name)
{
    TScanSetInfo Info;
    Info.Name = Name;
    return Info;
}

TScanSetInfo TScanSetInfo::CreateWithValues(const QString& Name, qint32 ScanType, qint32 RowCount, qint32 WindingDigit,
                                            qint32 BitControl, qint32 DecodedMode, qint32 ColorCount,
                                            bool DefaultTemplate)
{
    TScanSetInfo Info = Create(Name);
    Info.ScanType = ScanType;
    Info.RowCount = RowCount;
    Info.WindingDigit = WindingDigit;
    Info.BitControl = BitControl;
    Info.DecodedMode = DecodedMode;
    Info.ColorCount = ColorCount;
    Info.DefaultTemplate = DefaultTemplate;
    return Info;
}

bool TScanSetInfo::IsSameBoardType(const TScanSetInfo& Other) const
{
    // A scan-file pair and a "configs.xml" entry never match, even when they share a name.
    if (IsScanFile() != Other.IsScanFile())
        return false;
    if (!IsScanFile())
        return Name == Other.Name;
    // cleanPath drops a trailing slash, so folders "ScanSets/A/" and "ScanSets/A" compare equal,
    // and so do names "Foo" and "FOO".
    return Name.compare(Other.Name, Qt::CaseInsensitive) == 0 &&
           QDir::cleanPath(Folder) == QDir::cleanPath(Other.Folder);
}

qint32 TScanSetInfo::IndexIn(const QList<TScanSetInfo>& AList, const TScanSetInfo& ABoardType, qint32 AIndex)
{
    const bool AtIndex = AIndex >= 0 && AIndex < AList.size();
    // A nameless configuration entry has nothing to compare, so only the range check on AIndex
    // decides.
    if (ABoardType.KnownByPlaceOnly())
        return AtIndex ? AIndex : -1;
    // The remembered place is tried first, so among equal entries the holder keeps its own.
    if (AtIndex && AList.at(AIndex).IsSameBoardType(ABoardType))
        return AIndex;
    for (qint32 Index = 0; Index < AList.size(); ++Index)
        if (AList.at(Index).IsSameBoardType(ABoardType))
            return Index;
    // The built-in entries keep their places; their names follow the language.
    if (AtIndex && AIndex < KBuiltInCount && !ABoardType.IsScanFile() && !AList.at(AIndex).IsScanFile())
        return AIndex;
    return -1;
}

quint16 TScanSetInfo::ModuleFlags() const
{
    quint16 Flags = 0;
    // Bits are remapped rather than copied: for DecodedMode 3 and BitControl 0x808, the result is
    // 0x8000 | 0x4000 | 0x800 = 0xC800.
    if (DecodedMode == 1 || DecodedMode == 3)
        Flags |= 0x8000;
    if (BitControl & KBit8)
        Flags |= 0x4000;
    if (BitControl & KBit1000)
        Flags |= 0x1000;
    if (BitControl & KBit800)
        Flags |= 0x800;
    return Flags;
}

TScanSetInfo TScanSetInfo::FromElement(const QDomElement& Element, bool PerLanguageName, const QString& LanguageCode)
{
    QString Name;
    if (PerLanguageName) {
        const QDomElement Names = Element.firstChildElement(KName);
        // An empty language code skips the lookup and falls through to the first name.
        QDomElement Child = LanguageCode.isEmpty() ? QDomElement() : Names.firstChildElement(LanguageCode);
        // A language that the file has no name for shows the first name
        // rather than an empty entry.
        if (Child.isNull() || Child.text().isEmpty())
            Child = Names.firstChildElement();
        // A language child that itself holds elements gives an empty name rather than the
        // concatenated text of its descendants.
        if (!Child.isNull() && Child.firstChildElement().isNull())
            Name = Child.text();
    } else {
        Name = TXmlHandler::GetChildText(Element, KName);
    }
    return CreateWithValues(Name, TXmlHandler::GetChildInt(Element, KScanType),
                            TXmlHandler::GetChildInt(Element, KRowCount),
                            TXmlHandler::GetChildInt(Element, KWindingDigit),
                            TXmlHandler::GetChildInt(Element, KBitControl),
                            TXmlHandler::GetChildInt(Element, KDecodedMode),
                            TXmlHandler::GetChildInt(Element, KColorCount),
                            TXmlHandler::GetChildBool(Element, KDefaultTemplate));
}

QDomElement TScanSetInfo::AppendTo(QDomElement& List, const QList<QPair<QString, QString>>& LanguageNames) const
{
    QDomDocument Doc = List.ownerDocument();
    QDomElement Element = Doc.createElement(KElement);
    // The new element always goes after the list's existing children, so the built-in entries keep
    // the first two places.
    List.appendChild(Element);
    if (LanguageNames.isEmpty()) {
        TXmlHandler::SetChildText(Element, KName, Name);
    } else {
        QDomElement Names = Doc.createElement(KName);
        Element.appendChild(Names);
        for (const auto& [Code, Text] : LanguageNames)
            TXmlHandler::SetChildText(Names, Code, Text);
    }
    TXmlHandler::SetChildInt(Element, KScanType, ScanType);
    TXmlHandler::SetChildInt(Element, KRowCount, RowCount);
    TXmlHandler::SetChildInt(Element, KWindingDigit, WindingDigit);
    TXmlHandler::SetChildInt(Element, KBitControl, BitControl);
    TXmlHandler::SetChildInt(Element, KDecodedMode, DecodedMode);
    TXmlHandler::SetChildInt(Element, KColorCount, ColorCount);
    TXmlHandler::SetChildBool(Element, KDefaultTemplate, DefaultTemplate);
    return Element;
}

void TScanSetInfo::AssignToElement(QDomElement& Element) const
{
    // Unknown tags are skipped and missing fields are not created, so an element lacking, for
    // example, "ColorCount" still lacks it afterwards.
    for (QDomElement Child = Element.firstChildElement(); !Child.isNull(); Child = Child.nextSiblingElement()) {
        const QString Tag = Child.tagName();
        if (Tag == KName)
            SetElementText(Child, Name);
        else if (Tag == KScanType)
            SetElementText(Child, QString::number(ScanType));
        else if (Tag == KRowCount)
            SetElementText(Child, QString::number(RowCount));
        else if (Tag == KWindingDigit)
            SetElementText(Child, QString::number(WindingDigit));
        else if (Tag == KBitControl)
            SetElementText(Child, QString::number(BitControl));
        else if (Tag == KDecodedMode)
            SetElementText(Child, QString::number(DecodedMode));
        else if (Tag == KColorCount)
            SetElementText(Child, QString::number(ColorCount));
        else if (Tag == KDefaultTemplate)
            SetElementText(Child, TXmlHandler::BoolToStr(DefaultTemplate));
    }
}
