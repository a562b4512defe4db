// TOptionFrame's bindings on a frame bound to a plain record: a refresh
// shows the record without writing back, a user's edit writes once and
// announces once, an edit equal to what the record holds or made while
// nothing is bound writes nothing.
#include "ui/options/optionframe.h"

#include "ui/controls/signspinedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct TRecord
{
    bool On = false;
    int Item = 0;
    int Number = 0;
    QString Text;
    int Mode = 0;
};

// Every setter counts its call in Writes; Changed() is counted in Announced.
class TRecordFrame : public TOptionFrame
{
public:
    TRecordFrame()
    {
        List->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        Spin->SetMax(99);
        Bind(Box, [this] { return FRecord->On; }, [this](bool AValue) { Write(FRecord->On, AValue); });
        Bind(List, [this] { return FRecord->Item; }, [this](int AValue) { Write(FRecord->Item, AValue); });
        Bind(Spin, [this] { return FRecord->Number; }, [this](int AValue) { Write(FRecord->Number, AValue); });
        Bind(Edit, [this] { return FRecord->Text; }, [this](const QString& AValue) { Write(FRecord->Text, AValue); });
        Bind({RadioA, RadioB}, [this] { return FRecord->Mode; }, [this](int AValue) { Write(FRecord->Mode, AValue); });
        connect(this, &TOptionFrame::Changed, this, [this] { ++Announced; });
    }

    void Show(TRecord* ARecord)
    {
        FRecord = ARecord;
        RefreshBindings();
    }
    void Unbind() override { Show(nullptr); }

    QCheckBox* Box = new QCheckBox(this);
    QComboBox* List = new QComboBox(this);
    TSignSpinEdit* Spin = new TSignSpinEdit(this);
    QLineEdit* Edit = new QLineEdit(this);
    QRadioButton* RadioA = new QRadioButton(this);
    QRadioButton* RadioB = new QRadioButton(this);
    int Writes = 0;
    int Announced = 0;

protected:
    const void* BoundObject() const override { return FRecord; }

private:
    template <typename T>
    void Write(T& AField, const T& AValue)
    {
        AField = AValue;
        ++Writes;
    }

    TRecord* FRecord = nullptr;
};

TEST(OptionFrameBind, RefreshShowsTheRecordWithoutWritingBack)
{
    TRecord Record{true, 2, 42, QStringLiteral("Gate"), 1};
    TRecordFrame Frame;
    Frame.Show(&Record);
    EXPECT_TRUE(Frame.Box->isChecked());
    EXPECT_EQ(Frame.List->currentIndex(), 2);
    EXPECT_EQ(Frame.Spin->Value(), 42);
    EXPECT_EQ(Frame.Edit->text(), QStringLiteral("Gate"));
    EXPECT_TRUE(Frame.RadioB->isChecked());
    EXPECT_EQ(Frame.Writes, 0);
    EXPECT_EQ(Frame.Announced, 0);
    EXPECT_TRUE(Frame.Active());

    // A value beyond the list selects nothing; showing it writes nothing.
    Record.Item = 7;
    Frame.Show(&Record);
    EXPECT_EQ(Frame.List->currentIndex(), -1);
    EXPECT_EQ(Frame.Writes, 0);
}

TEST(OptionFrameBind, AnEditWritesOnceAndAnnouncesOnce)
{
    struct TCase
    {
        const char* Name;
        std::function<void(TRecordFrame&)> Edit;
        std::function<bool(const TRecord&)> Written;
    };
    const TCase Cases[] = {
        {"check box", [](TRecordFrame& F) { F.Box->click(); }, [](const TRecord& R) { return R.On; }},
        {"list", [](TRecordFrame& F) { F.List->setCurrentIndex(1); }, [](const TRecord& R) { return R.Item == 1; }},
        {"number", [](TRecordFrame& F) { F.Spin->SetValue(7); }, [](const TRecord& R) { return R.Number == 7; }},
        {"text", [](TRecordFrame& F) { F.Edit->setText(QStringLiteral("x")); },
         [](const TRecord& R) { return R.Text == QStringLiteral("x"); }},
        // The radio switched off reports too; only the one switched on writes.
        {"radio", [](TRecordFrame& F) { F.RadioB->click(); }, [](const TRecord& R) { return R.Mode == 1; }},
    };
    for (const TCase& Case : Cases) {
        TRecord Record;
        TRecordFrame Frame;
        Frame.Show(&Record);
        Case.Edit(Frame);
        EXPECT_TRUE(Case.Written(Record)) << Case.Name;
        EXPECT_EQ(Frame.Writes, 1) << Case.Name;
        EXPECT_EQ(Frame.Announced, 1) << Case.Name;
    }
}

TEST(OptionFrameBind, EditsEqualToTheRecordOrWithoutOneWriteNothing)
{
    TRecord Record;
    TRecordFrame Frame;
    Frame.Show(&Record);
    // The record took the number elsewhere: typing it in again is no edit.
    Record.Number = 5;
    Frame.Spin->SetValue(5);
    EXPECT_EQ(Frame.Writes, 0);

    Frame.Show(nullptr);
    Frame.Box->click();
    Frame.List->setCurrentIndex(2);
    Frame.Edit->setText(QStringLiteral("y"));
    EXPECT_EQ(Frame.Writes, 0);
    EXPECT_EQ(Frame.Announced, 0);
}

} // namespace
