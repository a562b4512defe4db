// The card-model table the user-interface tests share: one record maker with
// roomy limits the tests narrow where they need to, and the writing of the
// table into the program folder's configuration (optionally loaded as the
// global table at once).
#pragma once

#include "model/screen/cardmodelinfo.h"

#include <QList>

class TCardModelSetup
{
public:
    // A one-colour model of up to 1024 x 256 dots and 512 KB, with APrograms
    // programs, ARegions regions per program and every region kind allowed,
    // 8 of each.
    static TCardModelInfo Model(const char* AName, int APrograms = 8, int ARegions = 8);
    // Writes AModels as the card model table of the configuration folder.
    static void Write(const QList<TCardModelInfo>& AModels);
    // Writes AModels and makes their table the global one.
    static void Install(const QList<TCardModelInfo>& AModels);
};
