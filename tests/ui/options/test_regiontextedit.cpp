// The text frame's editor: Enter inserts nothing, pasted text loses its
// trailing line breaks, and the document keeps the editor's selection and an
// LED colour index per character through RTF.
#include "ui/options/regiontextedit.h"

#include "render/richtext/signolerichedit.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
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

} // namespace
