// The compact read of a language file gives every element the same names,
// attributes and texts as Qt's document object model of the same file.
#include "common/text/languagedocument.h"

#include "support/deepnesting.h"

#include <QDomDocument>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The text of a node that holds only text, as the look-ups define it.
QString DomTextOnly(const QDomNode& ANode)
{
    // A text or CDATA node is its own text.
    if (ANode.isText() || ANode.isCDATASection())
        return ANode.nodeValue();
    // An element counts as text only when all of its children are text or CDATA. Any element,
    // comment or processing instruction among them makes the result empty: "p<!--note-->q" gives
    // "", and an element without children gives "".
    QString Text;
    for (QDomNode Child = ANode.firstChild(); !Child.isNull(); Child = Child.nextSibling()) {
        if (!Child.isText() && !Child.isCDATASection())
            return QString();
        Text += Child.nodeValue();
    }
    return Text;
}

// Gives one entry per element, text or CDATA child, in document order, each read with DomTextOnly.
// Comments and processing instructions add no entry.
QStringList DomChildTexts(const QDomElement& AElement)
{
    QStringList Texts;
    for (QDomNode Child = AElement.firstChild(); !Child.isNull(); Child = Child.nextSibling())
        if (Child.isElement() || Child.isText() || Child.isCDATASection())
            Texts.append(DomTextOnly(Child));
    return Texts;
}

// Walks both trees side by side and compares every element.
void ExpectSameElements(const QDomElement& AExpected, const TLanguageNode& AActual, const QString& APath)
{
    // The trace carries the slash-joined tag path, so a failure deep in the tree names the element
    // it came from.
    SCOPED_TRACE(APath.toStdString());
    // An ASSERT inside a void helper returns only from this call: a null node ends this branch
    // while the caller's walk goes on.
    ASSERT_FALSE(AActual.isNull());
    EXPECT_EQ(AActual.TagName(), AExpected.tagName());
    EXPECT_EQ(AActual.TextOnly(), DomTextOnly(AExpected));
    EXPECT_EQ(AActual.Text(), AExpected.text());
    EXPECT_EQ(AActual.ChildTexts(), DomChildTexts(AExpected));
    const QDomNamedNodeMap Attributes = AExpected.attributes();
    for (int I = 0; I < Attributes.count(); ++I)
        EXPECT_EQ(AActual.Attribute(Attributes.item(I).nodeName()), Attributes.item(I).nodeValue());
    // An attribute the element lacks must read as an empty string.
    EXPECT_EQ(AActual.Attribute(QStringLiteral("absent")), QString());
    const QList<TLanguageNode> Children = AActual.ChildElements();
    int Index = 0;
    for (QDomElement Child = AExpected.firstChildElement(); !Child.isNull(); Child = Child.nextSiblingElement()) {
        // The actual node needs at least as many child elements as the expected one. The check
        // after the loop rules out extra ones.
        ASSERT_LT(Index, Children.size());
        // FirstChildElement by name must reach the same first sibling of that name. Both sides are
        // compared through attribute "n", which is empty on both sides where it is absent.
        EXPECT_EQ(AActual.FirstChildElement(Child.tagName()).Attribute(QStringLiteral("n")),
                  AExpected.firstChildElement(Child.tagName()).attribute(QStringLiteral("n")));
        ExpectSameElements(Child, Children[Index], APath + QLatin1Char('/') + Child.tagName());
        ++Index;
    }
    EXPECT_EQ(Index, Children.size());
}

} // namespace

TEST(LanguageDocument, EveryElementReadsAsTheDocumentModelReadsIt)
{
    // The cases cover blanks-only text, CDATA, comments and processing instructions inside text,
    // predefined and numeric references, an internal entity, mixed content, repeated names,
    // prefixed and dotted tag names, and non-ASCII text.
    const char* const Documents[] = {
        "<R><a>text</a><b/><c></c></R>",
        "<R> <a> </a>\n  <b>  padded  </b>\n</R>",
        "<R><a>x <![CDATA[y <z>]]> w</a><b><![CDATA[ ]]></b></R>",
        "<R><a>p<!--note-->q</a><b>t<?pi data?>u</b><c><!--only--></c></R>",
        "<R><a>&amp;&#65;&lt;&gt;&quot;&apos;</a></R>",
        "<!DOCTYPE R [<!ENTITY who \"world\">]><R><a>hello &who;!</a></R>",
        "<R><a n=\"1\" V=\"0\" E='x &amp; y'>one<i n=\"2\">two</i>three</a></R>",
        "<R><s><a n=\"1\">first</a><a n=\"2\">second</a><b><a n=\"3\">deep</a></b></s></R>",
        "<R><a:b n=\"1\">prefixed</a:b><c.d n=\"2\">dotted</c.d></R>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><R><a>中文 text</a></R>",
    };
    for (const char* Text : Documents) {
        SCOPED_TRACE(Text);
        QDomDocument Expected;
        // Qt's parser must accept each document, or the comparison would have nothing to stand on.
        ASSERT_TRUE(Expected.setContent(QByteArray(Text)));
        QString Error;
        const std::shared_ptr<const TLanguageDocument> Actual = TLanguageDocument::Read(QByteArray(Text), Error);
        ASSERT_TRUE(Actual) << Error.toStdString();
        ExpectSameElements(Expected.documentElement(), Actual->DocumentElement(), QStringLiteral("R"));
    }
}

TEST(LanguageDocument, FindFollowsTheFirstChildOfEachNameAlongADottedKey)
{
    QString Error;
    // Two "S" sections: the second one's D is never reached, and the two A elements under the
    // first S lead to different children.
    const auto Document = TLanguageDocument::Read(
        "<R><S><A n=\"1\"><B n=\"2\"/></A><A n=\"3\"><C n=\"4\"/></A></S><S><D n=\"5\"/></S></R>", Error);
    ASSERT_TRUE(Document);
    const struct
    {
        const char* Section;
        const char* Key;
        const char* Found; // attribute n of the element found, "" for none
    } Cases[] = {
        {"S", "A", "1"}, {"S", "A.B", "2"}, {"S", "A.C", ""}, {"S", "D", ""},  {"S", "", ""},
        {"", "A", ""},   {"S", "A.", "1"},  {"S", ".A", ""},  {"S", "A..B", ""}, {"X", "A", ""},
    };
    // Find takes the first child named by the section, then the first child of each key part in
    // turn. "A.C" finds nothing because the first A has no C, even though the second A does. A
    // single trailing dot is ignored, while a leading or doubled dot gives nothing.
    for (const auto& Case : Cases)
        EXPECT_EQ(Document->Find(QString::fromLatin1(Case.Section), QString::fromLatin1(Case.Key))
                      .Attribute(QStringLiteral("n")),
                  QString::fromLatin1(Case.Found))
            << Case.Section << " / " << Case.Key;
    // An empty key finds nothing, not the section element itself.
    EXPECT_TRUE(Document->Find(QStringLiteral("S"), QString()).isNull());
}

TEST(LanguageDocument, ADocumentThatIsNotWellFormedGivesNothingAndSaysWhere)
{
    // The inputs are empty, have an unclosed element, have two root elements, use an undeclared
    // entity, or have no element at all. Each gives a null result and an error that names a line.
    for (const char* Text : {"", "<R><a>open</R>", "<R/><S/>", "<R>&undeclared;</R>", "text only"}) {
        SCOPED_TRACE(Text);
        QString Error;
        EXPECT_FALSE(TLanguageDocument::Read(QByteArray(Text), Error));
        EXPECT_TRUE(Error.contains(QStringLiteral("line"))) << Error.toStdString();
    }
}

// A file nested far deeper than any language file is read and its text
// gathered without running out of stack (here a thread's small one).
TEST(LanguageDocument, ADeeplyNestedFileGivesItsText)
{
    QString Error;
    const auto Document = TLanguageDocument::Read(DeepNesting::Document("R", 50000), Error);
    ASSERT_TRUE(Document) << Error.toStdString();
    QString Gathered;
    // Only starts out non-empty, so an empty result after the run can only come from TextOnly.
    QString Only = QStringLiteral("unset");
    DeepNesting::RunOnSmallStack([&] {
        Gathered = Document->DocumentElement().Text();
        Only = Document->DocumentElement().TextOnly();
    });
    EXPECT_EQ(Gathered, QStringLiteral("deep"));
    // The nested chain holds elements, so TextOnly gives "", while Text gathers "deep" from the
    // innermost element.
    EXPECT_EQ(Only, QString());
}

// A node keeps its texts after the document it came from is let go.
TEST(LanguageDocument, ANodeOutlivesItsDocument)
{
    TLanguageNode Kept;
    {
        QString Error;
        // The shared_ptr that Read returns is a temporary that is destroyed at the end of this
        // statement, so only Kept still holds on to what Find returned.
        Kept = TLanguageDocument::Read("<R><S><K>kept</K></S></R>", Error)->Find(QStringLiteral("S"), QStringLiteral("K"));
    }
    EXPECT_EQ(Kept.TextOnly(), QStringLiteral("kept"));
    // A default-constructed node is null and gives an empty list of child texts.
    EXPECT_TRUE(TLanguageNode().isNull());
    EXPECT_TRUE(TLanguageNode().ChildTexts().isEmpty());
}
