#include "ui/options/regiontextedit.h"

#include "common/core/common.h"
#include "common/text/languagehandler.h"
#include "render/richtext/signolerichedit.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

TRegionTextEdit::TRegionTextEdit(QWidget* AParent) : QTextEdit(AParent), FRich(std::make_unique<TSignOleRichEdit>())
{
    // The document starts empty, in its start-up format.
    FRich->Clear();
    setDocument(FRich->Document());
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setLineWrapMode(QTextEdit::NoWrap);
    PopupMenuEditor = new QMenu(this);
    PopupMenuEditor->setObjectName(QStringLiteral("PopupMenuEditor"));
    mnuEditorCopy = PopupMenuEditor->addAction(QStringLiteral("复制"));
    mnuEditorCopy->setObjectName(QStringLiteral("mnuEditorCopy"));
    mnuEditorPaste = PopupMenuEditor->addAction(QStringLiteral("粘贴"));
    mnuEditorPaste->setObjectName(QStringLiteral("mnuEditorPaste"));
    mnuEditorSelectAll = PopupMenuEditor->addAction(QStringLiteral("全选"));
    mnuEditorSelectAll->setObjectName(QStringLiteral("mnuEditorSelectAll"));
    connect(mnuEditorCopy, &QAction::triggered, this, &QTextEdit::copy);
    connect(mnuEditorPaste, &QAction::triggered, this, &TRegionTextEdit::PasteTrimmed);
    connect(mnuEditorSelectAll, &QAction::triggered, this, &QTextEdit::selectAll);
    connect(this, &QTextEdit::cursorPositionChanged, this, &TRegionTextEdit::SyncSelection);
    connect(this, &QTextEdit::selectionChanged, this, &TRegionTextEdit::SyncSelection);
}

TRegionTextEdit::~TRegionTextEdit()
{
    // The document belongs to FRich: the editor lets go of it first, telling
    // nobody (the window around it may be half destroyed).
    blockSignals(true);
    setDocument(new QTextDocument(this));
}

void TRegionTextEdit::SyncSelection()
{
    const QTextCursor Cursor = textCursor();
    FRich->Select(Cursor.selectionStart(), Cursor.selectionEnd() - Cursor.selectionStart());
    if (hasFocus())
        Q_EMIT SelectionMoved();
}

QString TRegionTextEdit::TooLongMessage(qsizetype ALength)
{
    return GLanguageHandler()->GetMessageFmt(QStringLiteral("Comm.TextTooLong"),
                                             QStringLiteral("文字最多%d个字符，加入后将有%d个字符，未加入。"),
                                             {MaxTextLength, ALength});
}

qsizetype TRegionTextEdit::HeldLength(const QString& AText)
{
    // The document makes one paragraph mark of a CR LF pair; every other
    // UTF-16 code unit stays one character (an emoji is two).
    return AText.size() - AText.count(QStringLiteral("\r\n"));
}

bool TRegionTextEdit::KeyWrites(const QKeyEvent& AEvent)
{
    // The rule of Qt's text controls for a key's text.
    const QString Text = AEvent.text();
    if (Text.isEmpty())
        return false;
    const QChar First = Text.at(0);
    // Joiners and direction marks, which some keyboards give with Ctrl+Shift.
    if (First.category() == QChar::Other_Format)
        return true;
    const Qt::KeyboardModifiers Modifiers = AEvent.modifiers();
    if (Modifiers == Qt::ControlModifier || Modifiers == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    return First.isPrint() || First.category() == QChar::Other_PrivateUse ||
           (First.isHighSurrogate() && Text.size() > 1 && Text.at(1).isLowSurrogate()) || First == u'\t';
}

bool TRegionTextEdit::HasRoomFor(qsizetype AAdded)
{
    const QTextCursor Cursor = textCursor();
    // The document's count includes its final paragraph mark.
    const qsizetype Length = qsizetype(document()->characterCount()) - 1 -
                             (Cursor.selectionEnd() - Cursor.selectionStart()) + AAdded;
    if (Length <= MaxTextLength)
        return true;
    ShowWarningBox(this, TooLongMessage(Length), window()->windowTitle());
    return false;
}

void TRegionTextEdit::keyPressEvent(QKeyEvent* AEvent)
{
    const bool Break = AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter;
    if (!FMultiLine && Break) {
        AEvent->accept();
        return;
    }
    if (AEvent->key() == Qt::Key_A && (AEvent->modifiers() & Qt::ControlModifier)) {
        mnuEditorSelectAll->trigger();
        return;
    }
    // A key that writes adds its text, or one paragraph mark.
    const bool Writes = KeyWrites(*AEvent);
    if ((Writes || Break) && !isReadOnly() && !HasRoomFor(Writes ? HeldLength(AEvent->text()) : 1)) {
        AEvent->accept();
        return;
    }
    QTextEdit::keyPressEvent(AEvent);
}

void TRegionTextEdit::inputMethodEvent(QInputMethodEvent* AEvent)
{
    if (!AEvent->commitString().isEmpty() &&
        !HasRoomFor(HeldLength(AEvent->commitString()) - AEvent->replacementLength())) {
        // The composition ends without its text.
        QInputMethodEvent Nothing;
        QTextEdit::inputMethodEvent(&Nothing);
        return;
    }
    QTextEdit::inputMethodEvent(AEvent);
}

void TRegionTextEdit::contextMenuEvent(QContextMenuEvent* AEvent)
{
    mnuEditorCopy->setEnabled(textCursor().hasSelection());
    PopupMenuEditor->popup(AEvent->globalPos());
}

void TRegionTextEdit::insertFromMimeData(const QMimeData* ASource)
{
    // Only text goes in, in the format at the caret; a text that would
    // make the whole too long not at all.
    if (!ASource->hasText())
        return;
    const QString Text = ASource->text();
    if (HasRoomFor(HeldLength(Text)))
        textCursor().insertText(Text);
}

void TRegionTextEdit::SetPageWidth(int AWidth)
{
    if (AWidth < 1 || AWidth == FPageWidth)
        return;
    FPageWidth = AWidth;
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setLineWrapColumnOrWidth(AWidth);
    FRich->SetSize(AWidth, FRich->Height());
}

void TRegionTextEdit::PasteTrimmed()
{
    paste();
    if (FMultiLine)
        return;
    QString Text = toPlainText();
    const qsizetype Before = Text.size();
    while (!Text.isEmpty() && (Text.endsWith(QLatin1Char('\n')) || Text.endsWith(QLatin1Char('\r')) ||
                               Text.endsWith(QChar::ParagraphSeparator) || Text.endsWith(QChar::LineSeparator)))
        Text.chop(1);
    if (Text.size() == Before)
        return;
    // Removing the breaks keeps the formatting of the text before them.
    QTextCursor Cursor(document());
    Cursor.setPosition(int(Text.size()));
    Cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    Cursor.removeSelectedText();
    Cursor.movePosition(QTextCursor::End);
    setTextCursor(Cursor);
}
