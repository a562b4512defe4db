#include "card/protocol/links/directudpprocessor.h"
#include "card/protocol/links/linkmodule.h"
#include "card/protocol/links/serialportprocessor.h"
#include "card/protocol/protocolhelper.h"
#include "card/protocol/protocolmanager.h"
#include "model/screen/monitorinfo.h"
#include "model/screen/networkparameterinfo.h"
#include "model/screen/serialportparameterinfo.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>

namespace {

// Run in a fresh process (a death test re-runs the program): the link module
// is looked for in an empty folder. Every link fails to be made with a text
// that names the module's file; the computer seems to have no ports and no
// adapters. Exits 0 when all of that holds, and says on stderr what did not.
int LinksWithoutModule()
{
    QTemporaryDir Folder;
    LinkModule::SetModuleFolder(Folder.path());
    int Failures = 0;
    const auto Check = [&Failures](bool Holds, const QString& What) {
        if (!Holds) {
            std::fprintf(stderr, "%s\n", qPrintable(What));
            ++Failures;
        }
    };
    for (const TProtocolType Type : {TProtocolType::Udp, TProtocolType::DirectUdp, TProtocolType::SerialPort}) {
        TMonitorInfo Screen;
        TCommunicationParameter* Link = Screen.CommunicationParameter();
        Link->SetProtocolType(Type);
        Link->NetWorkParameterInfo()->SetIp(QStringLiteral("127.0.0.1"));
        Link->DirectUdpParameterInfo()->SetIp(QStringLiteral("127.0.0.1"));
        Link->SerialPortParameterInfo()->SetPortName(QStringLiteral("/dev/ttyS0"));
        ProtocolManager Manager;
        // Twice: the failure stays and is reported the same way.
        for (int Attempt = 0; Attempt < 2; ++Attempt) {
            const auto Result = Manager.ClearContent(Screen);
            Check(Result->Status == ResultCodeType::CreateFail
                      && Result->ErrorText.contains(LinkModule::ModuleFileName()),
                  QStringLiteral("link %1: status %2, text \"%3\"")
                      .arg(int(Type))
                      .arg(int(Result->Status))
                      .arg(Result->ErrorText));
        }
    }
    TNetWorkParameterInfo Network;
    Network.SetIp(QStringLiteral("127.0.0.1"));
    UdpProcessor Processor;
    try {
        Processor.Create(Network, 100);
        Check(false, QStringLiteral("a UDP link was made"));
    } catch (const EProtocolError& Error) {
        Check(QString::fromUtf8(Error.what()).contains(LinkModule::ModuleFileName()),
              QStringLiteral("the UDP link said \"%1\"").arg(QString::fromUtf8(Error.what())));
    }
    Check(!Processor.Open(), QStringLiteral("a link that was not made opened"));
    Check(LinkModule::Get() == nullptr, QStringLiteral("a module was found"));
    Check(SerialPortProcessor::AvailablePorts().isEmpty(), QStringLiteral("serial ports were listed"));
    Check(DirectUdpProcessor::LocalAdapterAddresses().isEmpty(), QStringLiteral("adapters were listed"));
    return Failures;
}

} // namespace

TEST(LinkModule, WithoutTheModuleLinksFailNamingItsFile)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(LinksWithoutModule()), ::testing::ExitedWithCode(0), "");
}
