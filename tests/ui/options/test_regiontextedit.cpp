// The text frame's editor: Enter inserts nothing, pasted text loses its
// trailing line breaks, the document keeps the editor's selection and an
// LED colour index per character through RTF, and no way in makes the text
// longer than its limit.
#include "ui/options/regiontextedit.h"

#include "framefixture.h"
#include "render/richtext/signolerichedit.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace {

void Key(QWidget& AWidget, int AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier, const QString& AText = {})
{
    QKeyEvent Press(QEvent::KeyPress, AKey, AModifiers, AText);
    QApplication::sendEvent(&AWidget, &Press);
}

TEST(RegionTextEdit, EnterNeverBreaksTheLine)
{
    TRegionTextEdit Edit;
    Key(Edit, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    Key(Edit, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    Key(Edit, Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"));
    Key(Edit, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    EXPECT_EQ(Edit.toPlainText(), QStringLiteral("ab"));
    // Ctrl+A selects everything, and the document follows the selection.
    Key(Edit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Edit.Rich().SelStart(), 0);
    EXPECT_EQ(Edit.Rich().SelLength(), 2);
}

TEST(RegionTextEdit, PasteDropsTrailingLineBreaks)
{
    struct TCase
    {
        const char* Clipboard;
        const char* Expected;
    };
    const TCase Cases[] = {
        {"abc\r\n\r\n", "xabc"},
        {"abc", "xabc"},
        {"\n\n", "x"},
    };
    for (const TCase& Case : Cases) {
        TRegionTextEdit Edit;
        Edit.setPlainText(QStringLiteral("x"));
        Edit.moveCursor(QTextCursor::End);
        QApplication::clipboard()->setText(QString::fromLatin1(Case.Clipboard));
        Edit.mnuEditorPaste->trigger();
        EXPECT_EQ(Edit.toPlainText(), QString::fromLatin1(Case.Expected)) << Case.Clipboard;
    }
    // A text of line breaks only leaves an empty editor empty.
    TRegionTextEdit Empty;
    QApplication::clipboard()->setText(QStringLiteral("\r\n"));
    Empty.mnuEditorPaste->trigger();
    EXPECT_TRUE(Empty.toPlainText().isEmpty());
}

TEST(RegionTextEdit, LedColourIndexSurvivesTheRtfRoundTrip)
{
    TRegionTextEdit Edit;
    Edit.setPlainText(QStringLiteral("abcd"));
    QTextCursor Cursor = Edit.textCursor();
    Cursor.setPosition(1);
    Cursor.setPosition(3, QTextCursor::KeepAnchor);
    Edit.setTextCursor(Cursor);
    Edit.Rich().SetSelLedColorIndex(7);

    TSignOleRichEdit Copy;
    Copy.SetRTF(Edit.Rich().RTF());
    Copy.Select(1, 1);
    EXPECT_EQ(Copy.GetSelLedColorIndex(), 7);
    Copy.Select(3, 1);
    EXPECT_EQ(Copy.GetSelLedColorIndex(), 0);
}

// Every way text gets into the box stops at the limit: a text that would
// make it longer is refused whole with a message that names the limit, and
// one that reaches the limit exactly goes in.
TEST(RegionTextEdit, NoWayInMakesTheTextLongerThanTheLimit)
{
    constexpr int Max = TRegionTextEdit::MaxTextLength;
    enum class TWay { PasteMenu, PasteKey, Drop, Type };
    struct TCase
    {
        const char* Name;
        TWay Way;
        bool MultiLine;
        int Start;    // characters in the box before, the caret at the end
        int Selected; // characters selected before the caret
        int Brought;  // characters the way brings
        bool Accepted;
    };
    const TCase Cases[] = {
        {"paste to the limit", TWay::PasteMenu, false, 1, 0, Max - 1, true},
        {"paste over it", TWay::PasteMenu, false, 1, 0, Max, false},
        {"Ctrl+V over it", TWay::PasteKey, false, 1, 0, Max, false},
        {"Ctrl+V over a selection", TWay::PasteKey, false, 10, 10, Max, true},
        {"drop to the limit", TWay::Drop, false, 1, 0, Max - 1, true},
        {"drop over it", TWay::Drop, false, 1, 0, Max, false},
        {"type to the limit", TWay::Type, false, Max - 1, 0, 1, true},
        {"type over it", TWay::Type, false, Max, 0, 1, false},
        {"type over a selection at it", TWay::Type, false, Max, 1, 1, true},
        {"paste over it in the page editor", TWay::PasteMenu, true, 1, 0, Max, false},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TRecordedBoxes Boxes;
        TRegionTextEdit Edit;
        Edit.SetMultiLine(Case.MultiLine);
        const QString Before(Case.Start, QLatin1Char('a'));
        Edit.setPlainText(Before);
        QTextCursor Cursor = Edit.textCursor();
        Cursor.movePosition(QTextCursor::End);
        Cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, Case.Selected);
        Edit.setTextCursor(Cursor);
        const QString Brought(Case.Brought, QLatin1Char('b'));
        switch (Case.Way) {
        case TWay::PasteMenu:
            QApplication::clipboard()->setText(Brought);
            Edit.mnuEditorPaste->trigger();
            break;
        case TWay::PasteKey:
            QApplication::clipboard()->setText(Brought);
            Key(Edit, Qt::Key_V, Qt::ControlModifier);
            break;
        case TWay::Drop: {
            QMimeData Data;
            Data.setText(Brought);
            // The drop goes where the drag entered.
            const QPoint End = Edit.cursorRect(Cursor).center();
            QDragEnterEvent Enter(End, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(Edit.viewport(), &Enter);
            QDropEvent Drop(End, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(Edit.viewport(), &Drop);
            break;
        }
        case TWay::Type:
            Key(Edit, Qt::Key_B, Qt::NoModifier, Brought);
            break;
        }
        if (Case.Accepted) {
            EXPECT_EQ(Boxes.Count(), 0);
            EXPECT_EQ(Edit.toPlainText().size(), Case.Start - Case.Selected + Case.Brought);
            EXPECT_LE(Edit.Rich().TextLength(), Max);
        } else {
            EXPECT_TRUE(Edit.toPlainText() == Before);
            EXPECT_EQ(Boxes.Count(), 1);
            EXPECT_TRUE(Boxes.LastText().contains(QString::number(Max))) << Boxes.LastText().toStdString();
        }
    }
    QApplication::clipboard()->clear();
}

// The limit counts what the box holds, in the unit of its length (UTF-16
// code units), for every character the box takes: an emoji counts two, a
// joiner, a direction mark or a private-use character one each, and a CR LF
// pair, which becomes one paragraph mark, one. A key that writes nothing is
// never refused.
TEST(RegionTextEdit, EveryCharacterTheBoxTakesCountsAgainstTheLimit)
{
    constexpr int Max = TRegionTextEdit::MaxTextLength;
    struct TCase
    {
        const char* Name;
        bool Paste; // through the clipboard, else typed
        int Key;
        Qt::KeyboardModifiers Modifiers;
        const char16_t* Text;
        int Room; // characters the box may still take
        int Held; // characters the box gains when the text goes in
        bool Accepted;
    };
    const TCase Cases[] = {
        {"emoji with one left", false, 0, Qt::NoModifier, u"\U0001F600", 1, 2, false},
        {"emoji with two left", false, 0, Qt::NoModifier, u"\U0001F600", 2, 2, true},
        {"zero-width joiner at the limit", false, 0, Qt::NoModifier, u"\u200D", 0, 1, false},
        {"direction mark by Ctrl+Shift at the limit", false, 0, Qt::ControlModifier | Qt::ShiftModifier, u"\u200E", 0,
         1, false},
        {"direction mark with one left", false, 0, Qt::NoModifier, u"\u200F", 1, 1, true},
        {"private-use character at the limit", false, 0, Qt::NoModifier, u"\uE000", 0, 1, false},
        {"two characters of one key with one left", false, Qt::Key_A, Qt::NoModifier, u"ab", 1, 2, false},
        {"arrow key at the limit", false, Qt::Key_Left, Qt::NoModifier, u"", 0, 0, true},
        {"Ctrl with a letter at the limit", false, Qt::Key_B, Qt::ControlModifier, u"b", 0, 0, true},
        {"pasted CR LF with three left", true, 0, Qt::NoModifier, u"a\r\nb", 3, 3, true},
        {"pasted CR LF with two left", true, 0, Qt::NoModifier, u"a\r\nb", 2, 3, false},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TRecordedBoxes Boxes;
        TRegionTextEdit Edit;
        Edit.SetMultiLine(Case.Paste);
        const QString Before(Max - Case.Room, QLatin1Char('a'));
        Edit.setPlainText(Before);
        Edit.moveCursor(QTextCursor::End);
        const QString Text = QString::fromUtf16(Case.Text);
        if (Case.Paste) {
            QApplication::clipboard()->setText(Text);
            Edit.mnuEditorPaste->trigger();
        } else {
            Key(Edit, Case.Key ? Case.Key : Qt::Key_unknown, Case.Modifiers, Text);
        }
        if (Case.Accepted) {
            EXPECT_EQ(Boxes.Count(), 0);
            EXPECT_EQ(Edit.Rich().TextLength(), Before.size() + Case.Held);
        } else {
            EXPECT_TRUE(Edit.toPlainText() == Before);
            EXPECT_EQ(Boxes.Count(), 1);
        }
        EXPECT_LE(Edit.Rich().TextLength(), Max);
    }
    QApplication::clipboard()->clear();
}

} // namespace
