// The option frame of a program: how it plays (in order, for a fixed time,
// in a date and time window on chosen weekdays, or by external control) and
// the lengths of the timed modes. Every edit goes through the program's
// setters, which announce a change only when the value differs.
#pragma once

#include "ui/options/optionframe.h"

#include <array>

class QCheckBox;
class QDateEdit;
class QRadioButton;
class QTimeEdit;
class QWidget;
class TProgramInfo;
class TSignSpinEdit;

class TFrameOptionProgram : public TOptionFrame
{
    Q_OBJECT

public:
    explicit TFrameOptionProgram(QWidget* AParent = nullptr);

    // Binds AProgram (not owned; null unbinds) and shows its settings without
    // writing anything back.
    void SetProgramInfo(TProgramInfo* AProgram);
    void Unbind() override { SetProgramInfo(nullptr); }
    TProgramInfo* ProgramInfo() const { return FProgram; }

    QRadioButton* optPlayModeNormal = nullptr;
    QRadioButton* optPlayModeHeart = nullptr;
    QRadioButton* optPlayModeSetTime = nullptr;
    QRadioButton* optPlayModeExtrocontrol = nullptr;
    TSignSpinEdit* edtHeartInterval = nullptr;
    TSignSpinEdit* edtExtrocontrol = nullptr;
    QWidget* PanelSetTimeParams = nullptr;
    QDateEdit* dtStart = nullptr;
    QTimeEdit* timeStart = nullptr;
    QDateEdit* dtEnd = nullptr;
    QTimeEdit* timeEnd = nullptr;
    QCheckBox* chkEveryDay = nullptr;
    // Sunday first: bit i of the weekday byte.
    std::array<QCheckBox*, 7> chkWeekDays{};

protected:
    const void* BoundObject() const override { return FProgram; }
    void Refresh() override { SetProgramInfo(FProgram); }

private:
    int CheckedPlayMode() const;
    // Enables the lengths and the time window by the checked play mode.
    void ApplyPlayModeEnabling();

    TProgramInfo* FProgram = nullptr;
};
