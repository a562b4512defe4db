/*
 * Implements TXmlHandler's parsing and child-value helpers. ParseDocument checks the bytes twice:
 * first a streaming pass that only counts nesting through ReadNextWithinDepth, then, only if that
 * pass finished without error, a full document-model parse into a local document that is copied
 * into Doc. A failure at any step therefore leaves Doc as it was. LoadFile adds a bounded read of
 * a regular file in front of ParseDocument. The typed getters all go through FindChildText, and
 * the typed setters all go through SetChildValue.
 */
#include "common/config/xmlhandler.h"

#include "common/files/regularfilereader.h"

#include <QDomDocument>
#include <QDomNodeList>
#include <QXmlStreamReader>

namespace {

// Lets each caller pass a null AError when it does not want the reason.
void SetError(QString* AError, const QString& AText)
{
    if (AError)
        *AError = AText;
}

} // namespace

bool TXmlHandler::ParseDocument(const QByteArray& Content, QDomDocument& Doc, QString* AError)
{
    // A first pass that only counts the depth: it stops at the first element
    // past the bound, before a document of any depth is built.
    QXmlStreamReader Reader(Content);
    // As the document model reads it: prefixes are part of the names.
    Reader.setNamespaceProcessing(false);
    // The count of elements open at the current token; it is 0 before the document element.
    int Depth = 0;
    while (!Reader.atEnd()) {
        if (!ReadNextWithinDepth(Reader, Depth)) {
            SetError(AError, TooDeepText(Reader));
            return false;
        }
    }
    if (Reader.hasError()) {
        SetError(AError, QStringLiteral("%1 (line %2, column %3)")
                             .arg(Reader.errorString())
                             .arg(Reader.lineNumber())
                             .arg(Reader.columnNumber()));
        return false;
    }
    // The parse goes into a local document, so Doc changes only once every check has passed.
    QDomDocument Loaded;
    QString Message;
    int Line = 0;
    int Column = 0;
    // The document model parses the same bytes again. Its own message and position are used when
    // it refuses what the streaming pass accepted.
    if (!Loaded.setContent(Content, &Message, &Line, &Column)) {
        SetError(AError, QStringLiteral("%1 (line %2, column %3)").arg(Message).arg(Line).arg(Column));
        return false;
    }
    if (Loaded.documentElement().isNull()) {
        SetError(AError, QStringLiteral("no document element"));
        return false;
    }
    Doc = Loaded;
    return true;
}

bool TXmlHandler::ReadNextWithinDepth(QXmlStreamReader& AReader, int& ADepth)
{
    const QXmlStreamReader::TokenType Token = AReader.readNext();
    if (Token == QXmlStreamReader::StartElement)
        return ++ADepth <= KMaxDepth;
    if (Token == QXmlStreamReader::EndElement)
        --ADepth;
    return true;
}

QString TXmlHandler::TooDeepText(const QXmlStreamReader& AReader)
{
    return QStringLiteral("elements nested deeper than %1 levels (line %2)").arg(KMaxDepth).arg(AReader.lineNumber());
}

bool TXmlHandler::LoadFile(const QString& FileName, qint64 MaxSize, QDomDocument& Doc, QString* AError)
{
    const TRegularFileReader::TResult File = TRegularFileReader::Read(FileName, MaxSize);
    if (!File.IsRead()) {
        // TRegularFileReader's reason, as given, becomes the error text.
        SetError(AError, File.Reason);
        return false;
    }
    return ParseDocument(File.Content, Doc, AError);
}

bool TXmlHandler::StrToBool(const QString& Text)
{
    // The comparison ignores letter case, so "TRUE" and "True" are true. " true" with a blank, "1"
    // and "" are false.
    return Text.toLower() == QLatin1String("true");
}

QString TXmlHandler::BoolToStr(bool Value)
{
    return Value ? QStringLiteral("true") : QStringLiteral("false");
}

bool TXmlHandler::FindChildText(const QDomElement& Node, const QString& Name, QString& Value)
{
    if (Node.isNull())
        return false;
    const QDomElement Child = Node.firstChildElement(Name);
    if (Child.isNull())
        return false;
    // A value element holds text (and perhaps comments), never elements.
    if (!Child.firstChildElement().isNull())
        return false;
    // The joined text of the child's nodes; leading and trailing blanks are kept.
    Value = Child.text();
    return true;
}

QString TXmlHandler::GetChildText(const QDomElement& Node, const QString& Name)
{
    QString Value;
    // The result is ignored: Value stays empty when the child is missing or holds elements.
    FindChildText(Node, Name, Value);
    return Value;
}

int TXmlHandler::GetChildInt(const QDomElement& Node, const QString& Name)
{
    return GetChildIntDef(Node, Name, 0);
}

int TXmlHandler::GetChildIntDef(const QDomElement& Node, const QString& Name, int Default)
{
    QString Text;
    if (!FindChildText(Node, Name, Text))
        return Default;
    bool Ok = false;
    // Blanks are trimmed first, so " 42 " gives 42. "4x" and "3000000000" fail the conversion and
    // give Default.
    const int Value = Text.trimmed().toInt(&Ok, 10);
    return Ok ? Value : Default;
}

bool TXmlHandler::GetChildBool(const QDomElement& Node, const QString& Name)
{
    return StrToBool(GetChildText(Node, Name));
}

bool TXmlHandler::SetChildValue(QDomElement& Node, const QString& Name, const QString& Value)
{
    if (Node.isNull())
        return false;
    // New nodes are created in Node's own document, so they can be appended to it.
    QDomDocument Doc = Node.ownerDocument();
    QDomElement Child = Node.firstChildElement(Name);
    if (Child.isNull()) {
        Child = Doc.createElement(Name);
        Node.appendChild(Child);
    }
    // Every child goes, elements and comments included, so the child holds only the new value.
    while (Child.hasChildNodes())
        Child.removeChild(Child.firstChild());
    // An empty Value leaves the element with no text node at all, so it is written as an empty
    // element.
    if (!Value.isEmpty())
        Child.appendChild(Doc.createTextNode(Value));
    return true;
}

bool TXmlHandler::SetChildText(QDomElement& Node, const QString& Name, const QString& Value)
{
    return SetChildValue(Node, Name, Value);
}

bool TXmlHandler::SetChildInt(QDomElement& Node, const QString& Name, int Value)
{
    // Decimal with a sign, e.g. -5 gives "-5".
    return SetChildValue(Node, Name, QString::number(Value));
}

bool TXmlHandler::SetChildBool(QDomElement& Node, const QString& Name, bool Value)
{
    return SetChildValue(Node, Name, BoolToStr(Value));
}
