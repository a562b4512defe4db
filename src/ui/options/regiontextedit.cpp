#include "ui/options/regiontextedit.h"

#include "render/richtext/signolerichedit.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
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

void TRegionTextEdit::keyPressEvent(QKeyEvent* AEvent)
{
    if (!FMultiLine && (AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter)) {
        AEvent->accept();
        return;
    }
    if (AEvent->key() == Qt::Key_A && (AEvent->modifiers() & Qt::ControlModifier)) {
        mnuEditorSelectAll->trigger();
        return;
    }
    QTextEdit::keyPressEvent(AEvent);
}

void TRegionTextEdit::contextMenuEvent(QContextMenuEvent* AEvent)
{
    mnuEditorCopy->setEnabled(textCursor().hasSelection());
    PopupMenuEditor->popup(AEvent->globalPos());
}

void TRegionTextEdit::insertFromMimeData(const QMimeData* ASource)
{
    // Only text goes in, in the format at the caret.
    if (ASource->hasText())
        textCursor().insertText(ASource->text());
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
