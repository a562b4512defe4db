/*
 * Finds and starts programs outside this system. Path works out a tool's location on every call. A
 * configured path comes first, with a relative one taken under the program folder. Failing that, a
 * system program is looked up on the search path; otherwise the program folder is used with the
 * Chinese or other file name, chosen by the current language code. Available, MissingTip, Start
 * and RunAndWait all go through Path, so a change of language or configuration takes effect on
 * their next call.
 */
#include "ui/app/externaltool.h"

#include "common/text/languagehandler.h"
#include "common/config/systemconfighandler.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

TExternalTool::TExternalTool(const QString& AConfigKey, const QString& AChinese, const QString& AOther)
    : FConfigKey(AConfigKey)
    , FChinese(AChinese)
    , FOther(AOther)
{
}

TExternalTool TExternalTool::SystemProgram(const QString& AConfigKey, const QString& AProgram)
{
    // The program name fills both name slots; once FOnSearchPath is set, Path reads only FChinese.
    TExternalTool Tool(AConfigKey, AProgram, AProgram);
    Tool.FOnSearchPath = true;
    return Tool;
}

TExternalTool TExternalTool::CardAddress()
{
    return TExternalTool(QStringLiteral("CardAddressTool"), QStringLiteral("CardAddress/CardAddress.exe"),
                         QStringLiteral("CardAddress/CardAddressEN.exe"));
}

TExternalTool TExternalTool::ScanSetLoader()
{
    return TExternalTool(QStringLiteral("ScanSetLoaderTool"), QStringLiteral("ScanSetLoader.exe"),
                         QStringLiteral("ScanSetLoaderEN.exe"));
}

TExternalTool TExternalTool::NetworkConnections()
{
    return SystemProgram(QStringLiteral("NetworkConnectionsTool"), QStringLiteral("nm-connection-editor"));
}

QString TExternalTool::Path() const
{
    const QString Configured = GSystemConfigHandler()->GetParametersModeValue(FConfigKey, QString()).trimmed();
    if (!Configured.isEmpty())
        return QDir::isAbsolutePath(Configured) ? Configured : GSystemConfigHandler()->GetAppFolder() + Configured;
    if (FOnSearchPath) {
        // Not found: the bare name, which the missing tool's tip shows.
        const QString Found = QStandardPaths::findExecutable(FChinese);
        return Found.isEmpty() ? FChinese : Found;
    }
    // Any language code that contains "zh", such as "zh_CN", selects the Chinese file name.
    const bool Chinese = GLanguageHandler()->GetLanguageCode().contains(QStringLiteral("zh"));
    return GSystemConfigHandler()->GetAppFolder() + (Chinese ? FChinese : FOther);
}

bool TExternalTool::Available() const
{
    const QFileInfo Info(Path());
    // A bare name, left when the search path held no match, is not absolute, so a missing system
    // program counts as unavailable.
    return Info.isAbsolute() && Info.isFile() && Info.isExecutable();
}

QString TExternalTool::MissingTip() const
{
    return GLanguageHandler()->GetMessageFmt(QStringLiteral("Comm.ExternalToolMissing"),
                                             QStringLiteral("未安装此工具：%s"),
                                             {QDir::toNativeSeparators(Path())});
}

bool TExternalTool::Start(const QStringList& AArguments) const
{
    if (!Available())
        return false;
    // Path is computed again here; the started tool is not tied to this object and keeps running
    // after the call returns.
    return QProcess::startDetached(Path(), AArguments);
}

bool TExternalTool::RunAndWait(const QStringList& AArguments) const
{
    if (!Available())
        return false;
    QProcess Process;
    QEventLoop Loop;
    bool Ok = false;
    // Connected before start, so the finished signal cannot be missed. A crash or a nonzero exit
    // code leaves Ok false.
    QObject::connect(&Process, &QProcess::finished, &Loop, [&](int ExitCode, QProcess::ExitStatus Status) {
        Ok = Status == QProcess::NormalExit && ExitCode == 0;
        Loop.quit();
    });
    Process.start(Path(), AArguments);
    // waitForStarted blocks for up to its default 30 seconds without serving events.
    if (!Process.waitForStarted())
        return false;
    // A process that has already ended would never quit the loop, so its exit status and code are
    // read directly instead.
    if (Process.state() != QProcess::NotRunning)
        Loop.exec();
    else
        Ok = Process.exitStatus() == QProcess::NormalExit && Process.exitCode() == 0;
    return Ok;
}
