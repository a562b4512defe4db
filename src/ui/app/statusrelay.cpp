/*
 * Maps status codes to texts through a fixed table, read from the current language with the
 * table's text as fallback. Posted codes are emitted as a signal. GStatusRelay gives the one
 * shared relay.
 */
#include "ui/app/statusrelay.h"

#include "common/text/languagehandler.h"

namespace {

// One status code: where its text lies in the language files, its fallback text, and whether it
// shows as an error.
struct TStatusEntry
{
    int Code;
    const char* Section; // nullptr: a message key
    const char* Key;
    const char* Default; // UTF-8, shown when no language file has the key
    bool IsError;
};

const TStatusEntry KStatusEntries[] = {
    {1, nullptr, "Comm.ProtocolTestStart", "正在连接控制卡，请稍候...", false},
    {2, "TDlgNetworkSetting", "Messages.LabelTestResult.Success.Caption", "通讯测试成功！", false},
    {3, "TDlgNetworkSetting", "Messages.LabelTestResult.Fail.Caption", "通讯测试失败！", true},
    {4, nullptr, "Comm.ProtocolSuccess", "连接控制卡成功。", false},
    {5, nullptr, "Comm.ProtocolFail", "操作失败，请检查串口或网络是否正常。", true},
    {6, nullptr, "Comm.ProtocolOnScreenSuccess", "开屏成功！", false},
    {7, nullptr, "Comm.ProtocolOffScreenSuccess", "已关屏。", false},
    {8, nullptr, "Comm.ProtocolSetAutoOnOff", "设置定时开关屏成功。", false},
    {16, nullptr, "Comm.ProtocolReadParamsSuccess", "参数回读成功。", false},
    {17, nullptr, "Comm.ConnectColonyServerSuccess", "连接集群服务器成功。", false},
    {18, nullptr, "Comm.ConnectColonyServerFail", "连接集群服务器失败。", false},
    {19, nullptr, "Comm.ConnectingColonyServer", "正在连接集群服务器，请稍后...", false},
};

} // namespace

TStatusRelay::TStatusRelay(QObject* Parent)
    : QObject(Parent)
{
}

void TStatusRelay::PostStatus(int Code)
{
    Q_EMIT StatusPosted(Code);
}

QString TStatusRelay::GetStatusText(int Code, bool* IsError, bool* Known)
{
    // Both outputs start as not-error and known, so code 0 reports its empty text as known.
    if (IsError)
        *IsError = false;
    if (Known)
        *Known = true;
    if (Code == 0)
        return QString();
    // Linear search: the codes are not contiguous (9 to 15 are absent).
    for (const TStatusEntry& Entry : KStatusEntries) {
        if (Entry.Code != Code)
            continue;
        if (IsError)
            *IsError = Entry.IsError;
        const QString Key = QString::fromLatin1(Entry.Key);
        const QString Default = QString::fromUtf8(Entry.Default);
        if (Entry.Section)
            return GLanguageHandler()->GetSectionText(QString::fromLatin1(Entry.Section), Key, Default);
        return GLanguageHandler()->GetMessage(Key, Default);
    }
    if (Known)
        *Known = false;
    return QString();
}

TStatusRelay* GStatusRelay()
{
    // Built on the first call; local static initialisation is thread-safe in C++11.
    static TStatusRelay Instance;
    return &Instance;
}
