// Reading and writing the simple child elements that the configuration files
// are made of: an element holds named children, each with a text value.
// Numbers are decimal text, booleans "true" or "false".
#pragma once

#include <QDomElement>
#include <QString>

class QDomDocument;
class QXmlStreamReader;

class TXmlHandler
{
public:
    TXmlHandler() = delete;

    // The deepest nesting of elements (the document element counting as 1)
    // that a configuration file may have; the program's own files nest five
    // deep. A bound keeps every later walk over a read document (its
    // writing back among them) within the stack, and refuses a file nested
    // far deeper at once instead of building it first.
    static constexpr int KMaxDepth = 64;
    // Reads the next token of AReader and keeps ADepth, the count of
    // elements open (0 before the document element): false when that token
    // opens an element deeper than KMaxDepth, which the caller then refuses
    // (reading no further). Every reader of XML from outside that streams
    // it bounds its nesting this way.
    static bool ReadNextWithinDepth(QXmlStreamReader& AReader, int& ADepth);
    // Why a document was refused by ReadNextWithinDepth, for the log:
    // "elements nested deeper than 64 levels (line N)".
    static QString TooDeepText(const QXmlStreamReader& AReader);
    // Reads Content into Doc. False, with Doc unchanged and the reason in
    // AError (when given), when Content is not well-formed XML, has no
    // document element, or nests elements deeper than KMaxDepth (refused at
    // the first element past it, so a file nested hundreds of thousands deep
    // costs no more than one nested KMaxDepth deep).
    static bool ParseDocument(const QByteArray& Content, QDomDocument& Doc, QString* AError = nullptr);
    // ParseDocument on the bytes of FileName; also false (AError saying
    // why) when it is no regular file of at most MaxSize bytes or cannot be
    // read (TRegularFileReader: nothing else under the name is opened).
    static bool LoadFile(const QString& FileName, qint64 MaxSize, QDomDocument& Doc, QString* AError = nullptr);

    // True when the lower-cased Text is "true"; anything else is false.
    static bool StrToBool(const QString& Text);
    // "true" or "false".
    static QString BoolToStr(bool Value);

    // The first child element of Node named Name, when it holds text only
    // (no child elements); false when Node is null, has no such child, or the
    // child holds elements. Value is left unchanged on false.
    static bool FindChildText(const QDomElement& Node, const QString& Name, QString& Value);

    // The text of Node's first child named Name; empty when there is no such
    // child or it holds more than text.
    static QString GetChildText(const QDomElement& Node, const QString& Name);
    // That text as a decimal integer (surrounding blanks allowed); 0 when
    // missing, not a number or outside the 32-bit range.
    static int GetChildInt(const QDomElement& Node, const QString& Name);
    // The same with Default in place of 0.
    static int GetChildIntDef(const QDomElement& Node, const QString& Name, int Default);
    // StrToBool of that text; false when missing.
    static bool GetChildBool(const QDomElement& Node, const QString& Name);

    // Sets the text of Node's first child named Name to Value (replacing
    // whatever it held), appending the child at the end when there is none.
    // The new element belongs to Node's document. False only when Node is null.
    static bool SetChildValue(QDomElement& Node, const QString& Name, const QString& Value);
    static bool SetChildText(QDomElement& Node, const QString& Name, const QString& Value);
    // The integer in decimal.
    static bool SetChildInt(QDomElement& Node, const QString& Name, int Value);
    // "true" or "false".
    static bool SetChildBool(QDomElement& Node, const QString& Name, bool Value);
};
