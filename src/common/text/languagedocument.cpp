/*
 * Parses an XML language file into a flat array of entries linked by index (first child, last
 * child and next sibling), with all attributes in one separate array. Parse fills it in one pass,
 * keeping a stack of open elements. A hash from (parent index, name) to the first child element of
 * that name makes each step of a dotted key a single probe. Read hands the document out as const,
 * owned by a shared pointer. Each node holds that pointer and an entry index, so it keeps the
 * document alive, and its accessors read the arrays directly.
 */
#include "common/text/languagedocument.h"

#include <QHash>
#include <QXmlStreamReader>
#include <algorithm>
#include <unordered_map>

// One element, or one run of character data or a CDATA section.
struct TLanguageDocument::TEntry
{
    QString Name;  // the element's name; empty for character data
    QString Value; // character data: its text; an element: its text when it holds only text
    // These are indices into FEntries, with -1 for none; LastChild lets AddChild append in
    // constant time.
    int FirstChild = -1;
    int LastChild = -1;
    // The next child of the same parent, or -1 for the last child.
    int NextSibling = -1;
    // The element's attributes are FAttributes from FirstAttribute up to, but excluding,
    // FirstAttribute + AttributeCount.
    int FirstAttribute = 0;
    int AttributeCount = 0;
    bool Element = false;
    bool OnlyText = true; // an element with no child but character data
};

struct TLanguageDocument::TAttribute
{
    QString Name;
    QString Value;
};

// Each element's first child element of every name, found by the parent's
// index and the name in one hash probe.
class TLanguageDocument::TChildIndex
{
public:
    // Keeps the first AChild given for AParent and AName.
    void Add(int AParent, const QString& AName, int AChild) { FChildren.try_emplace(TKey{AParent, AName}, AChild); }

    // Gives -1 when AParent has no child element of that name.
    int Find(int AParent, QStringView AName) const
    {
        const auto Found = FChildren.find(TKeyView{AParent, AName});
        return Found == FChildren.end() ? -1 : Found->second;
    }

private:
    struct TKey
    {
        int Parent;
        QString Name;
    };
    // A probe without building a QString for the name.
    struct TKeyView
    {
        int Parent;
        QStringView Name;
    };
    struct THash
    {
        using is_transparent = void;
        // Both overloads hash a view of the name seeded with the parent. A TKey and a TKeyView
        // that are equal must hash alike for the lookup by view to work.
        size_t operator()(const TKey& AKey) const { return qHash(QStringView(AKey.Name), size_t(AKey.Parent)); }
        size_t operator()(const TKeyView& AKey) const { return qHash(AKey.Name, size_t(AKey.Parent)); }
    };
    struct TEqual
    {
        using is_transparent = void;
        // Compares any mix of TKey and TKeyView by parent and by the characters of the name.
        template <typename TLeft, typename TRight>
        bool operator()(const TLeft& ALeft, const TRight& ARight) const
        {
            return ALeft.Parent == ARight.Parent && QStringView(ALeft.Name) == QStringView(ARight.Name);
        }
    };

    // The is_transparent tags on THash and TEqual let find take a TKeyView directly.
    std::unordered_map<TKey, int, THash, TEqual> FChildren;
};

// Document ---------------------------------------------------------------------

TLanguageDocument::TLanguageDocument() : FChildren(std::make_unique<TChildIndex>()) {}

// Defaulted here, where TChildIndex is complete, because the unique_ptr that owns it needs its
// destructor.
TLanguageDocument::~TLanguageDocument() = default;

// The document is owned by a shared_ptr from the start because DocumentElement and Find create
// nodes through shared_from_this. The result is null on failure, with AError set by Parse.
std::shared_ptr<const TLanguageDocument> TLanguageDocument::Read(const QByteArray& AData, QString& AError)
{
    std::shared_ptr<TLanguageDocument> Document(new TLanguageDocument);
    if (!Document->Parse(AData, AError))
        return nullptr;
    return Document;
}

bool TLanguageDocument::Parse(const QByteArray& AData, QString& AError)
{
    // Every element and every run of text starts at a "<" or ends at one:
    // their count is a close bound, and the entries are never moved again.
    FEntries.reserve(size_t(std::count(AData.cbegin(), AData.cend(), '<')) + 1);
    // Without namespace processing, qualifiedName keeps each name as written, prefix included, and
    // lookups compare it as plain text.
    QXmlStreamReader Reader(AData);
    Reader.setNamespaceProcessing(false);
    // Element names repeat ("Caption", "Hint", "Items"): each is kept once.
    QHash<QStringView, QString> Names;
    // Indices of the elements open at this point; the last one is the parent of whatever is read
    // next.
    std::vector<int> Open;
    // Links AEntry as the last child of the innermost open element and returns its index, which is
    // the size before the push. It is only called while an element is open.
    const auto AddChild = [this, &Open](TEntry&& AEntry) {
        const int Index = int(FEntries.size());
        TEntry& Parent = FEntries[size_t(Open.back())];
        if (Parent.LastChild < 0)
            Parent.FirstChild = Index;
        else
            FEntries[size_t(Parent.LastChild)].NextSibling = Index;
        Parent.LastChild = Index;
        FEntries.push_back(std::move(AEntry));
        return Index;
    };
    while (!Reader.atEnd()) {
        switch (Reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            const QStringView Read = Reader.qualifiedName();
            auto Known = Names.constFind(Read);
            if (Known == Names.constEnd()) {
                QString Name = Read.toString();
                // The key views the characters of Name. The stored QString shares those
                // characters, so the view stays valid after the local Name is gone.
                Known = Names.insert(QStringView(Name), Name);
            }
            TEntry Element;
            // Copying the stored name shares its characters, so a repeated element name is held
            // only once.
            Element.Name = *Known;
            Element.Element = true;
            const QXmlStreamAttributes Attributes = Reader.attributes();
            Element.FirstAttribute = int(FAttributes.size());
            Element.AttributeCount = int(Attributes.size());
            for (const QXmlStreamAttribute& Attribute : Attributes)
                FAttributes.push_back(TAttribute{Attribute.qualifiedName().toString(), Attribute.value().toString()});
            // The first element arrives with no element open and lands at index 0, where
            // DocumentElement and Find start.
            int Index = 0;
            if (Open.empty()) {
                FEntries.push_back(std::move(Element));
            } else {
                FEntries[size_t(Open.back())].OnlyText = false;
                Index = AddChild(std::move(Element));
                // Add keeps the first child of each name, so for two <Caption> children ChildNamed
                // finds the first one.
                FChildren->Add(Open.back(), FEntries[size_t(Index)].Name, Index);
            }
            Open.push_back(Index);
            break;
        }
        case QXmlStreamReader::EndElement: {
            TEntry& Element = FEntries[size_t(Open.back())];
            // An element whose children are all text gets their text as its Value. A single run is
            // shared as it is, and several runs, such as text broken by a CDATA section, are
            // joined in order. An element without children keeps an empty Value.
            if (Element.OnlyText && Element.FirstChild >= 0) {
                if (FEntries[size_t(Element.FirstChild)].NextSibling < 0) {
                    Element.Value = FEntries[size_t(Element.FirstChild)].Value; // shared, not copied
                } else {
                    for (int Child = Element.FirstChild; Child >= 0; Child = FEntries[size_t(Child)].NextSibling)
                        Element.Value += FEntries[size_t(Child)].Value;
                }
            }
            Open.pop_back();
            break;
        }
        case QXmlStreamReader::Characters:
            // Text made of white space only (the layout between elements)
            // is left out.
            if (!Open.empty() && !Reader.isWhitespace()) {
                TEntry Text;
                Text.Value = Reader.text().toString();
                AddChild(std::move(Text));
            }
            break;
        // These mark the parent as mixed, so its TextOnly is empty. For example, for
        // <K>a<!--c-->b</K>, TextOnly gives an empty text while Text gives "ab".
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
        case QXmlStreamReader::EntityReference:
            if (!Open.empty())
                FEntries[size_t(Open.back())].OnlyText = false;
            break;
        default:
            break;
        }
    }
    // A reader error discards the whole document: Read returns null, and AError names the
    // position.
    if (Reader.hasError()) {
        AError = QStringLiteral("%1 (line %2, column %3)")
                     .arg(Reader.errorString())
                     .arg(Reader.lineNumber())
                     .arg(Reader.columnNumber());
        return false;
    }
    if (FEntries.empty()) {
        AError = QStringLiteral("no document element");
        return false;
    }
    return true;
}

TLanguageNode TLanguageDocument::DocumentElement() const
{
    // Entry 0 is the document element, which every document returned by Read has.
    return TLanguageNode(shared_from_this(), 0);
}

int TLanguageDocument::ChildNamed(int AParent, QStringView AName) const
{
    return FChildren->Find(AParent, AName);
}

// Looks up ASection as a child of the document element, then each dot-separated part of AKey in
// turn. For example, section "TMainForm" with key "dlgSave.Project.Filter" walks TMainForm,
// dlgSave, Project and Filter. An empty section, an empty key, or an empty part as in "a..b" gives
// a null node.
TLanguageNode TLanguageDocument::Find(const QString& ASection, const QString& AKey) const
{
    if (AKey.isEmpty())
        return TLanguageNode();
    int Node = ASection.isEmpty() ? -1 : ChildNamed(0, ASection);
    QStringView Rest(AKey);
    while (Node >= 0 && !Rest.isEmpty()) {
        const qsizetype Point = Rest.indexOf(QLatin1Char('.'));
        const QStringView Part = Point < 0 ? Rest : Rest.left(Point);
        Rest = Point < 0 ? QStringView() : Rest.mid(Point + 1);
        Node = Part.isEmpty() ? -1 : ChildNamed(Node, Part);
    }
    return Node < 0 ? TLanguageNode() : TLanguageNode(shared_from_this(), Node);
}

void TLanguageDocument::AppendText(int AIndex, QString& AText) const
{
    // Depth first with a stack of the next siblings still to visit, not by
    // recursion: a file may nest deeper than the thread's stack allows.
    std::vector<int> Pending{AIndex};
    while (!Pending.empty()) {
        const int Index = Pending.back();
        Pending.pop_back();
        const TEntry& Entry = FEntries[size_t(Index)];
        // The start entry's own siblings are skipped. A next sibling is pushed before the first
        // child, so the child is taken first and the text comes out in document order.
        if (Index != AIndex && Entry.NextSibling >= 0)
            Pending.push_back(Entry.NextSibling);
        if (!Entry.Element)
            AText += Entry.Value;
        else if (Entry.FirstChild >= 0)
            Pending.push_back(Entry.FirstChild);
    }
}

// Node -------------------------------------------------------------------------

QString TLanguageNode::TagName() const
{
    return FDocument ? FDocument->FEntries[size_t(FIndex)].Name : QString();
}

QString TLanguageNode::Attribute(const QString& AName) const
{
    if (!FDocument)
        return QString();
    const TLanguageDocument::TEntry& Entry = FDocument->FEntries[size_t(FIndex)];
    // The search is linear over this element's range and the first match wins. A missing attribute
    // gives the same empty text as an empty one.
    for (int I = Entry.FirstAttribute; I < Entry.FirstAttribute + Entry.AttributeCount; ++I)
        if (FDocument->FAttributes[size_t(I)].Name == AName)
            return FDocument->FAttributes[size_t(I)].Value;
    return QString();
}

QString TLanguageNode::TextOnly() const
{
    if (!FDocument)
        return QString();
    const TLanguageDocument::TEntry& Entry = FDocument->FEntries[size_t(FIndex)];
    // A text entry gives its text; an element gives its Value only while it holds nothing but
    // text.
    return !Entry.Element || Entry.OnlyText ? Entry.Value : QString();
}

QString TLanguageNode::Text() const
{
    QString Result;
    if (FDocument)
        FDocument->AppendText(FIndex, Result);
    return Result;
}

TLanguageNode TLanguageNode::FirstChildElement(const QString& AName) const
{
    if (!FDocument)
        return TLanguageNode();
    // A name is found with one hash probe. An empty name means the first child element of any
    // name, found by walking the siblings.
    if (!AName.isEmpty()) {
        const int Found = FDocument->ChildNamed(FIndex, AName);
        return Found < 0 ? TLanguageNode() : TLanguageNode(FDocument, Found);
    }
    const auto& Entries = FDocument->FEntries;
    for (int Child = Entries[size_t(FIndex)].FirstChild; Child >= 0; Child = Entries[size_t(Child)].NextSibling)
        if (Entries[size_t(Child)].Element)
            return TLanguageNode(FDocument, Child);
    return TLanguageNode();
}

QList<TLanguageNode> TLanguageNode::ChildElements() const
{
    QList<TLanguageNode> Result;
    if (!FDocument)
        return Result;
    const auto& Entries = FDocument->FEntries;
    for (int Child = Entries[size_t(FIndex)].FirstChild; Child >= 0; Child = Entries[size_t(Child)].NextSibling)
        if (Entries[size_t(Child)].Element)
            Result.append(TLanguageNode(FDocument, Child));
    return Result;
}

QStringList TLanguageNode::ChildTexts() const
{
    QStringList Result;
    if (!FDocument)
        return Result;
    const auto& Entries = FDocument->FEntries;
    // Gives one text per child in order, text runs included. A child element that holds elements
    // or comments gives an empty text.
    for (int Child = Entries[size_t(FIndex)].FirstChild; Child >= 0; Child = Entries[size_t(Child)].NextSibling)
        Result.append(TLanguageNode(FDocument, Child).TextOnly());
    return Result;
}
