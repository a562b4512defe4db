// Project files for the window's tests: a project of one screen whose
// programs have one picture region each, saved as the program saves it, and
// a project file read afresh.
#pragma once

#include "common/config/apppaths.h"
#include "common/config/systemconfighandler.h"
#include "model/program/programinfo.h"
#include "model/program/programlist.h"
#include "model/project/projectdocument.h"
#include "model/project/projecthandler.h"
#include "model/regionkinds/pictureregioninfo.h"
#include "model/regionkinds/rtfregion.h"
#include "model/regionkinds/rtfregionlist.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regionlist.h"
#include "model/screen/ledfactory.h"
#include "model/screen/ledfactorylist.h"
#include "model/screen/monitorinfo.h"

#include <QFileInfo>
#include <QSize>
#include <QStringList>
#include <functional>

namespace PictureProject {

// The first program of AScreen, made when there is none, without regions
// (those it had are deleted through its list, which announces them).
inline TProgramInfo& EmptyFirstProgram(TLedFactory& AScreen)
{
    TMonitorInfo& Monitor = *AScreen.MonitorInfo();
    if (AScreen.Programs()->Count() == 0)
        AScreen.Programs()->Add(new TProgramInfo(nullptr, Monitor.Width(), Monitor.Height()));
    TProgramInfo& Program = *AScreen.Programs()->GetItem(0);
    while (Program.Regions()->Count() > 0)
        Program.Regions()->Delete(0);
    return Program;
}

// Saves into AFileName a project of one screen named AScreenName of
// APrograms programs, each with one picture region of ARegionSize dots at
// the program's corner (an empty size: the whole program) showing AItems, by
// the names its rows are to hold (relative to the file's folder, which is
// the project folder meanwhile, or full names). The pictures themselves are
// the caller's.
inline void SavePrograms(const QString& AFileName, const QString& AScreenName, int APrograms, QSize ARegionSize,
                         const QStringList& AItems)
{
    const QString Was = GSystemConfigHandler()->GetProjectFolderOverride();
    GSystemConfigHandler()->SetProjectFolderOverride(AppPaths::WithSlash(QFileInfo(AFileName).absolutePath()));
    {
        TLedFactoryList Screens;
        auto* Screen = new TLedFactory();
        Screen->MonitorInfo()->SetName(AScreenName);
        Screens.Add(Screen);
        const int Width = Screen->MonitorInfo()->Width();
        const int Height = Screen->MonitorInfo()->Height();
        TRegionBaseInfo Base;
        Base.SetWidth(ARegionSize.isEmpty() ? Width : ARegionSize.width());
        Base.SetHeight(ARegionSize.isEmpty() ? Height : ARegionSize.height());
        for (int P = 0; P < APrograms; ++P) {
            auto* Program = new TProgramInfo(nullptr, Width, Height);
            Program->SetScreen(Screen->MonitorInfo());
            Screen->Programs()->Add(Program);
            auto* Region = new TPictureRegionInfo(nullptr, &Base, Width, Height);
            Region->SetScreen(Screen->MonitorInfo());
            for (const QString& Item : AItems)
                Region->AddItem(TRtfRegion::TypePicture, Item, false, false);
            Program->Regions()->Add(Region);
        }
        TProjectDocument Writer;
        TProjectHandler(Writer.DataModule()).SaveProject(Screens, AFileName);
    }
    GSystemConfigHandler()->SetProjectFolderOverride(Was);
}

// Saves into AFileName a project of one screen named AScreenName whose one
// program has one picture region of 16 x 16 dots showing AItems, named as
// SavePrograms names them.
inline void Save(const QString& AFileName, const QString& AScreenName, const QStringList& AItems)
{
    SavePrograms(AFileName, AScreenName, 1, QSize(16, 16), AItems);
}

// Hands ARead the screens of the project file AFileName, read by a project
// of its own as a fresh open reads it, the file's folder being the project
// folder meanwhile.
inline void ReadAfresh(const QString& AFileName, const std::function<void(const TLedFactoryList&)>& ARead)
{
    const QString Was = GSystemConfigHandler()->GetProjectFolderOverride();
    GSystemConfigHandler()->SetProjectFolderOverride(AppPaths::WithSlash(QFileInfo(AFileName).absolutePath()));
    {
        TLedFactoryList Screens;
        TProjectDocument Reader;
        TProjectHandler(Reader.DataModule()).OpenProject(Screens, AFileName);
        ARead(Screens);
    }
    GSystemConfigHandler()->SetProjectFolderOverride(Was);
}

// The full file names of the picture items of AScreens in order, the project
// folder being the one set now.
inline QStringList ItemFiles(const TLedFactoryList& AScreens)
{
    QStringList Files;
    for (const TLedFactory* Screen : AScreens)
        for (const TProgramInfo* Program : *Screen->Programs())
            for (const TRegionInfo* Region : *Program->Regions())
                if (const auto* Pictures = dynamic_cast<const TPictureRegionInfo*>(Region))
                    for (int I = 0; I < Pictures->GetItemCount(); ++I)
                        Files << Pictures->Items().Items(I)->GetFullFileName();
    return Files;
}

} // namespace PictureProject
