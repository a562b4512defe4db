// The system configuration "config/configs.xml" (a file the user may edit):
// the handler starts on it and every value reader runs.
#include "common/config/apppaths.h"
#include "common/config/systemconfighandler.h"

#include "fuzzsupport.h"

#include <QTemporaryDir>

namespace {

// The program folder of the run; the configuration file inside it.
QString ConfigFile()
{
    static QTemporaryDir Folder;
    static const bool Set = (AppPaths::SetAppFolder(Folder.path()), true);
    Q_UNUSED(Set);
    return TSystemConfigHandler().GetConfigFileName();
}

void ReadEverything(const QByteArray& AXml)
{
    const QString File = ConfigFile();
    QDir().mkpath(QFileInfo(File).path());
    QFile::remove(File + QStringLiteral(".bad"));
    QFile Config(File);
    if (!Config.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    Config.write(AXml);
    Config.close();
    TSystemConfigHandler Handler;
    if (!Handler.Init())
        return;
    Handler.GetParametersModeValue(QStringLiteral("AdvertisementPassword"), QString());
    Handler.GetLastProjectFileName();
    for (const TScanSetInfo& Info : Handler.ScanSets().GetScanSetList())
        Info.ModuleFlags();
    for (int Index = 0; Index < Handler.ScanSets().GetScanSetCount(); ++Index)
        Handler.ScanSets().GetScanSetInfo(Index);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::StartApplication();
    FuzzSupport::WriteSeedsAndExitWhenAsked([](const FuzzSupport::TSeedWriter& Seed) {
        // The defaults the handler writes on a first start.
        const QString File = ConfigFile();
        QFile::remove(File);
        TSystemConfigHandler().Init();
        QFile Written(File);
        if (Written.open(QIODevice::ReadOnly))
            Seed(QStringLiteral("configs.xml"), Written.readAll());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    ReadEverything(FuzzSupport::Bytes(Data, Size));
    return 0;
}
