/*
 * Checks the card protocol's frames and text helpers against fixed byte layouts. The display, file
 * and colony protocols build frames whose head, body and trailing checksum sit at set offsets,
 * with the checksums from CardFrames. ProtocolHelper turns text into and out of the GBK code page
 * and reads comma-separated reply items. Packetise cuts a file into frames no longer than the
 * frame length, and FrameParser picks the awaited reply out of a stream of chunks. Only the
 * unencodable-character test touches shared state: it starts and stops the log and reads it back.
 */
#include "card/protocol/colonyprotocol.h"
#include "card/protocol/displayprotocol.h"
#include "card/protocol/fileprotocol.h"
#include "card/protocol/frameparser.h"
#include "card/protocol/protocolhelper.h"
#include "card/protocol/protocolmanager.h"
#include "cardframes.h"
#include "common/config/apppaths.h"
#include "common/log/loghandler.h"
#include "model/screen/displayinfo.h"
#include "model/screen/monitorinfo.h"
#include "support/daylogs.h"
#include "support/tempappfolder.h"

#include <QDate>
#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

TEST(ProtocolFrames, BuiltFramesMatchTheLayout)
{
    TDisplayInfo Display;
    Display.SetOpenScreen(true);
    DisplayProtocol Power(50, &Display);
    Power.SetPowerBody();
    const QByteArray Head = "SGB0001000000500002S1SGE";
    EXPECT_EQ(Power.Build(), Head + CardFrames::Checksum(Head));

    const QByteArray Data(100, 'x');
    FileProtocol Packet(0, 0, Data, QStringLiteral("ALL.SCF"));
    const QByteArray Frame = Packet.Build();
    // 144 = 39 bytes before the data + 100 data bytes + 5 trailing bytes, the "SGE" marker and two
    // checksum characters.
    ASSERT_EQ(Frame.size(), 144);
    // The body runs from offset 19 to 139: a 16-byte name, a 4-byte offset and 100 data bytes, so
    // its length field reads 0120.
    EXPECT_EQ(Frame.mid(15, 4), "0120");
    EXPECT_EQ(Frame.mid(19, 16), QByteArray("ALL.SCF") + QByteArray(9, '\0'));
    EXPECT_EQ(qFromLittleEndian<quint32>(Frame.constData() + 35), 0u);
    EXPECT_EQ(Frame.mid(39, 100), Data);
    EXPECT_EQ(Frame.right(5).left(3), "SGE");

    FileProtocol Read(0, 0, {}, {});
    // ReadBody takes the body alone, without the 19-byte head and the 5-byte trailer.
    Read.ReadBody(Frame.mid(19, 120));
    EXPECT_EQ(Read.Data, Data);
    // Five bytes cannot hold even the 20 bytes of name and offset, so ReadBody throws.
    EXPECT_THROW(Read.ReadBody("short"), EProtocolError);
    // The name field holds 16 bytes, so a 17-byte name is refused when the packet is made.
    EXPECT_THROW(FileProtocol(0, 0, {}, QStringLiteral("A_NAME_OF_17_BYTE")), EProtocolError);

    // The fourth date number is the weekday with Sunday as 0: 5 March 2015 is a Thursday (4) and 8
    // March a Sunday (0). No number is zero-padded.
    EXPECT_EQ(DisplayProtocol::DateTimeBody(QDateTime(QDate(2015, 3, 5), QTime(8, 4, 9))), "D2015-3-5-4,T8:4:9,");
    EXPECT_EQ(DisplayProtocol::DateTimeBody(QDateTime(QDate(2015, 3, 8), QTime(23, 59, 0))), "D2015-3-8-0,T23:59:0,");

    ColonyProtocol Command(57);
    // Command 7 is written as the two digits "07", then four zero bytes, then the text.
    Command.SetCommandBody(7, QStringLiteral("A"));
    EXPECT_FALSE(Command.DirectionFlag);
    EXPECT_EQ(Command.Body, QByteArray("07") + QByteArray(4, '\0') + "A");
    Command.SetCommandBody(123, QString());
    EXPECT_EQ(Command.Body.left(2), "12");
}

TEST(ProtocolFrames, TextBodiesUseTheGbkCodePage)
{
    EXPECT_EQ(ProtocolHelper::EncodeText(QStringLiteral("P中文,")), QByteArray("P\xD6\xD0\xCE\xC4,"));
    // A character the code page lacks throws instead of being replaced.
    EXPECT_THROW(ProtocolHelper::EncodeText(QString::fromUtf8("\xF0\x9F\x98\x80")), EProtocolError);
    bool Ok = false;
    EXPECT_EQ(ProtocolHelper::DecodeText("\xD6\xD0", &Ok), QStringLiteral("中"));
    EXPECT_TRUE(Ok);
    // A lead byte without its trail byte is no GBK text.
    EXPECT_TRUE(ProtocolHelper::DecodeText("P\xD6", &Ok).isEmpty());
    EXPECT_FALSE(Ok);

    // Reply text: UTF-8 first; a card that sends the GBK code page is read in
    // it; what is neither keeps its ASCII characters.
    const struct
    {
        QByteArray Bytes;
        QString Text;
    } Replies[] = {
        {"PM4S,W64,", QStringLiteral("PM4S,W64,")},
        {"SA1,M\xE6\x8E\xA7\xE5\x88\xB6\xE5\x8D\xA1,W64", QStringLiteral("SA1,M控制卡,W64")},
        {"M\xD6\xD0\xCE\xC4,", QStringLiteral("M中文,")},
        {"A\x81 B\xE6", QStringLiteral("A? B?")},
        {"", QString()},
    };
    // On a mismatch, the reply bytes are shown in hex.
    for (const auto& R : Replies)
        EXPECT_EQ(ProtocolHelper::BytesToString(R.Bytes), R.Text) << R.Bytes.toHex().toStdString();
    // The item after "R" is still found when an earlier item holds multibyte text.
    EXPECT_EQ(ProtocolHelper::FindReplyItem("SA1,M\xE6\x8E\xA7,R0,", QStringLiteral("R")), "0");

    qint64 Value = -1;
    // Spaces around the number are ignored, while trailing junk or an empty field fails.
    EXPECT_TRUE(ProtocolHelper::BytesToInt(" 12 ", Value));
    EXPECT_EQ(Value, 12);
    EXPECT_FALSE(ProtocolHelper::BytesToInt("1x", Value));
    EXPECT_FALSE(ProtocolHelper::BytesToInt("", Value));

    // Item values are cut to 14 characters: sixteen hex digits come back as "0123456789ABCD".
    EXPECT_EQ(ProtocolHelper::FindReplyItem("P12,S0123456789ABCDEF,", QStringLiteral("S")), "0123456789ABCD");
    EXPECT_EQ(ProtocolHelper::FindReplyItem("P12,S0123456789ABCDEF,", QStringLiteral("P")), "12");
    EXPECT_EQ(ProtocolHelper::FindReplyItem("P12,W5,", QStringLiteral("W")), "");
}

TEST(ProtocolFrames, AnUnencodableCharacterIsNeverNamed)
{
    // A password or a variable text with a character that GBK lacks (Thai
    // ko kai, U+0E01): the request fails, and neither its result nor the log
    // tells which character it was.
    TTempAppFolder Folder;
    // The log runs so that the day's log can be read back and searched once the requests are done.
    TLogHandler::Start();
    const QString Secret = QStringLiteral("se") + QChar(0x0E01) + QStringLiteral("cret");
    ColonyClientInfo Client;
    Client.Ip = QStringLiteral("127.0.0.1");
    Client.Port = 9;
    Client.Password = Secret;
    ProtocolManager Manager;
    TMonitorInfo Screen;
    std::vector<QString> Texts;
    for (const auto& Result : {Manager.ColonyLogin(Client), Manager.GetColonyCardList(Client),
                               Manager.SendColonyCommand(Screen, 1, Secret)}) {
        EXPECT_EQ(Result->Status, ResultCodeType::Fail);
        EXPECT_FALSE(Result->ErrorText.isEmpty());
        Texts.push_back(Result->ErrorText);
    }
    try {
        ProtocolHelper::EncodeText(Secret);
        ADD_FAILURE() << "no exception";
    } catch (const EProtocolError& Error) {
        Texts.push_back(QString::fromUtf8(Error.what()));
    }
    TLogHandler::Stop();
    Texts.push_back(QString::fromUtf8(ReadDayLogs()));
    // The front entry is the first request's error text, which must appear in the log.
    EXPECT_TRUE(Texts.back().contains(Texts.front())); // the failure is logged
    for (const QString& Text : Texts) {
        // Neither the character itself, its hex code, its decimal code 3585 nor the rest of the
        // secret may appear in any text.
        EXPECT_FALSE(Text.contains(QChar(0x0E01))) << Text.toStdString();
        EXPECT_FALSE(Text.contains(QStringLiteral("0e01"), Qt::CaseInsensitive)) << Text.toStdString();
        EXPECT_FALSE(Text.contains(QStringLiteral("3585"))) << Text.toStdString();
        EXPECT_FALSE(Text.contains(QStringLiteral("cret"))) << Text.toStdString();
    }
}

TEST(ProtocolFrames, ReplyCodes)
{
    for (const int Code : {0, 5, 7, 10, 21, 50, 54, 80, 87, 5000, 5004, 5054, 5087, 5057})
        EXPECT_TRUE(ProtocolHelper::IsValidMessageCode(quint16(Code))) << Code;
    // 57 is refused while 5057 is accepted, so validity depends on the whole code.
    for (const int Code : {6, 8, 11, 22, 53, 57, 88, 4999, 5006, 5088, 9999})
        EXPECT_FALSE(ProtocolHelper::IsValidMessageCode(quint16(Code))) << Code;
}

struct TPacketCase
{
    int Size;
    std::vector<int> Lengths;
    std::vector<quint32> Offsets;
};

TEST(ProtocolFrames, PacketiserCutsFilesAtTheFrameLength)
{
    // With a frame length of 512, each packet carries 468 data bytes (512 less 44 bytes of
    // framing). So 1000 bytes split into 468 + 468 + 64, an exact 936 bytes still ends with an
    // empty packet at offset 936, and an empty file gives one empty packet.
    const TPacketCase Cases[] = {
        {1000, {468, 468, 64}, {0, 468, 936}},
        {936, {468, 468, 0}, {0, 468, 936}},
        {0, {0}, {0}},
    };
    for (const TPacketCase& C : Cases) {
        QByteArray Data(C.Size, '\0');
        for (int I = 0; I < C.Size; ++I)
            Data[I] = char(I * 7);
        const auto Frames = ProtocolManager::Packetise(Data, QStringLiteral("ALL.SEF"), false, 512, 10);
        ASSERT_EQ(Frames.size(), C.Lengths.size()) << C.Size;
        QByteArray Joined;
        for (size_t I = 0; I < Frames.size(); ++I) {
            EXPECT_LE(Frames[I].size(), 512);
            FileProtocol Packet(0, 0, {}, {});
            // The body lies between the 19-byte head and the 5-byte trailer.
            Packet.ReadBody(Frames[I].mid(19, Frames[I].size() - 24));
            EXPECT_EQ(Packet.Data.size(), C.Lengths[I]) << C.Size << " packet " << I;
            EXPECT_EQ(Packet.Offset, C.Offsets[I]) << C.Size << " packet " << I;
            Joined += Packet.Data;
        }
        EXPECT_EQ(Joined, Data);
    }
    EXPECT_EQ(ProtocolHelper::GetFrameLength(), 512);
    // A frame length of 44 is only the framing, leaving no room for data, so Packetise throws.
    EXPECT_THROW(ProtocolManager::Packetise("x", QStringLiteral("A"), false, 44, 4), EProtocolError);
}

struct TParseCase
{
    const char* Name;
    std::vector<QByteArray> Chunks;
    FrameParser::TOutcome Outcome;
};

TEST(ProtocolFrames, ParserFindsTheReplyAndSkipsTheRest)
{
    using O = FrameParser::TOutcome;
    const QByteArray Good = CardFrames::Reply(5020, "0");
    // A reply whose checksum has a hex letter, written in lower case.
    QByteArray LowerCase;
    // Data letters are tried until the reply's last two checksum characters hold a letter, so that
    // lowering them changes the frame.
    for (char C = 'a'; LowerCase.isEmpty() || LowerCase.right(2) == LowerCase.right(2).toLower(); ++C)
        LowerCase = CardFrames::Reply(5020, QByteArray(1, C));
    LowerCase = LowerCase.left(LowerCase.size() - 2) + LowerCase.right(2).toLower();
    QByteArray Reversed = Good;
    // The eight bytes from offset 3 are overwritten, turning the frame's direction field around.
    Reversed.replace(3, 8, "00010000");
    const TParseCase Cases[] = {
        {"whole", {Good}, O::Accepted},
        {"noise first", {"\x01xxSGBSG" + Good}, O::Accepted},
        {"split", {Good.left(10), Good.mid(10, 14), Good.mid(24)}, O::Accepted},
        {"wrong checksum", {Good.left(Good.size() - 1) + "Z"}, O::Rejected},
        {"lower-case checksum", {LowerCase}, O::Rejected},
        {"reversed direction", {Reversed}, O::Rejected},
        {"code 57", {CardFrames::Reply(57, "0")}, O::Rejected},
        {"other request's reply, then ours", {CardFrames::Reply(5021, "0") + Good}, O::Accepted},
        {"other request's reply only", {CardFrames::Reply(5021, "0")}, O::NeedMore},
        {"bad frame, then ours", {Good.left(Good.size() - 1) + "Z" + Good}, O::Accepted},
        {"start marker with a made-up length", {"SGB00000001502099990" + Good}, O::Accepted},
        {"incomplete", {Good.left(Good.size() - 1)}, O::NeedMore},
    };
    for (const TParseCase& C : Cases) {
        FrameParser Parser;
        Parser.Begin(20);
        O Outcome = O::NeedMore;
        // Only the outcome of the last chunk counts, as the split case needs the earlier chunks to
        // answer NeedMore.
        for (const QByteArray& Chunk : C.Chunks)
            Outcome = Parser.Feed(Chunk);
        EXPECT_EQ(Outcome, C.Outcome) << C.Name;
        if (C.Outcome == O::Accepted) {
            EXPECT_EQ(Parser.ReplyCode(), 5020) << C.Name;
            EXPECT_EQ(Parser.ReplyData(), "0") << C.Name;
        }
    }

    // After a bad frame a later reply is still found.
    FrameParser Parser;
    Parser.Begin(20);
    // A rejected frame does not stop the parser: the same parser accepts a good reply fed next.
    EXPECT_EQ(Parser.Feed(Good.left(Good.size() - 1) + "Z"), O::Rejected);
    EXPECT_EQ(Parser.Feed(Good), O::Accepted);
}

} // namespace
