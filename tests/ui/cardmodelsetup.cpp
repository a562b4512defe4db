/*
 * Builds card-model records for tests and saves them as the card model table file in the
 * configuration folder. Write only saves the file. Install saves it and then sets a newly made
 * handler as the global one.
 */
#include "ui/cardmodelsetup.h"

#include "common/config/systemconfighandler.h"
#include "model/screen/cardmodelfilewriter.h"
#include "model/screen/cardmodelinfohandler.h"

#include <QDir>
#include <gtest/gtest.h>
#include <memory>

TCardModelInfo TCardModelSetup::Model(const char* AName, int APrograms, int ARegions)
{
    TCardModelInfo Info;
    Info.Name = QString::fromLatin1(AName);
    Info.ColorCount = 1;
    Info.MaxWidth = 1024;
    Info.MaxHeight = 256;
    // The area limit equals the full 1024 x 256 = 262144 dots, so it never narrows a model beyond
    // its width and height.
    Info.MaxArea = 1024 * 256;
    Info.CapacityKB = 512;
    Info.MaxProgramCount = APrograms;
    Info.MaxRegionCount = ARegions;
    Info.CanAddText = true;
    Info.CanAddPicture = true;
    Info.CanAddClock = true;
    Info.CanAddWatch = true;
    Info.MaxTextRegionCount = 8;
    Info.MaxPictureRegionCount = 8;
    Info.MaxClockRegionCount = 8;
    Info.MaxWatchRegionCount = 8;
    Info.MaxTimingRegionCount = 8;
    Info.MaxTemperatureRegionCount = 8;
    Info.MaxFlashTextRegionCount = 8;
    return Info;
}

void TCardModelSetup::Write(const QList<TCardModelInfo>& AModels)
{
    const QString Folder = GSystemConfigHandler()->GetConfigFolder();
    // ASSERT_TRUE returns from Write on failure, skipping the save, but the calling test keeps
    // running.
    ASSERT_TRUE(QDir().mkpath(Folder));
    TCardModelFileWriter::Save(Folder + TCardModelInfoHandler::FileName(), AModels);
}

void TCardModelSetup::Install(const QList<TCardModelInfo>& AModels)
{
    Write(AModels);
    // The handler is made only after the table file is written.
    TCardModelInfoHandler::SetGlobal(std::make_unique<TCardModelInfoHandler>());
}
