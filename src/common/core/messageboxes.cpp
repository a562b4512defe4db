/*
 * One process-wide implementation pointer is guarded by a mutex. Current creates a recording
 * implementation when none is installed, so every caller gets a usable object.
 */
#include "common/core/messageboxes.h"

#include "common/core/recordingmessageboxes.h"

#include <QMutex>

namespace {

QMutex GBoxesLock;
std::shared_ptr<IMessageBoxes> GBoxes;

} // namespace

int TMessageBoxRequest::ButtonId(int Index) const
{
    switch (Buttons) {
    case TMessageBoxButtons::Ok:
        return idOk;
    case TMessageBoxButtons::YesNo:
        return Index == 0 ? idYes : idNo;
    case TMessageBoxButtons::YesNoCancel:
        // Any index above 1 maps to Cancel.
        return Index == 0 ? idYes : Index == 1 ? idNo : idCancel;
    }
    // This is reached only with a value outside the enum, and it answers Ok.
    return idOk;
}

void MessageBoxes::Install(std::shared_ptr<IMessageBoxes> Boxes)
{
    QMutexLocker Lock(&GBoxesLock);
    GBoxes = std::move(Boxes);
}

std::shared_ptr<IMessageBoxes> MessageBoxes::Current()
{
    QMutexLocker Lock(&GBoxesLock);
    if (!GBoxes)
        GBoxes = std::make_shared<TRecordingMessageBoxes>();
    // A shared pointer is returned, so a box in progress keeps its implementation alive across a
    // later Install.
    return GBoxes;
}
