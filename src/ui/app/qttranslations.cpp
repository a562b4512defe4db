#include "ui/app/qttranslations.h"

#include "common/log/loghandler.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace {

// The installed catalogue, owned by the application object (so it ends with
// it), and the language code and folder it was loaded for.
QPointer<QTranslator> GInstalled;
QString GInstalledFor;

const QString KCatalogue = QStringLiteral("qtbase");

} // namespace

bool TQtTranslations::Follow(const QString& ALanguageCode)
{
    return Follow(ALanguageCode, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

bool TQtTranslations::Follow(const QString& ALanguageCode, const QString& AFolder)
{
    const QString Key = ALanguageCode + QLatin1Char('\n') + AFolder;
    if (GInstalled && GInstalledFor == Key)
        return true;
    if (GInstalled) {
        QCoreApplication::removeTranslator(GInstalled);
        delete GInstalled;
    }
    GInstalledFor.clear();
    // Qt's own texts are English: English needs no catalogue.
    if (ALanguageCode.startsWith(QLatin1String("en"), Qt::CaseInsensitive))
        return false;
    // Without a language file the program shows its built-in Chinese texts.
    const QLocale Language = ALanguageCode.isEmpty() ? QLocale(QLocale::Chinese, QLocale::China)
                                                     : QLocale(ALanguageCode);
    // The locale's forms are tried in turn ("zh_CN", then "zh").
    auto* Translator = new QTranslator(QCoreApplication::instance());
    if (!Translator->load(Language, KCatalogue, QStringLiteral("_"), AFolder)) {
        delete Translator;
        TLogHandler::Log(QStringLiteral("Qt's translations %1_%2 were not found in %3: Qt's own buttons stay in English")
                             .arg(KCatalogue, Language.name(), AFolder));
        return false;
    }
    QCoreApplication::installTranslator(Translator);
    GInstalled = Translator;
    GInstalledFor = Key;
    return true;
}
