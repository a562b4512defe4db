// The number boxes: key filters, clamping on leaving or on every change,
// button steps and decimal input with "." and the locale's separator.
#include "ui/controls/signspinedit.h"
#include "ui/controls/signspinfloatedit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

// Types Text into Edit key by key, as the keyboard does.
void Type(QLineEdit* Edit, const QString& Text)
{
    for (const QChar C : Text) {
        QKeyEvent Press(QEvent::KeyPress, 0, Qt::NoModifier, QString(C));
        QApplication::sendEvent(Edit, &Press);
    }
}

void Leave(QLineEdit* Edit)
{
    QFocusEvent Out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(Edit, &Out);
}

// Counts the emissions of one signal.
struct TSignalCount
{
    int N = 0;
    template <typename Sender, typename Signal>
    TSignalCount(Sender* S, Signal Sig)
    {
        QObject::connect(S, Sig, S, [this] { ++N; });
    }
    int count() const { return N; }
};

class TDefaultLocale
{
public:
    explicit TDefaultLocale(const QLocale& Locale) { QLocale::setDefault(Locale); }
    ~TDefaultLocale() { QLocale::setDefault(FOld); }

private:
    QLocale FOld;
};

} // namespace

TEST(SignSpinEdit, TypingIsFilteredAndLeavingClamps)
{
    TSignSpinEdit Spin;
    Spin.SetMax(255);
    TSignalCount Changes(&Spin, &TSignSpinEdit::Changed);
    TSignalCount Exits(&Spin, &TSignSpinEdit::Exited);
    Spin.Edit()->clear();
    Type(Spin.Edit(), QStringLiteral("3a0-0."));
    EXPECT_EQ(Spin.Edit()->text(), QStringLiteral("300"));
    const int TypingChanges = int(Changes.count());
    Leave(Spin.Edit());
    EXPECT_EQ(Spin.Value(), 255);
    EXPECT_EQ(Spin.Edit()->text(), QStringLiteral("255"));
    EXPECT_EQ(Changes.count(), TypingChanges + 1);
    EXPECT_EQ(Exits.count(), 1);

    // With a digit selected the resulting text may not exceed Max; without,
    // anything goes until leaving.
    Spin.SetValue(25);
    Spin.SetMax(28);
    Spin.Edit()->setSelection(1, 1);
    Type(Spin.Edit(), QStringLiteral("9"));
    EXPECT_EQ(Spin.Edit()->text(), QStringLiteral("25"));
    Type(Spin.Edit(), QStringLiteral("4"));
    EXPECT_EQ(Spin.Edit()->text(), QStringLiteral("24"));
    Spin.SetMax(255);
    Spin.Edit()->setCursorPosition(2);
    Type(Spin.Edit(), QStringLiteral("99"));
    EXPECT_EQ(Spin.Edit()->text(), QStringLiteral("2499"));
    Leave(Spin.Edit());
    EXPECT_EQ(Spin.Value(), 255);

    // A value set by the program is shown as it is until Max is set again.
    Spin.SetValue(300);
    EXPECT_EQ(Spin.Edit()->text(), QStringLiteral("300"));
    Spin.SetMax(255);
    EXPECT_EQ(Spin.Edit()->text(), QStringLiteral("255"));
    // Text that is no number counts as 0 on leaving.
    Spin.SetMin(5);
    Spin.Edit()->setText(QString());
    Leave(Spin.Edit());
    EXPECT_EQ(Spin.Value(), 5);
}

TEST(SignSpinEdit, ButtonsStepByIncrementWithinTheRange)
{
    TSignSpinEdit Spin;
    Spin.SetMin(-3);
    Spin.SetMax(3);
    TSignalCount UpDowns(&Spin, &TSignSpinEdit::UpDown);
    // No minus key: negative values only through the buttons.
    Spin.Edit()->selectAll();
    Type(Spin.Edit(), QStringLiteral("-"));
    EXPECT_EQ(Spin.Edit()->text(), QStringLiteral("0"));
    const int Expected[] = {-1, -2, -3, -3};
    for (int E : Expected) {
        Spin.DownButton()->click();
        EXPECT_EQ(Spin.Value(), E);
        EXPECT_EQ(Spin.Edit()->text(), QString::number(E));
    }
    EXPECT_EQ(UpDowns.count(), 4);

    TSignSpinEdit Wide;
    Wide.SetMax(100);
    Wide.SetIncrement(32);
    const int Up[] = {32, 64, 96, 100};
    for (int E : Up) {
        Wide.UpButton()->click();
        EXPECT_EQ(Wide.Value(), E);
    }
}

TEST(SignSpinFloatEdit, DecimalsAreReadWithEitherSeparator)
{
    struct TCase
    {
        QLocale::Language Language;
        const char* Text;
        bool Ok;
        double Value;
    };
    const TCase Cases[] = {
        {QLocale::English, "2.5", true, 2.5},  {QLocale::English, "-0.3", true, -0.3},
        {QLocale::English, "2,5", false, 0},   {QLocale::English, "abc", false, 0},
        {QLocale::English, "", false, 0},      {QLocale::English, "nan", false, 0},
        {QLocale::German, "2,5", true, 2.5},   {QLocale::German, "2.5", true, 2.5},
        {QLocale::German, " 3,0 ", true, 3.0},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Text);
        TDefaultLocale Locale{QLocale(C.Language)};
        double V = 0;
        EXPECT_EQ(TSignSpinFloatEdit::ParseDecimal(QString::fromLatin1(C.Text), V), C.Ok);
        if (C.Ok) {
            EXPECT_DOUBLE_EQ(V, C.Value);
        }
    }
    TDefaultLocale German{QLocale(QLocale::German)};
    EXPECT_EQ(TSignSpinFloatEdit::FormatDecimal(2.46), QStringLiteral("2,5"));
}

TEST(SignSpinFloatEdit, EveryChangeClampsAndButtonsStepByATenth)
{
    for (QLocale::Language Language : {QLocale::English, QLocale::German}) {
        SCOPED_TRACE(int(Language));
        TDefaultLocale Locale{QLocale(Language)};
        const QString Sep = QLocale().decimalPoint();
        TSignSpinFloatEdit Gamma;
        Gamma.SetMin(1.0);
        Gamma.SetMax(4.0);
        TSignalCount Changes(&Gamma, &TSignSpinFloatEdit::Changed);

        Gamma.SetValue(4.44);
        EXPECT_DOUBLE_EQ(Gamma.Value(), 4.0);
        EXPECT_EQ(Gamma.Edit()->text(), QStringLiteral("4") + Sep + QStringLiteral("0"));
        EXPECT_GE(Changes.count(), 1);

        Gamma.Edit()->clear();
        EXPECT_DOUBLE_EQ(Gamma.Value(), 0.0); // empty: 0 without a clamp
        Type(Gamma.Edit(), QStringLiteral("0"));
        EXPECT_DOUBLE_EQ(Gamma.Value(), 1.0);
        EXPECT_EQ(Gamma.Edit()->text(), QStringLiteral("1") + Sep + QStringLiteral("0"));

        // Typed with ".": accepted in every locale.
        Gamma.Edit()->clear();
        Type(Gamma.Edit(), QStringLiteral("2.5"));
        EXPECT_DOUBLE_EQ(Gamma.Value(), 2.5);
        // A second separator and a late minus are refused.
        Type(Gamma.Edit(), QStringLiteral(".") + Sep + QStringLiteral("-"));
        EXPECT_EQ(Gamma.Edit()->text(), QStringLiteral("2.5"));

        Gamma.SetValue(3.9);
        Gamma.UpButton()->click();
        EXPECT_DOUBLE_EQ(Gamma.Value(), 4.0);
        Gamma.UpButton()->click();
        EXPECT_DOUBLE_EQ(Gamma.Value(), 4.0);
        Gamma.DownButton()->click();
        EXPECT_NEAR(Gamma.Value(), 3.9, 1e-9);
        // Stepping from a text that is no number starts at 0 (and is clamped).
        Gamma.Edit()->setText(QStringLiteral("x"));
        Gamma.UpButton()->click();
        EXPECT_DOUBLE_EQ(Gamma.Value(), 1.0);
    }

    // A minus only at the start and only once.
    TSignSpinFloatEdit Signed;
    Signed.SetMin(-10);
    Type(Signed.Edit(), QStringLiteral("-1-"));
    EXPECT_EQ(Signed.Edit()->text(), QStringLiteral("-1"));
    EXPECT_DOUBLE_EQ(Signed.Value(), -1.0);
}
