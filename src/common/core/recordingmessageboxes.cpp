/*
 * Every method takes the one mutex, so requests can be recorded from one thread and read or
 * cleared from another.
 */
#include "common/core/recordingmessageboxes.h"

int TRecordingMessageBoxes::Show(const TMessageBoxRequest& Request)
{
    QMutexLocker Lock(&FLock);
    FRequests.append(Request);
    // Without a preset answer the reply is the default button's id. For example, YesNo with
    // DefaultButton 1 gives idNo.
    return FAnswer ? *FAnswer : Request.ButtonId(Request.DefaultButton);
}

QList<TMessageBoxRequest> TRecordingMessageBoxes::Requests() const
{
    QMutexLocker Lock(&FLock);
    return FRequests;
}

void TRecordingMessageBoxes::ClearRequests()
{
    QMutexLocker Lock(&FLock);
    FRequests.clear();
}

void TRecordingMessageBoxes::SetAnswer(std::optional<int> ButtonId)
{
    QMutexLocker Lock(&FLock);
    FAnswer = ButtonId;
}
