#include "ui/app/qtmessageboxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>

namespace {

QMessageBox::StandardButton QtButton(int Id)
{
    switch (Id) {
    case idYes: return QMessageBox::Yes;
    case idNo: return QMessageBox::No;
    case idCancel: return QMessageBox::Cancel;
    default: return QMessageBox::Ok;
    }
}

int ShowOnThisThread(const TMessageBoxRequest& Request)
{
    QMessageBox Box(qobject_cast<QWidget*>(Request.Owner));
    switch (Request.Icon) {
    case TMessageBoxIcon::Warning: Box.setIcon(QMessageBox::Warning); break;
    case TMessageBoxIcon::Error: Box.setIcon(QMessageBox::Critical); break;
    case TMessageBoxIcon::Information: Box.setIcon(QMessageBox::Information); break;
    case TMessageBoxIcon::Question: Box.setIcon(QMessageBox::Question); break;
    }
    Box.setWindowTitle(Request.Caption);
    Box.setText(Request.Text);
    const int Count = Request.Buttons == TMessageBoxButtons::Ok ? 1 : Request.Buttons == TMessageBoxButtons::YesNo ? 2 : 3;
    QMessageBox::StandardButtons Buttons;
    for (int I = 0; I < Count; ++I)
        Buttons |= QtButton(Request.ButtonId(I));
    Box.setStandardButtons(Buttons);
    Box.setDefaultButton(QtButton(Request.ButtonId(qBound(0, Request.DefaultButton, Count - 1))));
    Box.exec();
    switch (Box.result()) {
    case QMessageBox::Yes: return idYes;
    case QMessageBox::No: return idNo;
    case QMessageBox::Cancel: return idCancel;
    default: return Request.Buttons == TMessageBoxButtons::Ok ? idOk : idCancel;
    }
}

} // namespace

int TQtMessageBoxes::Show(const TMessageBoxRequest& Request)
{
    QCoreApplication* App = QCoreApplication::instance();
    if (!App || QThread::currentThread() == App->thread()) {
        ++FOpenBoxes;
        const int Result = ShowOnThisThread(Request);
        --FOpenBoxes;
        // Boxes that waited come once the caller has gone on (a window that
        // was opening when this box came is shown first).
        if (App && FOpenBoxes == 0 && !FWaiting.isEmpty())
            QMetaObject::invokeMethod(App, [this] { ShowWaiting(); }, Qt::QueuedConnection);
        return Result;
    }
    // A worker never waits for the user: the box is shown on the
    // user-interface thread later, and the worker gets the default button.
    QMetaObject::invokeMethod(App, [Request] { ShowOnThisThread(Request); }, Qt::QueuedConnection);
    return Request.ButtonId(Request.DefaultButton);
}

void TQtMessageBoxes::ShowWhenFree(const TMessageBoxRequest& Request)
{
    QCoreApplication* App = QCoreApplication::instance();
    if (App && QThread::currentThread() != App->thread()) {
        QMetaObject::invokeMethod(App, [this, Request] { ShowWhenFree(Request); }, Qt::QueuedConnection);
        return;
    }
    FWaiting.append(Request);
    ShowWaiting();
}

void TQtMessageBoxes::ShowWaiting()
{
    // Each box shown here may have others wait behind it; they follow in turn.
    while (FOpenBoxes == 0 && !FWaiting.isEmpty())
        Show(FWaiting.takeFirst());
}
