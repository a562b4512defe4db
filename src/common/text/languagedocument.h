// A language file (or the help list) as read once: its elements with their
// names, attributes and texts, kept compactly and never changed after the
// read. The texts of a whole language take about a quarter of the memory of
// a document object model of the same file, and reading them about half
// the time. A look-up by section and dotted key costs one hash probe per
// part of the key.
//
// TLanguageNode is a handle on one element; handles share the texts, so a
// handle stays valid for as long as it is kept, whatever is read later.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TLanguageDocument;

class TLanguageNode
{
public:
    // A null node: no element.
    TLanguageNode() = default;

    bool isNull() const { return !FDocument; }
    QString TagName() const;
    // The value of attribute AName, empty when the element has none.
    QString Attribute(const QString& AName) const;
    // The element's text when it holds nothing but text (character data
    // and CDATA sections); the empty text when it holds anything else
    // (an element, a comment, a processing instruction) or nothing.
    QString TextOnly() const;
    // All character data below the element, in document order (as a
    // document object model's text()).
    QString Text() const;
    // The first child element named AName; the first child element of any
    // name when AName is empty.
    TLanguageNode FirstChildElement(const QString& AName = QString()) const;
    QList<TLanguageNode> ChildElements() const;
    // One text per child element (its TextOnly) and per run of character
    // data or CDATA section among the children, in document order.
    QStringList ChildTexts() const;

private:
    friend class TLanguageDocument;
    TLanguageNode(std::shared_ptr<const TLanguageDocument> ADocument, int AIndex)
        : FDocument(std::move(ADocument)), FIndex(AIndex)
    {
    }

    std::shared_ptr<const TLanguageDocument> FDocument;
    int FIndex = -1;
};

class TLanguageDocument : public std::enable_shared_from_this<TLanguageDocument>
{
public:
    // Reads AData (an XML document). Null with AError set ("message (line L,
    // column C)") when it is not well-formed or has no document element.
    static std::shared_ptr<const TLanguageDocument> Read(const QByteArray& AData, QString& AError);

    TLanguageNode DocumentElement() const;
    // The element that the first child named ASection of the document
    // element and then, part by part, the first child named by each part of
    // the dotted AKey lead to; a null node when any of them is missing, an
    // empty part included, or AKey is empty.
    TLanguageNode Find(const QString& ASection, const QString& AKey) const;

    TLanguageDocument(const TLanguageDocument&) = delete;
    TLanguageDocument& operator=(const TLanguageDocument&) = delete;
    ~TLanguageDocument();

private:
    friend class TLanguageNode;
    struct TEntry;
    struct TAttribute;
    class TChildIndex;

    TLanguageDocument();
    bool Parse(const QByteArray& AData, QString& AError);
    // The index of AParent's first child element named AName, -1 for none.
    int ChildNamed(int AParent, QStringView AName) const;
    void AppendText(int AIndex, QString& AText) const;

    std::vector<TEntry> FEntries; // [0] is the document element
    std::vector<TAttribute> FAttributes;
    std::unique_ptr<TChildIndex> FChildren;
};
