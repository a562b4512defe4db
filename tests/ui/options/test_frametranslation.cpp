// Every caption, hint and list of the option frames and background dialogs
// has its English text: translated by their components' names, none keeps a
// Chinese design text.
#include "common/languagehandler.h"
#include "support/tempappfolder.h"
#include "ui/formtranslator.h"
#include "ui/options/dlgdynamicbackground.h"
#include "ui/options/dlgdynamicbackgroundimages.h"
#include "ui/options/frameoptionchar.h"
#include "ui/options/frameoptionclock.h"
#include "ui/options/frameoptiondynamicbackground.h"
#include "ui/options/frameoptionpicture.h"
#include "ui/options/frameoptionprogram.h"
#include "ui/options/frameoptiontemperature.h"
#include "ui/options/frameoptiontext.h"
#include "ui/options/frameoptiontiming.h"
#include "ui/options/frameoptionwatch.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

bool HasChinese(const QString& AText)
{
    for (QChar Char : AText)
        if (Char.unicode() >= 0x4E00 && Char.unicode() <= 0x9FFF)
            return true;
    return false;
}

// The Chinese texts left among AWindow's captions, hints and fixed lists.
QStringList ChineseTexts(QWidget* AWindow)
{
    QStringList Result;
    auto Check = [&Result](const QObject* AObject, const QString& AText) {
        if (HasChinese(AText))
            Result << AObject->objectName() + QStringLiteral(": ") + AText;
    };
    for (const QLabel* Label : AWindow->findChildren<QLabel*>())
        Check(Label, Label->text());
    for (const QAbstractButton* Button : AWindow->findChildren<QAbstractButton*>()) {
        Check(Button, Button->text());
        Check(Button, Button->toolTip());
    }
    for (const QGroupBox* Box : AWindow->findChildren<QGroupBox*>())
        Check(Box, Box->title());
    for (const QAction* Item : AWindow->findChildren<QAction*>())
        Check(Item, Item->text());
    // Lists of choices; the clock's format and weekday-name lists show what the
    // sign draws and the font lists the installed fonts.
    for (const char* Name : {"cmbStyle", "cbbDigitalStyle", "cbbHandStyle", "cmbDynamicBackgroundStyle"})
        if (const auto* List = AWindow->findChild<QComboBox*>(QLatin1String(Name)))
            for (int I = 0; I < List->count(); ++I)
                Check(List, List->itemText(I));
    Check(AWindow, AWindow->windowTitle());
    return Result;
}

TEST(FrameTranslation, EveryCaptionHasItsEnglishText)
{
    TTempAppFolder Folder(true);
    TLanguageHandler::SetGlobal(std::make_unique<TLanguageHandler>(QLocale(QLocale::English, QLocale::UnitedStates)));
    GLanguageHandler()->SelectLanguage(2);
    ASSERT_EQ(GLanguageHandler()->GetLanguageCode(), QStringLiteral("en"));

    std::vector<std::unique_ptr<QWidget>> Frames;
    Frames.push_back(std::make_unique<TFrameOptionText>());
    Frames.push_back(std::make_unique<TFrameOptionClock>());
    Frames.push_back(std::make_unique<TFrameOptionWatch>());
    Frames.push_back(std::make_unique<TFrameOptionTiming>());
    Frames.push_back(std::make_unique<TFrameOptionTemperature>());
    Frames.push_back(std::make_unique<TFrameOptionChar>());
    Frames.push_back(std::make_unique<TFrameOptionPicture>());
    Frames.push_back(std::make_unique<TFrameOptionProgram>());
    Frames.push_back(std::make_unique<TFrameOptionDynamicBackground>());
    for (const auto& Frame : Frames) {
        // Designed in Chinese.
        EXPECT_FALSE(ChineseTexts(Frame.get()).isEmpty()) << Frame->metaObject()->className();
        ASSERT_TRUE(TFormTranslator().TranslateFrame(Frame.get()));
        EXPECT_EQ(ChineseTexts(Frame.get()), QStringList()) << Frame->metaObject()->className();
    }
    // The dialogs translate themselves when they are made.
    TDlgDynamicBackground Custom;
    EXPECT_EQ(ChineseTexts(&Custom), QStringList());
    TDlgDynamicBackgroundImages Images;
    EXPECT_EQ(ChineseTexts(&Images), QStringList());
    TLanguageHandler::SetGlobal(nullptr);
}

} // namespace
