// The shipped English language file as the program's texts while the object
// lives, in a temporary program folder seeded with the shipped data; no
// language handler (the built-in defaults) afterwards.
#pragma once

#include "common/text/languagehandler.h"
#include "support/tempappfolder.h"

#include <QLocale>

#include <memory>

class TEnglishTexts
{
public:
    TEnglishTexts()
    {
        TLanguageHandler::SetGlobal(
            std::make_unique<TLanguageHandler>(QLocale(QLocale::English, QLocale::UnitedStates)));
    }
    ~TEnglishTexts() { TLanguageHandler::SetGlobal(nullptr); }
    TEnglishTexts(const TEnglishTexts&) = delete;
    TEnglishTexts& operator=(const TEnglishTexts&) = delete;

private:
    TTempAppFolder FFolder{true};
};
