/*
 * Shows a TSignOleRichEdit's document in a QTextEdit and keeps the rich document's selection equal
 * to the editor's. Edits go straight into the shared document; the page width sets both the wrap
 * width and the rich document's width. Key and paste handling are narrowed: Ctrl+A only selects
 * when there is text, and a paste takes only plain text.
 */
#include "ui/editors/rtfpageedit.h"

#include "render/signolerichedit.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

// FRich is built in the initializer list, so its document exists before the body hands it to the
// editor.
TRtfPageEdit::TRtfPageEdit(QWidget* AParent) : QTextEdit(AParent), FRich(std::make_unique<TSignOleRichEdit>())
{
    // The document starts empty, in its start-up format.
    FRich->Clear();
    setDocument(FRich->Document());
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Both signals are needed: a caret that moves with nothing selected changes the position but
    // not the selection.
    connect(this, &QTextEdit::cursorPositionChanged, this, &TRtfPageEdit::SyncSelection);
    connect(this, &QTextEdit::selectionChanged, this, &TRtfPageEdit::SyncSelection);
}

TRtfPageEdit::~TRtfPageEdit()
{
    // The document belongs to FRich: the editor lets go of it first, telling
    // nobody (the dialog around it is half destroyed).
    blockSignals(true);
    // QTextEdit's base part is torn down after FRich has already been destroyed, so it is given a
    // document of its own, parented to the editor, instead of keeping a pointer to FRich's.
    setDocument(new QTextDocument(this));
}

void TRtfPageEdit::SetPageWidth(int AWidth)
{
    // Widths below one pixel and repeats of the current width are ignored, which also keeps the
    // wrap mode from being reset with no change.
    if (AWidth < 1 || AWidth == FPageWidth)
        return;
    FPageWidth = AWidth;
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setLineWrapColumnOrWidth(AWidth);
    // The rich document keeps its height and gets the new width, so it lays out at the same width
    // as the editor wraps.
    FRich->SetSize(AWidth, FRich->Height());
}

void TRtfPageEdit::SyncSelection()
{
    const QTextCursor Cursor = textCursor();
    // The selection is passed as start and length: from 3 to 7 gives Select(3, 4); with no
    // selection the length is 0 at the caret.
    FRich->Select(Cursor.selectionStart(), Cursor.selectionEnd() - Cursor.selectionStart());
    Q_EMIT SelectionMoved();
}

void TRtfPageEdit::keyPressEvent(QKeyEvent* AEvent)
{
    if (AEvent->key() == Qt::Key_A && (AEvent->modifiers() & Qt::ControlModifier)) {
        // The key is consumed even on an empty document, so the base class never sees it.
        if (!document()->isEmpty())
            selectAll();
        AEvent->accept();
        return;
    }
    QTextEdit::keyPressEvent(AEvent);
}

void TRtfPageEdit::insertFromMimeData(const QMimeData* ASource)
{
    // Only the text part of the dropped or pasted data is used, inserted in the caret's format;
    // data without text inserts nothing.
    if (ASource->hasText())
        textCursor().insertText(ASource->text());
}
