#include "card/protocol/sendprotocolhelper.h"

#include "card/protocol/protocolhelper.h"
#include "common/text/languagehandler.h"
#include "model/screen/gprsparameterinfo.h"
#include "model/screen/networkparameterinfo.h"
#include "model/screen/serialportparameterinfo.h"
#include "model/screen/protocolparameterinfo.h"

namespace {

[[noreturn]] void BadParameters()
{
    throw EProtocolError(QStringLiteral("The command's parameters do not fit it"));
}

template <typename T>
T Param(const std::vector<std::any>& Params, size_t Index)
{
    if (Index >= Params.size())
        BadParameters();
    if (const T* Value = std::any_cast<T>(&Params[Index]))
        return *Value;
    BadParameters();
}

int IntParam(const std::vector<std::any>& Params, size_t Index)
{
    if (Index >= Params.size())
        BadParameters();
    const std::any& Value = Params[Index];
    if (const int* I = std::any_cast<int>(&Value))
        return *I;
    if (const qint16* S = std::any_cast<qint16>(&Value))
        return *S;
    if (const quint16* U = std::any_cast<quint16>(&Value))
        return *U;
    BadParameters();
}

// The parameter object in Value when it holds one of Kind, shared or plain.
template <typename Kind>
const ProtocolParameterInfo* AsParameter(const std::any& Value)
{
    if (const auto* Shared = std::any_cast<std::shared_ptr<Kind>>(&Value))
        return Shared->get();
    if (const auto* Plain = std::any_cast<Kind*>(&Value))
        return *Plain;
    if (const auto* ConstPlain = std::any_cast<const Kind*>(&Value))
        return *ConstPlain;
    return nullptr;
}

// A link parameter object of type T, given shared or as a plain pointer of
// any of the parameter kinds.
template <typename T>
const T& ObjectParam(const std::vector<std::any>& Params, size_t Index)
{
    if (Index >= Params.size())
        BadParameters();
    const std::any& Value = Params[Index];
    const ProtocolParameterInfo* Object = AsParameter<ProtocolParameterInfo>(Value);
    if (!Object)
        Object = AsParameter<TSerialPortParameterInfo>(Value);
    if (!Object)
        Object = AsParameter<TNetWorkParameterInfo>(Value);
    if (!Object)
        Object = AsParameter<TGprsParameterInfo>(Value);
    const T* Typed = dynamic_cast<const T*>(Object);
    if (!Typed)
        BadParameters();
    return *Typed;
}

} // namespace

SendProtocolHelper::SendProtocolHelper(quint8 Command, TMonitorInfo* Screen, std::vector<std::any> Params,
                                       QObject* Parent)
    : QThread(Parent), FCommand(Command), FScreen(Screen), FParams(std::move(Params))
{
    qRegisterMetaType<TProtocolResultPtr>();
    if (FParams.size() == 3 && FCommand != 13)
        if (const QString* Text = std::any_cast<QString>(&FParams[2]))
            FExtraText = *Text;
}

SendProtocolHelper::~SendProtocolHelper()
{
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
    switch (FCommand) {
    case 2: {
        const auto Type = Param<TProtocolType>(FParams, 0);
        return M.GetControlCardInfoByParameter(Type, ObjectParam<ProtocolParameterInfo>(FParams, 1));
    }
    case 3: return M.QueryDisplayInfo(RequireScreen());
    case 4: return M.SendDisplayInfo(RequireScreen());
    case 5: return M.SendDateTime(RequireScreen());
    case 6: return M.GetControlCardInfo(RequireScreen());
    case 7: return M.SendBrightness(RequireScreen());
    case 8: return M.SendBrightnessAndSave(RequireScreen());
    case 9: return M.RequestFile(RequireScreen(), ProtocolManager::FileReadScreenPara, QStringLiteral("ALL_R.SCF"));
    case 10:
        return M.SendFile(RequireScreen(), ProtocolManager::FileScreenPara, Param<QByteArray>(FParams, 0),
                          QStringLiteral("ALL.SCF"));
    case 11: return M.ColonyLogin(Param<ColonyClientInfo>(FParams, 0));
    case 12: return M.GetColonyCardList(Param<ColonyClientInfo>(FParams, 0));
    case 13:
        return M.SendColonyFile(Param<ColonyClientInfo>(FParams, 0), Param<QByteArray>(FParams, 1),
                                quint16(IntParam(FParams, 2)));
    case 14: return M.GetGprsControlCardInfo(ObjectParam<TGprsParameterInfo>(FParams, 0));
    case 15: return M.SendColonyCommand(RequireScreen(), IntParam(FParams, 0), Param<QString>(FParams, 1));
    default: return M.SendPowerState(RequireScreen());
    }
}

void SendProtocolHelper::run()
{
    std::unique_ptr<TProtocolResult> Result;
    try {
        if (FCommand > MaxCommand)
            throw EProtocolError(
                GLanguageHandler()->GetMessage(QStringLiteral("Comm.InvalidCommand"), QStringLiteral("无效的命令号。")));
        Result = Execute();
    } catch (const std::exception& Error) {
        Result = std::make_unique<TProtocolResult>();
        Result->Status = ResultCodeType::Fail;
        Result->ErrorText = QString::fromUtf8(Error.what());
    }
    const QString Extra = FExtraText.trimmed();
    if (!Extra.isEmpty())
        Result->Text = Result->Text + QLatin1Char(';') + Extra;
    Q_EMIT Completed(this, FCommand, TProtocolResultPtr(Result.release()));
}
