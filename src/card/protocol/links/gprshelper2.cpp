/*
 * Keeps the process-wide GPRS library behind a mutex, created from configuration on first use, and
 * converts frames to and from the fixed message record. Library hands out shared pointers, so
 * after SetLibrary replaces it, holders keep their old instance.
 */
#include "card/protocol/links/gprshelper2.h"

#include "card/protocol/protocolhelper.h"
#include "card/protocol/links/sharedgprslibrary.h"
#include "card/protocol/links/unavailablegprslibrary.h"
#include "common/log/loghandler.h"
#include "common/config/systemconfighandler.h"

#include <QMutex>
#include <cstring>

namespace {

QMutex GLibraryLock;
std::shared_ptr<IGprsLibrary> GLibrary;

std::shared_ptr<IGprsLibrary> ConfiguredLibrary()
{
    const QString Path =
        GSystemConfigHandler()->GetParametersModeValue(QStringLiteral("GprsLibrary"), QString()).trimmed();
    // An empty or blank path means no library, represented by UnavailableGprsLibrary.
    if (Path.isEmpty())
        return std::make_shared<UnavailableGprsLibrary>();
    auto Shared = std::make_shared<SharedGprsLibrary>(Path);
    // A library that fails to load is still kept and returned; the failure is only logged, and it
    // is not retried until SetLibrary(nullptr).
    if (!Shared->IsAvailable())
        TLogHandler::Log(QStringLiteral("GPRS library: %1").arg(Shared->LoadError()));
    return Shared;
}

} // namespace

std::shared_ptr<IGprsLibrary> GprsHelper2::Library()
{
    QMutexLocker Lock(&GLibraryLock);
    if (!GLibrary)
        GLibrary = ConfiguredLibrary();
    return GLibrary;
}

void GprsHelper2::SetLibrary(std::shared_ptr<IGprsLibrary> Library)
{
    QMutexLocker Lock(&GLibraryLock);
    GLibrary = std::move(Library);
}

QByteArray GprsHelper2::GetRecordData(const TDtuMessage& Message, bool* Ok)
{
    // Little-endian: bytes 0xDC, 0x05 give 1500, which is over 1492, so that record is refused.
    const int Length = Message.Length[0] | (Message.Length[1] << 8);
    const bool Valid = Length <= TDtuMessage::DataCapacity;
    if (Ok)
        *Ok = Valid;
    return Valid ? QByteArray(reinterpret_cast<const char*>(Message.Data), Length) : QByteArray();
}

TDtuMessage GprsHelper2::MakeDataMessage(const QString& ModemId, const QByteArray& Frame)
{
    if (Frame.size() > TDtuMessage::DataCapacity)
        throw EProtocolError(QStringLiteral("A GPRS frame holds at most %1 bytes, not %2")
                                 .arg(TDtuMessage::DataCapacity)
                                 .arg(Frame.size()));
    TDtuMessage Message;
    // Zeroing leaves the id padding and every unused data byte zero.
    std::memset(&Message, 0, sizeof Message);
    // Ids longer than 16 characters are cut; a full 16 leaves no NUL, which MessageId allows for.
    for (int Index = 0; Index < ModemId.size() && Index < TDtuMessage::IdLength; ++Index)
        Message.DtuId[Index] = char(ModemId.at(Index).unicode() & 0xFF);
    Message.Type = TDtuMessage::DataType;
    Message.Length[0] = quint8(Frame.size() & 0xFF);
    Message.Length[1] = quint8(Frame.size() >> 8);
    std::memcpy(Message.Data, Frame.constData(), size_t(Frame.size()));
    return Message;
}

QByteArray GprsHelper2::MessageId(const TDtuMessage& Message)
{
    // qstrnlen stops at IdLength, so an id without a NUL is never read past its field.
    return QByteArray(Message.DtuId, qstrnlen(Message.DtuId, TDtuMessage::IdLength));
}
