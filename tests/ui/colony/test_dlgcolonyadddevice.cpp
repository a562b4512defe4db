// The terminal editor's checks and rules.
#include "common/core/messageboxes.h"
#include "common/core/recordingmessageboxes.h"
#include "ui/colony/dlgcolonyadddevice.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

// Each case starts from a fresh editor that has two groups and two screens, with the second group
// shown. Only "Stop 2" remembers a terminal id, and warnings go to the recorder instead of
// appearing on screen.
class ColonyAddDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Installed before any click so that every warning lands in Boxes. TearDown installs null
        // again, so later tests do not inherit this recorder.
        MessageBoxes::Install(Boxes);
        // The second argument picks the group that is shown. The last check of ModeAndScreenRules
        // expects GroupIndex 1 because of it.
        Dialog.SetGroups({QStringLiteral("全部屏幕"), QStringLiteral("North")}, 1);
        // Maps a screen name to the terminal id remembered for it. An empty string means the
        // screen remembers none, so choosing "Stop 1" leaves the id field as it is.
        Dialog.SetScreens({QStringLiteral("Stop 1"), QStringLiteral("Stop 2")}, 0, [](const QString& Name) {
            return Name == QStringLiteral("Stop 2") ? QStringLiteral("13800000002") : QString();
        });
    }
    void TearDown() override { MessageBoxes::Install(nullptr); }

    // Declared before Dialog, so it is destroyed after the dialog.
    std::shared_ptr<TRecordingMessageBoxes> Boxes = std::make_shared<TRecordingMessageBoxes>();
    TDlgColonyAddDevice Dialog;
};

} // namespace

TEST_F(ColonyAddDevice, OkChecksTheEntries)
{
    // One row per attempt: the mode, the text typed as id, the screen chosen and the warning
    // expected.
    struct TCase
    {
        bool Ip;
        QString Id;
        QString Screen;
        QString Warning; // empty: accepted
    };
    const std::vector<TCase> Cases{
        {false, QStringLiteral("  "), QStringLiteral("Stop 1"), QStringLiteral("参数不能为空！")},
        {true, QStringLiteral("10.0.0.300"), QStringLiteral("Stop 1"), QStringLiteral("无效IP地址！")},
        {true, QStringLiteral("255.255.255.255"), QStringLiteral("Stop 1"), QStringLiteral("无效IP地址！")},
        {true, QStringLiteral("10.0.0.30"), QStringLiteral("Stop 1"), {}},
        {false, QStringLiteral("1380"), QString(), QStringLiteral("请选择屏幕！")},
        {false, QStringLiteral("1380"), QStringLiteral("Stop 2"), {}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Id.toStdString());
        Boxes->ClearRequests();
        // Reset so that an Accepted result can only come from this case's click, never from an
        // earlier case.
        Dialog.setResult(QDialog::Rejected);
        // An empty id and port 0 reset the mode for each case, as the case's Ip flag says.
        Dialog.SetDevice(QString(), QString(), 0, Case.Ip);
        Dialog.edtDeviceId()->setText(Case.Id);
        // findText of an empty string finds no item and returns -1, so the combo is left with no
        // current screen, which is the "请选择屏幕！" case.
        Dialog.cmbScreenName()->setCurrentIndex(Dialog.cmbScreenName()->findText(Case.Screen));
        Dialog.btnOKClick();
        // The dialog accepts exactly when no warning is expected.
        EXPECT_EQ(Dialog.result() == QDialog::Accepted, Case.Warning.isEmpty());
        // This is an ASSERT so that reading entry 0 below never indexes an empty list.
        ASSERT_EQ(Boxes->Requests().size(), Case.Warning.isEmpty() ? 0 : 1);
        if (!Case.Warning.isEmpty()) {
            EXPECT_EQ(Boxes->Requests()[0].Text, Case.Warning);
        }
    }
}

TEST_F(ColonyAddDevice, ModeAndScreenRules)
{
    // IP mode: the port is enabled, a port of 0 becomes 5050, the label names the IP.
    Dialog.SetDevice(QString(), QString(), 0, true);
    // The port is enabled in IP mode only; switching to ID mode below disables it again.
    EXPECT_TRUE(Dialog.edtDevicePort()->isEnabled());
    EXPECT_EQ(Dialog.edtDevicePort()->value(), 5050);
    EXPECT_EQ(Dialog.LabelDeviceId()->text(), QStringLiteral("终端IP"));
    // Checking the ID radio relabels the field and disables the port without another SetDevice.
    Dialog.optID()->setChecked(true);
    EXPECT_FALSE(Dialog.edtDevicePort()->isEnabled());
    EXPECT_EQ(Dialog.LabelDeviceId()->text(), QStringLiteral("终端ID"));
    // Id mode takes digits only.
    int Position = 0;
    QString Typed = QStringLiteral("12.3");
    // The dot makes "12.3" Invalid rather than Intermediate, so it cannot even be typed.
    EXPECT_EQ(Dialog.edtDeviceId()->validator()->validate(Typed, Position), QValidator::Invalid);

    // A screen that remembers a terminal fills an empty id, never a typed one.
    Dialog.edtDeviceId()->clear();
    // Index 1 is "Stop 2", whose remembered "13800000002" fills the field that was just emptied.
    Dialog.cmbScreenName()->setCurrentIndex(1);
    EXPECT_EQ(Dialog.DeviceId(), QStringLiteral("13800000002"));
    Dialog.edtDeviceId()->setText(QStringLiteral("77"));
    // Moving away and back makes "Stop 2" the current screen again while "77" is already typed,
    // and the typed id wins.
    Dialog.cmbScreenName()->setCurrentIndex(0);
    Dialog.cmbScreenName()->setCurrentIndex(1);
    EXPECT_EQ(Dialog.DeviceId(), QStringLiteral("77"));
    EXPECT_EQ(Dialog.GroupIndex(), 1);
}
