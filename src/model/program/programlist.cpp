#include "model/program/programlist.h"

TProgramList::TProgramList()
{
    OnItemAdded = [this](TProgramInfo* AProgram) {
        FireNotify(FOnChange, this);
        if (AProgram)
            AProgram->SetOnChange(FOnChange);
    };
    OnBeforeFree = [this](TProgramInfo*) { FireNotify(FOnChange, this); };
}

TProgramList::~TProgramList()
{
    OnItemAdded = nullptr;
    OnBeforeFree = nullptr;
    Clear();
}

void TProgramList::SetVisible(bool AValue)
{
    for (TProgramInfo* Program : *this)
        Program->SetVisible(AValue);
}

void TProgramList::SetOnChange(const TNotifyEvent& AHandler)
{
    FOnChange = AHandler;
    for (TProgramInfo* Program : *this)
        Program->SetOnChange(AHandler);
}
