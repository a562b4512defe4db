// Qt's own texts (the standard buttons of message boxes and dialogs: Yes, No,
// Cancel, OK, and the texts of Qt's own dialogs) in the program's language,
// from Qt's translation catalogue "qtbase_<language>" in Qt's translations
// folder (Debian's qt6-translations-l10n).
#pragma once

#include <QString>

class TQtTranslations
{
public:
    // Installs the catalogue for ALanguageCode (the language handler's code,
    // "zh-CN"; empty means the program's built-in Chinese texts) in place of
    // the one installed before; English removes it. A catalogue missing from
    // AFolder leaves Qt's English texts and writes a log line. Returns
    // whether a catalogue is installed now. User-interface thread only.
    static bool Follow(const QString& ALanguageCode);
    static bool Follow(const QString& ALanguageCode, const QString& AFolder);
};
