/*
 * Tests TDocumentRtfConverter in two ways. RecolourRtf must turn automatic and black text red and
 * leave every other colour alone; its output is read back through TSignOleRichEdit and checked
 * character by character. Office documents go through the converter's asynchronous Start/Finished
 * path: several converters run at once under one event loop, and the results are checked only
 * after all of them have finished. The office test is skipped when LibreOffice is not installed.
 */
#include "render/richtext/documentrtfconverter.h"

#include "render/office/officeconverter.h"
#include "render/richtext/signolerichedit.h"
#include "support/officedocuments.h"
#include "support/officefixtures.h"
#include "support/picturefixtures.h"
#include "support/testfiles.h"

#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The foreground of the character at APosition of ARtf, invalid when it has none.
QColor ColourAt(const QString& ARtf, int APosition)
{
    // The editor parses the RTF. Selecting one character and reading SelAttributes gives that
    // character's format.
    TSignOleRichEdit Edit;
    Edit.SetRTF(ARtf);
    Edit.Select(APosition, 1);
    const QTextCharFormat Format = Edit.SelAttributes();
    // An invalid QColor stands for "no foreground", so a character left uncoloured fails a
    // comparison with black instead of matching it.
    return Format.hasProperty(QTextFormat::ForegroundBrush) ? Format.foreground().color() : QColor();
}

} // namespace

TEST(DocumentRtfConverter, OnlyBlackAndAutomaticTextTurnsRed)
{
    // "a" automatic, "b" black, "c" blue, "d" dark grey.
    const QString Rtf = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}"
                                       "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red40\\green40\\blue40;}"
                                       "\\f0 a\\cf1 b\\cf2 c\\cf3 d\\par}");
    // Positions 0 to 3 below are the characters a, b, c and d, in the order they appear in the
    // RTF.
    const QString Out = TDocumentRtfConverter::RecolourRtf(Rtf, 0);
    const QColor Red(255, 0, 0);
    EXPECT_EQ(ColourAt(Out, 0), Red);
    EXPECT_EQ(ColourAt(Out, 1), Red);
    EXPECT_EQ(ColourAt(Out, 2), QColor(0, 0, 255));
    EXPECT_EQ(ColourAt(Out, 3), QColor(40, 40, 40));
    TSignOleRichEdit Edit;
    Edit.SetRTF(Out);
    // Checks that recolouring neither dropped nor added characters. Only the first four are
    // compared because the paragraph end may add more.
    EXPECT_EQ(Edit.Text().left(4), QStringLiteral("abcd"));
}

TEST(DocumentRtfConverter, EveryBlackRunAmongManyTurnsRed)
{
    // Runs alternating between automatic, black and blue over one to six
    // paragraphs: each recoloured run joins the red run before it.
    for (int Paragraphs = 1; Paragraphs <= 6; ++Paragraphs) {
        SCOPED_TRACE(Paragraphs);
        QString Body;
        QString Expected;
        for (int Paragraph = 0; Paragraph < Paragraphs; ++Paragraph) {
            for (int Run = 0; Run < 12; ++Run) {
                // The paragraph number shifts the cycle, so each paragraph starts on a different
                // colour. For example, paragraph 1, run 0 gives 1 (black) and so 'R'; paragraph 1,
                // run 1 gives 2 (blue) and so 'B'.
                const int Kind = (Paragraph + Run) % 3; // colour table index: 0 automatic, 1 black, 2 blue
                Body += QStringLiteral("\\cf%1 %2").arg(Kind).arg(QChar(u'a' + Run));
                // Expected has one letter per character and a '|' after each paragraph.
                Expected += Kind == 2 ? u'B' : u'R';
            }
            Body += QStringLiteral("\\par ");
            Expected += u'|';
        }
        const QString Rtf = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}"
                                           "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}\\f0 ") +
                            Body + u'}';
        TSignOleRichEdit Edit;
        Edit.SetRTF(TDocumentRtfConverter::RecolourRtf(Rtf, 0));
        QString Colours;
        // Rebuilds the same string from the editor's fragments, with one mark per character of
        // each fragment, so a joined run still lines up with Expected.
        for (QTextBlock Block = Edit.Document()->begin(); Block.isValid(); Block = Block.next()) {
            for (auto It = Block.begin(); !It.atEnd(); ++It) {
                const QColor Colour = It.fragment().charFormat().foreground().color();
                // Any colour other than red or blue becomes '?', so a run left unrecoloured shows
                // up as a mismatch.
                const QChar Mark = Colour == QColor(255, 0, 0) ? u'R' : Colour == QColor(0, 0, 255) ? u'B' : u'?';
                Colours += QString(It.fragment().length(), Mark);
            }
            // The trailing \par leaves a final empty block of length 1. Skipping it keeps the
            // count of '|' equal to the number of paragraphs.
            if (Block.length() > 1)
                Colours += u'|';
        }
        EXPECT_EQ(Colours, Expected);
    }
}

// A document is read as a document of the kind its extension names: random
// bytes named .docx are refused with the converter's reason, not taken as
// plain text (which filled the editor with garbage); real Word documents,
// and WPS ones (the same format), still convert. The conversions run side
// by side.
TEST(DocumentRtfOffice, TakesOnlyADocumentOfTheKindItsNameSays)
{
    if (!TOfficeConverter::IsInstalled())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    QTemporaryDir Folder;
    // The fixtures build a real .docx and .doc; an empty File means the build failed, and Failure
    // gives the reason.
    const OfficeFixtures::TConversion DocxMade = OfficeFixtures::Convert(OfficeDocuments::LetterDocx);
    const OfficeFixtures::TConversion DocMade = OfficeFixtures::Convert(OfficeDocuments::LetterDoc);
    ASSERT_FALSE(DocxMade.File.isEmpty()) << DocxMade.Failure.toStdString();
    ASSERT_FALSE(DocMade.File.isEmpty()) << DocMade.Failure.toStdString();
    const QByteArray Docx = ReadFile(DocxMade.File);
    const QByteArray Doc = ReadFile(DocMade.File);
    ASSERT_FALSE(Docx.isEmpty());
    ASSERT_FALSE(Doc.isEmpty());
    // Sixteen chunks of random bytes make a file that no office format can parse.
    QByteArray Noise;
    for (int I = 0; I < 16; ++I)
        Noise += PictureFixtures::RandomBytes();
    const struct
    {
        const char* Name;
        QByteArray Bytes;
        bool Converts;
    } Cases[] = {
        {"letter.docx", Docx, true},
        {"letter.doc", Doc, true},
        {"letter.wps", Doc, true},
        {"noise.docx", Noise, false},
    };
    // The converters stay owned here until the checks are done, so ErrorText can still be read
    // after the loop has ended.
    std::vector<std::unique_ptr<TDocumentRtfConverter>> Converters;
    std::vector<QString> Outputs;
    // Sized up front so the slot handlers can write by index without growing the vector.
    std::vector<QString> Finished(std::size(Cases));
    int Running = 0;
    QEventLoop Loop;
    for (const auto& Case : Cases) {
        const QString Document = Folder.filePath(QString::fromLatin1(Case.Name));
        WriteFile(Document, Case.Bytes);
        Outputs.push_back(Document + QStringLiteral(".rtf"));
        auto Converter = std::make_unique<TDocumentRtfConverter>();
        QObject::connect(Converter.get(), &TDocumentRtfConverter::Finished, &Loop,
                         [&, Index = Converters.size()](const QString& AOutput) {
                             Finished[Index] = AOutput;
                             // The loop quits once the last of the running converters has
                             // reported.
                             if (--Running == 0)
                                 Loop.quit();
                         });
        Converter->Start(Document, Outputs.back(), 0);
        Converters.push_back(std::move(Converter));
        ++Running;
    }
    // Returns only after every converter has emitted Finished.
    Loop.exec();
    for (size_t Index = 0; Index < std::size(Cases); ++Index) {
        const auto& Case = Cases[Index];
        SCOPED_TRACE(Case.Name);
        const QString Error = Converters[Index]->ErrorText();
        if (Case.Converts) {
            // A successful conversion reports the output path it was given.
            EXPECT_EQ(Finished[Index], Outputs[Index]) << Error.toStdString();
            TSignOleRichEdit Edit;
            Edit.SetRTF(QString::fromLatin1(ReadFile(Outputs[Index])));
            // The letter fixture's text begins with "HI", which proves the editor read real
            // document content.
            EXPECT_TRUE(Edit.Text().startsWith(QStringLiteral("HI"))) << Edit.Text().left(40).toStdString();
        } else {
            // A refused document reports an empty path, writes no output file and gives its reason
            // in ErrorText.
            EXPECT_TRUE(Finished[Index].isEmpty());
            EXPECT_FALSE(QFile::exists(Outputs[Index]));
            EXPECT_TRUE(Error.contains(QStringLiteral("could not be loaded"))) << Error.toStdString();
        }
    }
}
