/*
 * Runs one card request on a worker thread. run calls Execute, which picks the protocol-manager
 * operation from the request's variant alternative (and, for screen commands, from its Kind), and
 * turns any std::exception into a Fail result. The result leaves through Completed as a shared
 * pointer owned by the receiver. Cancel and the destructor reach the same FManager, so a cancel
 * from another thread ends the running operation's wait and lets run report.
 */
#include "card/protocol/sendprotocolhelper.h"

#include "card/protocol/protocolhelper.h"
#include "common/text/languagehandler.h"
#include "model/screen/gprsparameterinfo.h"
#include "model/screen/monitorinfo.h"
#include "model/screen/protocolparameterinfo.h"

namespace {

// Used when a request lacks the screen or the link parameter its operation needs; run turns it
// into a Fail result whose ErrorText is this message.
[[noreturn]] void BadParameters()
{
    throw EProtocolError(QStringLiteral("The command's parameters do not fit it"));
}

// Used for a command number no branch handles; the text comes from the language in use, with the
// Chinese text as its default.
[[noreturn]] void InvalidCommand()
{
    throw EProtocolError(
        GLanguageHandler()->GetMessage(QStringLiteral("Comm.InvalidCommand"), QStringLiteral("无效的命令号。")));
}

} // namespace

SendProtocolHelper::SendProtocolHelper(TCardRequest ARequest, std::shared_ptr<TMonitorInfo> AScreen,
                                       QObject* Parent)
    : QThread(Parent), FRequest(std::move(ARequest)), FScreen(std::move(AScreen))
{
    // Both types are registered so that Completed can carry them through a queued connection to
    // receivers on other threads.
    qRegisterMetaType<TProtocolResultPtr>();
    qRegisterMetaType<TCardCommand>();
}

std::shared_ptr<TMonitorInfo> SendProtocolHelper::WorkingCopy(const TMonitorInfo& AScreen)
{
    auto Copy = std::make_shared<TMonitorInfo>();
    // The worker's copy leaves the shared colour filter alone.
    Copy->SetDrivesColorFilter(false);
    // The name suffix and the two automatic timing flags are set after Assign, so the copy has
    // them whatever Assign carries.
    Copy->Assign(AScreen);
    Copy->SetNameSuffix(AScreen.NameSuffix());
    Copy->SetDotFrequencyAuto(AScreen.DotFrequencyAuto());
    Copy->SetLineBlankingAuto(AScreen.LineBlankingAuto());
    return Copy;
}

SendProtocolHelper::~SendProtocolHelper()
{
    // Cancel comes first so that a worker waiting on a card returns early; wait then keeps
    // FManager and FRequest alive until run has finished.
    Cancel();
    wait();
}

void SendProtocolHelper::Cancel()
{
    FManager.Cancel();
}

TMonitorInfo& SendProtocolHelper::RequireScreen() const
{
    if (!FScreen)
        BadParameters();
    return *FScreen;
}

std::unique_ptr<TProtocolResult> SendProtocolHelper::Execute()
{
    ProtocolManager& M = FManager;
    using namespace CardRequest;
    using C = TCardCommand;
    // Screen commands share one alternative and need a screen; the Kind picks the operation, and
    // ScreenOn and ScreenOff both go to SendPowerState with the same screen.
    if (const auto* Request = std::get_if<OnScreen>(&FRequest)) {
        switch (Request->Kind) {
        case C::ScreenOn:
        case C::ScreenOff: return M.SendPowerState(RequireScreen());
        case C::QueryDisplayInfo: return M.QueryDisplayInfo(RequireScreen());
        case C::SendTimedOnOff: return M.SendDisplayInfo(RequireScreen());
        case C::SendDateTime: return M.SendDateTime(RequireScreen());
        case C::QueryCard: return M.GetControlCardInfo(RequireScreen());
        case C::SendBrightness: return M.SendBrightness(RequireScreen());
        case C::SendBrightnessAndSave: return M.SendBrightnessAndSave(RequireScreen());
        case C::ReadScreenParaFile:
            return M.RequestFile(RequireScreen(), ProtocolManager::FileReadScreenPara, QStringLiteral("ALL_R.SCF"));
        default:
            // A number whose command needs parameters of its own, or none at all.
            if (quint8(Request->Kind) <= quint8(C::SendVariableText))
                BadParameters();
            InvalidCommand();
        }
    }
    // A query by link carries its own parameter object instead of a screen; a null one is refused
    // before the manager sees it.
    if (const auto* Request = std::get_if<QueryCardByLink>(&FRequest)) {
        if (!Request->Parameter)
            BadParameters();
        return M.GetControlCardInfoByParameter(Request->Type, *Request->Parameter);
    }
    if (const auto* Request = std::get_if<SendScreenParaFile>(&FRequest))
        return M.SendFile(RequireScreen(), ProtocolManager::FileScreenPara, Request->File, QStringLiteral("ALL.SCF"));
    if (const auto* Request = std::get_if<ColonyLogin>(&FRequest))
        return M.ColonyLogin(Request->Client);
    if (const auto* Request = std::get_if<ColonyCardList>(&FRequest))
        return M.GetColonyCardList(Request->Client);
    if (const auto* Request = std::get_if<SendColonyFile>(&FRequest))
        return M.SendColonyFile(Request->Client, Request->Data, Request->Code);
    if (const auto* Request = std::get_if<QueryGprsCard>(&FRequest)) {
        if (!Request->Parameter)
            BadParameters();
        return M.GetGprsControlCardInfo(*Request->Parameter);
    }
    // Every other alternative has returned above, so only SendVariableText is left; if none
    // matched, std::get would throw bad_variant_access, which run reports as Fail.
    const auto& Text = std::get<SendVariableText>(FRequest);
    return M.SendColonyCommand(RequireScreen(), Text.RegionNumber, Text.Text);
}

void SendProtocolHelper::run()
{
    std::unique_ptr<TProtocolResult> Result;
    // A thrown std::exception becomes a Fail result carrying its message, so Completed is still
    // emitted after a failure.
    try {
        Result = Execute();
    } catch (const std::exception& Error) {
        Result = std::make_unique<TProtocolResult>();
        Result->Status = ResultCodeType::Fail;
        Result->ErrorText = QString::fromUtf8(Error.what());
    }
    // For a query by link, the trimmed local address is appended to Text after a semicolon: Text
    // "A" and LocalAddress " B " give "A;B". An empty Text still gets the separator: ";B".
    if (const auto* Query = std::get_if<CardRequest::QueryCardByLink>(&FRequest)) {
        const QString Extra = Query->LocalAddress.trimmed();
        if (!Extra.isEmpty())
            Result->Text = Result->Text + QLatin1Char(';') + Extra;
    }
    // Ownership moves from the unique pointer into the shared one; Command is read from the same
    // request that Execute ran.
    Q_EMIT Completed(this, Command(), TProtocolResultPtr(Result.release()));
}
