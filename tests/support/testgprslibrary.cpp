// A GPRS data-centre client library of the tests' own, built as a shared
// library and loaded by the program like the real one. Its "server" answers
// every data message at once for the same terminal: a card query (message
// 54) with a card description, any other request with status "0". It keeps
// a text log of its calls that the tests read through testgprs_log.
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>

#define TESTGPRS_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int KHandle = 5;
constexpr int KMessageSize = 1528;
constexpr int KIdLength = 16;
constexpr int KTypeAt = 32;
constexpr int KLengthAt = 34;
constexpr int KDataAt = 36;
constexpr int KDataCapacity = 1492;

std::mutex GLock;
std::string GLog;
std::deque<std::string> GQueue; // whole messages of KMessageSize bytes

// A reply frame of the card: "SGB", "0000", "0001", code and length as four
// digits, the body, "SGE" and the byte sum as two upper-case hex digits.
std::string ReplyFrame(int Code, const std::string& Body)
{
    char Head[32];
    std::snprintf(Head, sizeof Head, "SGB00000001%04d%04d", Code, int(Body.size()));
    std::string Frame = Head + Body + "SGE";
    unsigned Sum = 0;
    for (const char C : Frame)
        Sum += static_cast<unsigned char>(C);
    char Check[3];
    std::snprintf(Check, sizeof Check, "%02X", Sum % 256);
    return Frame + Check;
}

} // namespace

TESTGPRS_EXPORT int dcc_init(int Mode, unsigned short Reserved, const char* ServerIp, unsigned short ServerPort,
                             int Flags)
{
    std::lock_guard Lock(GLock);
    GLog += "init " + std::to_string(Mode) + ' ' + std::to_string(Reserved) + ' ' + ServerIp + ' '
            + std::to_string(ServerPort) + ' ' + std::to_string(Flags) + ';';
    return std::strcmp(ServerIp, "127.0.0.1") == 0 && ServerPort == 5050 ? KHandle : -1;
}

TESTGPRS_EXPORT int dcc_close(int Handle)
{
    std::lock_guard Lock(GLock);
    GLog += "close " + std::to_string(Handle) + ';';
    return 0;
}

TESTGPRS_EXPORT int dcc_msg_send_auth(int Handle, const char* Account, const char* Password)
{
    std::lock_guard Lock(GLock);
    GLog += "auth " + std::to_string(Handle) + ' ' + Account + ' ' + Password + ';';
    return std::strcmp(Account, "admin") == 0 && std::strcmp(Password, "secret") == 0 ? 0 : 1;
}

TESTGPRS_EXPORT int dcc_msg_send(int Handle, const void* Message)
{
    const auto* Bytes = static_cast<const unsigned char*>(Message);
    const std::string Id(reinterpret_cast<const char*>(Bytes), strnlen(reinterpret_cast<const char*>(Bytes), KIdLength));
    const int Length = Bytes[KLengthAt] | (Bytes[KLengthAt + 1] << 8);
    if (Handle != KHandle || Bytes[KTypeAt] != 0 || Length < 24 || Length > KDataCapacity)
        return -1;
    const std::string Frame(reinterpret_cast<const char*>(Bytes + KDataAt), size_t(Length));
    const int Code = std::stoi(Frame.substr(11, 4));
    const std::string Reply = ReplyFrame(Code + 5000, Code == 54 ? "PM4S,W64,H32," : "0");

    std::string Answer(KMessageSize, '\0');
    Answer.replace(0, Id.size(), Id);
    Answer[KLengthAt] = char(Reply.size() & 0xFF);
    Answer[KLengthAt + 1] = char(Reply.size() >> 8);
    Answer.replace(KDataAt, Reply.size(), Reply);
    std::lock_guard Lock(GLock);
    GLog += "send " + Id + ' ' + std::to_string(Code) + ';';
    GQueue.push_back(Answer);
    return 1;
}

TESTGPRS_EXPORT int dcc_msg_receive(int Handle, void* Message)
{
    std::lock_guard Lock(GLock);
    if (Handle != KHandle)
        return -1;
    if (GQueue.empty())
        return 0;
    std::memcpy(Message, GQueue.front().data(), KMessageSize);
    GQueue.pop_front();
    return 1;
}

// The calls so far, each "name arguments;"; the log starts empty again.
TESTGPRS_EXPORT const char* testgprs_log()
{
    static std::string Taken;
    std::lock_guard Lock(GLock);
    Taken.swap(GLog);
    GLog.clear();
    return Taken.c_str();
}
