/*
 * Sets fixed query and control bodies; the length sent is whatever Body holds when PrepareBody
 * runs.
 */
#include "card/protocol/controlcardprotocol.h"

void ControlCardProtocol::SetCardInfoQueryBody()
{
    Body = "P,V,D,d,w,b,T,I,i,S,W,H,c,g,";
}

void ControlCardProtocol::SetGprsCardQueryBody()
{
    Body = "P,W,H,B,t,A,D,";
}

void ControlCardProtocol::SetClearBody()
{
    Body = "CLEAR_CONTENT";
}

void ControlCardProtocol::SetSaveBody()
{
    Body = "SAVE_CONTENT";
}

void ControlCardProtocol::PrepareBody()
{
    // A setter must run before PrepareBody, or the length covers an empty or stale body.
    BodyLength = int(Body.size());
}

void ControlCardProtocol::WriteBody(QByteArray& Frame) const
{
    Frame.append(Body);
}
