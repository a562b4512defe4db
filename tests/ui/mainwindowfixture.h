// A main window over a card model table of the tests' own, shown offscreen
// with its (default) screen selected, and the message boxes recorded; what
// the window-level test suites share.
#pragma once

#include "common/text/languagehandler.h"
#include "common/core/messageboxes.h"
#include "common/core/recordingmessageboxes.h"
#include "common/config/systemconfighandler.h"
#include "model/screen/cardmodelinfohandler.h"
#include "model/screen/ledfactorylist.h"
#include "model/project/projectdocument.h"
#include "support/tempappfolder.h"
#include "ui/cardmodelsetup.h"
#include "ui/mainwindow/mainform.h"
#include "ui/mainwindow/projectcontroller.h"
#include "ui/mainwindow/projecttree.h"

#include <QAction>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

class MainWindowFixture : public ::testing::Test
{
protected:
    // Writes AModels as the card model table, then makes and shows the
    // window and selects its first screen.
    void OpenWindow(const QList<TCardModelInfo>& AModels)
    {
        GSystemConfigHandler()->SetProjectFolderOverride(QString());
        MessageBoxes::Install(FBoxes);
        TCardModelSetup::Write(AModels);
        // As at start-up: the texts before the window.
        TLanguageHandler::CreateGlobal();
        FForm = std::make_unique<TMainForm>();
        ASSERT_TRUE(FForm->FormCreate());
        FForm->show();
        ASSERT_TRUE(FForm->CurrentScreen() || FForm->Document().Screens().Count() > 0);
        FForm->ProjectTree()->setCurrentItem(FForm->ProjectTree()->topLevelItem(0));
        ASSERT_TRUE(FForm->CurrentScreen());
    }

    void TearDown() override
    {
        FForm.reset();
        GSystemConfigHandler()->SetProjectFolderOverride(QString());
        TCardModelInfoHandler::SetGlobal(nullptr);
        TLanguageHandler::SetGlobal(nullptr);
        MessageBoxes::Install(nullptr);
    }

    QAction* Action(const char* AName) const { return FForm->Action(QString::fromLatin1(AName)); }

    TTempAppFolder FFolder{true};
    std::shared_ptr<TRecordingMessageBoxes> FBoxes = std::make_shared<TRecordingMessageBoxes>();
    std::unique_ptr<TMainForm> FForm;
};

// The window whose project commands take the file FChosenFile from their
// file dialogs (Export the folder FChosenFolder), every question answered
// Yes.
class ChosenFilesFixture : public MainWindowFixture
{
protected:
    // Opens the window on the card model "M4S" with its dialogs so answered.
    void OpenChoosingWindow()
    {
        OpenWindow({TCardModelSetup::Model("M4S")});
        FBoxes->SetAnswer(idYes);
        FForm->Project().SetFileDialogHook([this](TProjectController::TFileDialogKind AKind, const QString&, const QString&) {
            return AKind == TProjectController::TFileDialogKind::Export ? FChosenFolder : FChosenFile;
        });
    }

    // The texts of the message boxes recorded.
    QStringList BoxTexts() const
    {
        QStringList Texts;
        for (const TMessageBoxRequest& Request : FBoxes->Requests())
            Texts << Request.Text;
        return Texts;
    }

    QString FChosenFile;
    QString FChosenFolder;
};
