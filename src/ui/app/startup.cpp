#include "ui/app/startup.h"

#include "common/config/apppaths.h"
#include "common/config/systemconfighandler.h"
#include "common/core/processheap.h"
#include "common/text/fontsetup.h"
#include "common/log/loghandler.h"
#include "common/log/logsession.h"
#include "common/text/languagehandler.h"
#include "effects/player/effectsmanager.h"
#include "effects/transitions/transitions.h"
#include "model/storage/cipherlibrary.h"
#include "model/storage/derivedkeycache.h"
#include "render/tables/itableeditor.h"
#include "render/pictures/resourcehelper.h"
#include "ui/editors/tableeditor.h"
#include "ui/app/formsplash.h"
#include "ui/app/instancelock.h"
#include "ui/app/ledapplication.h"
#include "ui/app/qttranslations.h"
#include "ui/mainwindow/mainform.h"
#include "ui/app/processend.h"
#include "ui/app/qtmessageboxes.h"
#include "ui/app/quitafter.h"

#include <QCommandLineParser>
#include <QDir>
#include <QThreadPool>
#include <memory>

namespace {

// The shared pool's threads while the first frame is painted.
constexpr int KFirstFramePoolThreads = 2;

} // namespace

int TStartup::Run(int argc, char** argv)
{
    TProcessHeap::PrepareForStart();
    FontSetup::InstallFontAliases(FontSetup::ExecutableFolderFromProcess(argc > 0 ? argv[0] : nullptr));
    TLedApplication App(argc, argv);
    const int ExitCode = RunApplication(App);
    // The run's own objects are gone by now: the window with its project,
    // the logs written to their last line, the instance lock given up.
    if (TProcessEnd::MaySkipTeardown())
        TProcessEnd::EndNow(ExitCode);
    return ExitCode;
}

int TStartup::RunApplication(TLedApplication& App)
{
    QApplication::setApplicationName(QStringLiteral("ledsign"));
    QApplication::setApplicationVersion(QStringLiteral(LEDSIGN_VERSION));

    // First, before any worker starts: "--help", "--version" and a wrong
    // option end the process here.
    QCommandLineParser Parser;
    Parser.addHelpOption();
    Parser.addVersionOption();
    const QCommandLineOption QuitAfter(QStringLiteral("quit-after"), QStringLiteral("Close after the given milliseconds."),
                                       QStringLiteral("ms"));
    Parser.addOption(QuitAfter);
    Parser.process(App);
    // Reading the font configuration takes about 10 ms; the window's first
    // text is measured well after that.
    std::future<void> FontDatabase = FontSetup::LoadFontDatabaseAhead();

    // The named lock marks a running copy.
    TInstanceLock InstanceLock(QDir::temp().filePath(QStringLiteral("LEDSIGN_EDITOR_2012.lock")));

    AppPaths::DataFolder();
    // The language texts (read, parsed and indexed) and the splash picture
    // are made on workers while the rest is prepared; the texts lie in the
    // program folder, the splash picture in the data folder, decided just now.
    std::future<std::unique_ptr<TLanguageHandler>> Texts = TLanguageHandler::CreateAhead();
    std::future<TFormSplash::TPictureFile> SplashPicture = TFormSplash::ReadPictureAhead();
    TLogSession Logs;
    TLogHandler::Log(QStringLiteral("ledsign %1 started in %2 with its data in %3")
                         .arg(QStringLiteral(LEDSIGN_VERSION), AppPaths::ProgramFolder(), AppPaths::DataFolder()));
    // The last project's key (tens of milliseconds) is derived on a worker
    // while the windows are built; its open takes the key from there.
    const TSystemConfigHandler::TLastProject Last = GSystemConfigHandler()->PeekLastProject();
    TDerivedKeyCache::Prefetch(Last.ProjectKey, Last.FileName);
    TCipherLibrary::LoadAhead();
    MessageBoxes::Install(std::make_shared<TQtMessageBoxes>());
    ITableEditor::Install(std::make_shared<TTableEditor>());
    // Families created by name register their classes once, here.
    RegisterTransitions();
    RegisterDynamicEffects();
    InstallBuiltInPictures();

    // Counted from here, so that a box shown during start-up ends as well.
    std::unique_ptr<TQuitAfter> Quit;
    if (Parser.isSet(QuitAfter))
        Quit = std::make_unique<TQuitAfter>(Parser.value(QuitAfter).toInt());
    const auto QuitRequested = [&Quit] { return Quit && Quit->Requested(); };

    // The texts are there before the window, so that its panes are measured
    // with the captions they show; a language file that failed to load is
    // reported on this thread. The splash shows while they are still being
    // read, unless its picture is the program's own (drawn now, as at a first
    // start, or kept from an earlier start): that picture names the program
    // in the user's language, and is drawn again when the language changed.
    TFormSplash::TPictureFile Picture = SplashPicture.get();
    const bool SplashNeedsTexts = Picture.NeedsTexts();
    if (SplashNeedsTexts)
        TLanguageHandler::InstallGlobal(Texts.get());
    auto Splash = std::make_unique<TFormSplash>(std::move(Picture));
    Splash->show();
    App.processEvents();
    if (!SplashNeedsTexts)
        TLanguageHandler::InstallGlobal(Texts.get());
    // The boxes of the start-up have Qt's buttons in the language too.
    TQtTranslations::Follow(GLanguageHandler()->GetLanguageCode());

    TMainForm MainForm;
    if (!MainForm.FormCreate()) {
        TLogHandler::Log(QStringLiteral("ledsign stopped: start-up failed"));
        return 1;
    }
    // Qt paints a tall fill of the first frame (the tool bars' edges) in
    // stripes on its shared pool, which starts a thread per stripe when it
    // may, six or more on a machine of many processors, just for lines a
    // pixel wide. The first frame keeps to the threads the start-up's own
    // jobs left in the pool; the pool gets its full size back once the
    // window has shown.
    QThreadPool* Pool = QThreadPool::globalInstance();
    const int PoolThreads = Pool->maxThreadCount();
    Pool->setMaxThreadCount(qMin(PoolThreads, KFirstFramePoolThreads));
    MainForm.showMaximized();
    Splash->FinishWhenShown(&MainForm);
    Splash.reset();
    Pool->setMaxThreadCount(PoolThreads);

    const int ExitCode = QuitRequested() ? 0 : App.exec();
    TLogHandler::Log(QStringLiteral("ledsign stopped"));
    return ExitCode;
}
