// The main window's colony settings and colony-server login when their files
// cannot be written: the user is told and the dialog stays open.
#include "card/cardpeer.h"
#include "common/core/messageboxes.h"
#include "common/core/recordingmessageboxes.h"
#include "common/files/safefilewriter.h"
#include "model/colony/colonyconfigfiles.h"
#include "model/colony/gprscolonysettingsinfo.h"
#include "model/screen/cardmodelinfohandler.h"
#include "model/project/projectdocument.h"
#include "common/text/languagehandler.h"
#include "support/tempappfolder.h"
#include "ui/cardmodelsetup.h"
#include "ui/colony/colonycontroller.h"
#include "ui/colony/dlgcolonysend.h"
#include "ui/colony/dlgcolonyverify.h"
#include "ui/colony/dlggprscolonysetting.h"
#include "ui/mainwindow/mainform.h"

#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The text of a message up to its placeholder, in the language in use.
QString TextBefore(const char* ASection, const char* AKey, const char* ADefault)
{
    const QString Section = QString::fromLatin1(ASection);
    const QString Key = QString::fromLatin1(AKey);
    const QString Text = Section == QLatin1String("Messages")
                             ? GLanguageHandler()->GetMessage(Key, QString::fromUtf8(ADefault))
                             : GLanguageHandler()->GetText(Section, Key, QString::fromUtf8(ADefault));
    return Text.left(Text.indexOf(QStringLiteral("%s")));
}

class ColonyControllerTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        MessageBoxes::Install(FBoxes);
        TCardModelSetup::Write({TCardModelSetup::Model("M4S")});
        FSavedSettings = *GetGprsColonySettings();
        FForm = std::make_unique<TMainForm>();
        ASSERT_TRUE(FForm->FormCreate());
        // Writes into the configuration folder fail while FConfigReadOnly is set.
        TSafeFileWriter::SetFailureHook([this](TSafeFileWriter::TStep AStep, const QString& ATarget) {
            return FConfigReadOnly && AStep == TSafeFileWriter::TStep::Write &&
                   ATarget.startsWith(FFolder.File(QStringLiteral("config/")));
        });
    }

    void TearDown() override
    {
        TSafeFileWriter::SetFailureHook({});
        FForm.reset();
        *GetGprsColonySettings() = FSavedSettings;
        GColonyConfigFiles()->ColonyClient() = {};
        TCardModelInfoHandler::SetGlobal(nullptr);
        TLanguageHandler::SetGlobal(nullptr);
        MessageBoxes::Install(nullptr);
    }

    QByteArray ConfigFile(const char* AName) const
    {
        QFile File(FFolder.File(QStringLiteral("config/") + QString::fromLatin1(AName)));
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
    }

    TTempAppFolder FFolder{true};
    std::shared_ptr<TRecordingMessageBoxes> FBoxes = std::make_shared<TRecordingMessageBoxes>();
    GprsColonySettingsInfo FSavedSettings;
    std::unique_ptr<TMainForm> FForm;
    bool FConfigReadOnly = false;
};

} // namespace

TEST_F(ColonyControllerTest, SettingsThatCannotBeSavedKeepTheDialogOpen)
{
    const QString OldIp = GetGprsColonySettings()->Ip;
    FForm->Colony().SetDialogRunner([&](QDialog& ADialog) {
        auto& Dialog = dynamic_cast<TDlgGprsColonySetting&>(ADialog);
        Dialog.edtGprsServerIp()->setText(QStringLiteral("10.0.0.9"));
        FConfigReadOnly = true;
        Dialog.accept();
        EXPECT_NE(Dialog.result(), QDialog::Accepted);
        EXPECT_EQ(GetGprsColonySettings()->Ip, OldIp);
        EXPECT_EQ(FBoxes->Requests().size(), 1u);
        if (!FBoxes->Requests().isEmpty()) {
            EXPECT_TRUE(FBoxes->Requests()[0].Text.startsWith(
                TextBefore("TDlgGprsColonySetting", "Messages.SaveSettingsFail", "保存GPRS集群配置失败：%s")))
                << FBoxes->Requests()[0].Text.toStdString();
        }
        FConfigReadOnly = false;
        Dialog.accept();
        return Dialog.result();
    });
    FForm->Colony().ActionGprsColonySettingExecute();
    EXPECT_EQ(GetGprsColonySettings()->Ip, QStringLiteral("10.0.0.9"));
    EXPECT_TRUE(ConfigFile("gcsettings.xml").contains("<Ip>10.0.0.9</Ip>"));
}

TEST_F(ColonyControllerTest, ALoginThatCannotBeStoredKeepsTheDialogOpen)
{
    UdpCardPeer Server([](const CardFrames::TRequest& R) -> std::vector<TPeerAnswer> {
        return {{CardFrames::Reply(R.Code + 5000, "R0,")}};
    });
    // Runs the login against the server and waits for its answer.
    const auto Login = [](TDlgColonyVerify& ADialog) {
        QEventLoop Loop;
        QObject::connect(&ADialog, &TCardDialog::WorkerReported, &Loop, &QEventLoop::quit);
        QTimer::singleShot(15000, &Loop, &QEventLoop::quit);
        ADialog.Login();
        if (ADialog.WorkerRunning())
            Loop.exec();
    };
    int CardLists = 0;
    FForm->Colony().SetDialogRunner([&](QDialog& ADialog) {
        if (dynamic_cast<TDlgColonySend*>(&ADialog)) {
            ++CardLists;
            return int(QDialog::Rejected);
        }
        auto& Dialog = dynamic_cast<TDlgColonyVerify&>(ADialog);
        ColonyClientInfo Client;
        Client.Ip = QStringLiteral("127.0.0.1");
        Client.Port = Server.Port();
        Client.TimeoutSeconds = 1;
        Dialog.SetClient(Client);
        Dialog.edtPassword()->setText(QStringLiteral("pw-274"));

        FConfigReadOnly = true;
        Login(Dialog);
        EXPECT_NE(Dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(Dialog.btnOK()->isEnabled());
        EXPECT_NE(GColonyConfigFiles()->ColonyClient().Port, Server.Port());
        EXPECT_EQ(FBoxes->Requests().size(), 1u);
        if (!FBoxes->Requests().isEmpty()) {
            EXPECT_TRUE(FBoxes->Requests()[0].Text.startsWith(
                TextBefore("Messages", "Comm.SaveColonyClientFail", "保存登录信息失败：%s")))
                << FBoxes->Requests()[0].Text.toStdString();
        }

        FConfigReadOnly = false;
        Login(Dialog);
        return Dialog.result();
    });
    FForm->Colony().ActionColonySendExecute();
    EXPECT_EQ(Server.Count(), 2);
    EXPECT_EQ(CardLists, 1);
    EXPECT_EQ(GColonyConfigFiles()->ColonyClient().Port, Server.Port());
    EXPECT_TRUE(ConfigFile("configs.xml").contains(QByteArray("<Port>") + QByteArray::number(Server.Port())));
    EXPECT_EQ(FFolder.Secrets().Read(QStringLiteral("colony/client-password")), QStringLiteral("pw-274"));
}
