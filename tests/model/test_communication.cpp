/*
 * Tests TCommunicationParameter, which holds the delay, frame length and chosen protocol together
 * with serial, network, direct-UDP and GPRS parameter objects. The tests cover the defaults, which
 * object and port text belong to each protocol, change reports that child objects send through the
 * parent's change target, and copying by Assign and Clone. Against a project database they also
 * check rows spread over CommunicationParams and one table per parameter kind, and a GPRS password
 * kept in a separate secrets file. FillSample sets every field away from its default and
 * ExpectSame compares all of them.
 */
#include "common/core/ledexception.h"
#include "common/files/safefilewriter.h"
#include "model/screen/communicationparameter.h"

#include "projectdbfixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Texts that would break or extend a statement that had them written in.
const QString Quote = QStringLiteral("O'Brien's \"port\"");
// The "%d" and "%s" check that a stored text is never treated as a format pattern.
const QString Percent = QStringLiteral("100% %d %s");
// The quote, the semicolon and the delete on ScreenInfo are checked at the end of the save test,
// where ScreenInfo must still have no rows.
const QString Semicolon = QStringLiteral("x'); delete from ScreenInfo; --");
// Uses a full-width semicolon alongside Chinese characters.
const QString Chinese = QStringLiteral("中文屏幕；测试");

// Compares every field of both objects, including the four parameter objects, so a field lost on
// save, load or copy shows up as its own failure.
void ExpectSame(const TCommunicationParameter& A, const TCommunicationParameter& B)
{
    EXPECT_EQ(A.Delay(), B.Delay());
    EXPECT_EQ(A.FrameLength(), B.FrameLength());
    EXPECT_EQ(A.ProtocolType(), B.ProtocolType());
    EXPECT_EQ(A.SerialPortParameterInfo()->PortName(), B.SerialPortParameterInfo()->PortName());
    EXPECT_EQ(A.SerialPortParameterInfo()->BaudRate(), B.SerialPortParameterInfo()->BaudRate());
    // The network and direct-UDP objects share one type, so pointers to the two accessors let a
    // single set of checks run on both.
    for (auto Pick : {&TCommunicationParameter::NetWorkParameterInfo, &TCommunicationParameter::DirectUdpParameterInfo}) {
        const TNetWorkParameterInfo* NA = (A.*Pick)();
        const TNetWorkParameterInfo* NB = (B.*Pick)();
        EXPECT_EQ(NA->Ip(), NB->Ip());
        EXPECT_EQ(NA->Port(), NB->Port());
        EXPECT_EQ(NA->Gateway(), NB->Gateway());
        EXPECT_EQ(NA->SubnetMask(), NB->SubnetMask());
    }
    const TGprsParameterInfo* GA = A.GprsParameterInfo();
    const TGprsParameterInfo* GB = B.GprsParameterInfo();
    EXPECT_EQ(GA->ModemId(), GB->ModemId());
    EXPECT_EQ(GA->Ip(), GB->Ip());
    EXPECT_EQ(GA->Port(), GB->Port());
    EXPECT_EQ(GA->Account(), GB->Account());
    EXPECT_EQ(GA->Password(), GB->Password());
    EXPECT_EQ(GA->EnableAuth(), GB->EnableAuth());
}

// Every value differs from the defaults; Text goes into every text field.
void FillSample(TCommunicationParameter& P, const QString& Text, int Seed)
{
    // Seed shifts every number, so successive cases write rows that differ. Gprs is chosen because
    // it is not the default protocol.
    P.SetDelay(10 + Seed);
    P.SetFrameLength(1024 + Seed);
    P.SetProtocolType(TProtocolType::Gprs);
    P.SerialPortParameterInfo()->SetPortName(Text);
    P.SerialPortParameterInfo()->SetBaudRate(115200 + Seed);
    TNetWorkParameterInfo* Net = P.NetWorkParameterInfo();
    Net->SetIp(Text + QStringLiteral("-ip"));
    Net->SetPort(6000 + Seed);
    Net->SetGateway(Text + QStringLiteral("-gw"));
    Net->SetSubnetMask(Text + QStringLiteral("-mask"));
    TNetWorkParameterInfo* Direct = P.DirectUdpParameterInfo();
    Direct->SetIp(QStringLiteral("10.0.0.%1").arg(Seed));
    Direct->SetPort(7000 + Seed);
    Direct->SetGateway(Text);
    Direct->SetSubnetMask(QStringLiteral("255.0.0.0"));
    TGprsParameterInfo* Gprs = P.GprsParameterInfo();
    Gprs->SetModemId(Text + QStringLiteral("-modem"));
    Gprs->SetIp(Text + QStringLiteral("-relay"));
    Gprs->SetPort(9000 + Seed);
    Gprs->SetAccount(Text + QStringLiteral("-account"));
    Gprs->SetPassword(Text + QStringLiteral("-secret"));
    Gprs->SetEnableAuth(true);
}

} // namespace

TEST(CommunicationParameter, NewObjectHasTheDefaultsOfEveryLink)
{
    TCommunicationParameter P;
    EXPECT_EQ(P.Delay(), 6);
    EXPECT_EQ(P.FrameLength(), 512);
    EXPECT_EQ(P.ProtocolType(), TProtocolType::SerialPort);
    EXPECT_EQ(P.SerialPortParameterInfo()->PortName(), QStringLiteral("COM1"));
    EXPECT_EQ(P.SerialPortParameterInfo()->BaudRate(), 57600);
    const TNetWorkParameterInfo* Net = P.NetWorkParameterInfo();
    EXPECT_EQ(Net->Ip(), QStringLiteral("192.168.1.133"));
    EXPECT_EQ(Net->Port(), 5050);
    EXPECT_EQ(Net->Gateway(), QStringLiteral("192.168.1.1"));
    EXPECT_EQ(Net->SubnetMask(), QStringLiteral("255.255.255.0"));
    const TNetWorkParameterInfo* Direct = P.DirectUdpParameterInfo();
    EXPECT_EQ(Direct->Ip(), QStringLiteral("255.255.255.255"));
    EXPECT_EQ(Direct->Port(), 8888);
    EXPECT_EQ(Direct->Gateway(), QString());
    EXPECT_EQ(Direct->SubnetMask(), QStringLiteral("255.255.255.0"));
    const TGprsParameterInfo* Gprs = P.GprsParameterInfo();
    EXPECT_EQ(Gprs->ModemId(), QString());
    EXPECT_EQ(Gprs->Ip(), QString());
    EXPECT_EQ(Gprs->Port(), 5050);
    EXPECT_EQ(Gprs->Account(), QStringLiteral("admin"));
    EXPECT_EQ(Gprs->Password(), QString());
    EXPECT_FALSE(Gprs->EnableAuth());

    // The two-argument constructor sets only the address and port. Gateway and mask keep the
    // network defaults.
    const TNetWorkParameterInfo Target(QStringLiteral("10.1.2.3"), 6001);
    EXPECT_EQ(Target.Ip(), QStringLiteral("10.1.2.3"));
    EXPECT_EQ(Target.Port(), 6001);
    EXPECT_EQ(Target.Gateway(), QStringLiteral("192.168.1.1"));
    EXPECT_EQ(Target.SubnetMask(), QStringLiteral("255.255.255.0"));
}

TEST(CommunicationParameter, PortTextAndParameterObjectFollowTheLink)
{
    TCommunicationParameter P;
    P.SerialPortParameterInfo()->SetPortName(QStringLiteral("/dev/ttyUSB0"));
    P.NetWorkParameterInfo()->SetPort(5050);
    P.DirectUdpParameterInfo()->SetPort(8889);
    P.GprsParameterInfo()->SetIp(QStringLiteral("relay.example"));
    P.GprsParameterInfo()->SetPort(7777);
    // Serial gives its port name as the port text, and every other protocol gives its port number
    // as text.
    struct TCase { TProtocolType Type; QString Text; ProtocolParameterInfo* Object; };
    const TCase Cases[] = {
        {TProtocolType::SerialPort, QStringLiteral("/dev/ttyUSB0"), P.SerialPortParameterInfo()},
        {TProtocolType::Udp, QStringLiteral("5050"), P.NetWorkParameterInfo()},
        {TProtocolType::DirectUdp, QStringLiteral("8889"), P.DirectUdpParameterInfo()},
        {TProtocolType::Gprs, QStringLiteral("7777"), P.GprsParameterInfo()},
        {TProtocolType(4), QString(), nullptr},
        {TProtocolType(0xFF), QString(), nullptr},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(int(C.Type));
        P.SetProtocolType(C.Type);
        EXPECT_EQ(P.GetPortText(), C.Text);
        EXPECT_EQ(P.GetProtocolParameterInfo(), C.Object);
    }
}

TEST(CommunicationParameter, HandlerReachesTheFourParameterObjects)
{
    TCommunicationParameter P;
    TChangeCounter Counter;
    P.SetChangeTarget(Counter.Target());
    // Every call here is reported, even SetDelay with the delay it already has and
    // SetEnableAuth(false) on a default of false, so these setters report without comparing
    // values.
    const std::function<void()> Cases[] = {
        [&] { P.SetDelay(P.Delay()); },
        [&] { P.SetFrameLength(256); },
        [&] { P.SetProtocolType(TProtocolType::Udp); },
        [&] { P.SerialPortParameterInfo()->SetBaudRate(9600); },
        [&] { P.NetWorkParameterInfo()->SetGateway(QString()); },
        [&] { P.DirectUdpParameterInfo()->SetSubnetMask(QString()); },
        [&] { P.GprsParameterInfo()->SetEnableAuth(false); },
    };
    int Expected = 0;
    for (const auto& Change : Cases) {
        Change();
        EXPECT_EQ(Counter.Count, ++Expected);
        // Changes inside the four child objects arrive at the same target as the parent's own
        // changes, all marked as screen settings.
        EXPECT_EQ(Counter.Last.Properties, TChangedProperties(TChangedProperty::ScreenSettings));
    }
}

TEST(CommunicationParameter, ResetDirectUdpSetsTheFrameLengthWithoutAnEvent)
{
    TCommunicationParameter P;
    P.DirectUdpParameterInfo()->SetIp(QStringLiteral("192.168.0.9"));
    P.DirectUdpParameterInfo()->SetPort(1234);
    // These values are set before the counter is attached, so they are not counted.
    P.SetFrameLength(2048);
    TChangeCounter Counter;
    P.SetChangeTarget(Counter.Target());
    P.ResetDirectUdp();
    EXPECT_EQ(P.DirectUdpParameterInfo()->Ip(), QStringLiteral("255.255.255.255"));
    EXPECT_EQ(P.DirectUdpParameterInfo()->Port(), 8888);
    EXPECT_EQ(P.FrameLength(), 512);
    // Ip and Port of the direct-UDP parameters, nothing for the frame length.
    EXPECT_EQ(Counter.Count, 2);
}

TEST(CommunicationParameter, AssignCopiesEveryLinkThroughTheSetters)
{
    TCommunicationParameter Source, Target;
    FillSample(Source, Chinese, 3);
    TChangeCounter Counter;
    Target.SetChangeTarget(Counter.Target());
    // Assign copies through the setters, so every copied field reports once to the target's change
    // target.
    Target.Assign(Source);
    ExpectSame(Target, Source);
    // 3 own values, 2 serial, 4 + 4 network, 6 GPRS.
    EXPECT_EQ(Counter.Count, 19);
}

TEST(CommunicationParameter, GprsCloneKeepsValuesAndHandler)
{
    TGprsParameterInfo Source;
    TChangeCounter Counter;
    Source.SetChangeTarget(Counter.Target());
    Source.SetModemId(QStringLiteral("M-01"));
    Source.SetIp(QStringLiteral("relay.local"));
    Source.SetPort(6060);
    Source.SetAccount(QStringLiteral("user"));
    Source.SetPassword(QStringLiteral("pw"));
    Source.SetEnableAuth(true);
    const std::unique_ptr<TGprsParameterInfo> Copy = Source.Clone();
    EXPECT_EQ(Copy->ModemId(), QStringLiteral("M-01"));
    EXPECT_EQ(Copy->Ip(), QStringLiteral("relay.local"));
    EXPECT_EQ(Copy->Port(), 6060);
    EXPECT_EQ(Copy->Account(), QStringLiteral("user"));
    EXPECT_EQ(Copy->Password(), QStringLiteral("pw"));
    EXPECT_TRUE(Copy->EnableAuth());
    // The six setters above fired before the clone was made.
    EXPECT_EQ(Counter.Count, 6); // cloning itself fires nothing
    Copy->SetPort(1);
    // The copy reports to the source's change target.
    EXPECT_EQ(Counter.Count, 7); // the copy announces through the same target
}

class CommunicationParameterDb : public TProjectDbFixture
{
};

TEST_F(CommunicationParameterDb, SavedObjectsReadBackWithEveryText)
{
    struct TCase { const char* Name; QString Text; };
    const TCase Cases[] = {
        {"quote", Quote},
        {"percent", Percent},
        {"semicolon", Semicolon},
        {"chinese", Chinese},
        {"empty", QString()},
    };
    int Seed = 0;
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TCommunicationParameter Source;
        FillSample(Source, C.Text, ++Seed);
        // Each case saves under the next free id, so all five objects stay in the database for the
        // row counts at the end.
        const int Id = Data().GetNextId(QStringLiteral("CommunicationParams"));
        Source.SaveToDatabase(Db(), Id);

        TCommunicationParameter Loaded;
        TChangeCounter Counter;
        Loaded.SetChangeTarget(Counter.Target());
        Loaded.LoadFromDatabase(Db(), Id);
        ExpectSame(Loaded, Source);
        // Loading sets the fields without going through the reporting setters, so the attached
        // counter stays at zero.
        EXPECT_EQ(Counter.Count, 0);
    }
    const int Count = int(std::size(Cases));
    EXPECT_EQ(RowCount(QStringLiteral("CommunicationParams")), Count);
    EXPECT_EQ(RowCount(QStringLiteral("SerialPortParams")), Count);
    // Each save writes two network rows, one for the network link and one for direct UDP.
    EXPECT_EQ(RowCount(QStringLiteral("NetWorkParams")), 2 * Count);
    EXPECT_EQ(RowCount(QStringLiteral("GprsParams")), Count);
    // Nothing a text held ran as a statement.
    EXPECT_EQ(RowCount(QStringLiteral("ScreenInfo")), 0);
}

TEST_F(CommunicationParameterDb, NetworkRowComesBeforeTheDirectUdpRow)
{
    TCommunicationParameter Source;
    Source.NetWorkParameterInfo()->SetIp(QStringLiteral("10.0.0.1"));
    Source.SaveToDatabase(Db(), 1);
    TSqlStatement Row = Data().Query(QStringLiteral("select * from CommunicationParams where ID=1"));
    ASSERT_TRUE(Row.Step());
    const int NetWorkId = Row.Int(QStringLiteral("NetWorkParamId"));
    // The network row is saved first and takes the lower id, and the direct-UDP row takes the next
    // one.
    EXPECT_EQ(Row.Int(QStringLiteral("DirectUdpParamId")), NetWorkId + 1);
    TSqlStatement Net = Data().Query(QStringLiteral("select Ip from NetWorkParams order by ID"));
    ASSERT_TRUE(Net.Step());
    EXPECT_EQ(Net.Text(QStringLiteral("Ip")), QStringLiteral("10.0.0.1"));
    ASSERT_TRUE(Net.Step());
    // The second row holds the broadcast default, since only the network address was changed.
    EXPECT_EQ(Net.Text(QStringLiteral("Ip")), QStringLiteral("255.255.255.255"));
}

TEST_F(CommunicationParameterDb, RowWithoutDirectUdpParametersKeepsTheBroadcastDefaults)
{
    TCommunicationParameter Source;
    FillSample(Source, QStringLiteral("old"), 1);
    Source.SaveToDatabase(Db(), 1);
    // A file from before the direct-UDP link: its column was added with 0.
    Data().Execute(QStringLiteral("update CommunicationParams set DirectUdpParamId=0"));

    TCommunicationParameter Loaded;
    Loaded.LoadFromDatabase(Db(), 1);
    EXPECT_EQ(Loaded.DirectUdpParameterInfo()->Ip(), QStringLiteral("255.255.255.255"));
    EXPECT_EQ(Loaded.DirectUdpParameterInfo()->Port(), 8888);
    EXPECT_EQ(Loaded.NetWorkParameterInfo()->Ip(), QStringLiteral("old-ip"));
    EXPECT_EQ(Loaded.GprsParameterInfo()->Password(), QStringLiteral("old-secret"));
}

TEST_F(CommunicationParameterDb, MissingRowsKeepTheValues)
{
    TCommunicationParameter Loaded, Before;
    FillSample(Loaded, Chinese, 2);
    FillSample(Before, Chinese, 2);
    // No row 99 exists, so the load leaves every sample value in place.
    Loaded.LoadFromDatabase(Db(), 99);
    ExpectSame(Loaded, Before);

    // A link row that points to parameter rows that do not exist.
    Data().Execute(QStringLiteral("insert into CommunicationParams"
                                " (ID,Delay,FrameLength,ProtocolType,SerialPortParamId,NetWorkParamId,DirectUdpParamId,GprsParamId)"
                                " values(3,9,128,1,50,51,52,53)"));
    Loaded.LoadFromDatabase(Db(), 3);
    EXPECT_EQ(Loaded.Delay(), 9);
    EXPECT_EQ(Loaded.FrameLength(), 128);
    // Stored protocol 1 loads as Udp. The parameter ids 50 to 53 point to rows that do not exist,
    // so those objects keep their earlier values.
    EXPECT_EQ(Loaded.ProtocolType(), TProtocolType::Udp);
    EXPECT_EQ(Loaded.GprsParameterInfo()->ModemId(), Before.GprsParameterInfo()->ModemId());
    EXPECT_EQ(Loaded.SerialPortParameterInfo()->PortName(), Before.SerialPortParameterInfo()->PortName());
}

TEST_F(CommunicationParameterDb, StoredLinkOutsideAByteIsNoLink)
{
    TCommunicationParameter Source;
    Source.SaveToDatabase(Db(), 1);
    Data().Execute(QStringLiteral("update CommunicationParams set ProtocolType=257"));
    TCommunicationParameter Loaded;
    Loaded.LoadFromDatabase(Db(), 1);
    // 257 masked to a byte would be 1, which is Udp, so an empty result shows the stored value is
    // not truncated to a byte.
    EXPECT_EQ(Loaded.GetProtocolParameterInfo(), nullptr);
    EXPECT_EQ(Loaded.GetPortText(), QString());
}

TEST_F(CommunicationParameterDb, GprsPasswordIsKeptInTheSecretStoreAndOlderRowsGiveTheirsUp)
{
    const auto Column = [this](int AId) {
        TSqlStatement Row = Data().Query(QStringLiteral("select Password from GprsParams where ID=?"), {AId});
        // "(no row)" tells a missing row apart from a stored empty password.
        return Row.Step() ? Row.Text(QStringLiteral("Password")) : QStringLiteral("(no row)");
    };
    TGprsParameterInfo Source;
    Source.SetModemId(QStringLiteral("13800000001"));
    Source.SetIp(QStringLiteral("relay.example"));
    Source.SetAccount(QStringLiteral("depot"));
    Source.SetPassword(QStringLiteral("pw-4711"));
    Source.SaveToDatabase(Db(), 1);
    // The column stays, empty; the password is in the store.
    EXPECT_EQ(Column(1), QString());
    QFile Store(FFolder.Secrets().FileName());
    ASSERT_TRUE(Store.open(QIODevice::ReadOnly));
    EXPECT_TRUE(Store.readAll().contains("pw-4711"));
    TGprsParameterInfo Loaded;
    Loaded.LoadFromDatabase(Db(), 1);
    EXPECT_EQ(Loaded.Password(), QStringLiteral("pw-4711"));

    // A row of an older project holds its password; the next save moves it.
    Data().Execute(QStringLiteral("update GprsParams set Password='old-pw' where ID=1"));
    TGprsParameterInfo Older;
    Older.LoadFromDatabase(Db(), 1);
    EXPECT_EQ(Older.Password(), QStringLiteral("old-pw"));
    Older.SaveToDatabase(Db(), 2);
    // Saving the older object under a new id moves the password out of the column and into the
    // store.
    EXPECT_EQ(Column(2), QString());
    TGprsParameterInfo Moved;
    Moved.LoadFromDatabase(Db(), 2);
    EXPECT_EQ(Moved.Password(), QStringLiteral("old-pw"));

    // A password cleared by the user stays cleared.
    Moved.SetPassword(QString());
    Moved.SaveToDatabase(Db(), 3);
    TGprsParameterInfo Cleared;
    Cleared.LoadFromDatabase(Db(), 3);
    // An emptied password loads as empty, not as the earlier one kept in the store.
    EXPECT_EQ(Cleared.Password(), QString());

    // A password that cannot be kept does not stop the save: the row is
    // written, without it, and the save is told which module's password
    // was not kept and why.
    Moved.SetPassword(QStringLiteral("pw-new"));
    // The hook makes the Replace step of the secrets file writer fail, so the store cannot be
    // updated during the save.
    TSafeFileWriter::SetFailureHook([](TSafeFileWriter::TStep AStep, const QString&) {
        return AStep == TSafeFileWriter::TStep::Replace;
    });
    EXPECT_NO_THROW(Moved.SaveToDatabase(Db(), 4));
    // The hook is cleared straight away so that later writes of the secrets file succeed again.
    TSafeFileWriter::SetFailureHook({});
    EXPECT_EQ(Column(4), QString());
    const QStringList NotKept = Db().TakeNotKept();
    ASSERT_EQ(NotKept.size(), 1);
    EXPECT_TRUE(NotKept[0].contains(Moved.ModemId())) << NotKept[0].toStdString();
    // The message names the module by its modem id and gives the store's path in the platform's
    // own separators.
    EXPECT_TRUE(NotKept[0].contains(QDir::toNativeSeparators(FFolder.Secrets().FileName()))) << NotKept[0].toStdString();
}
