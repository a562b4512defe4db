/*
 * Loads the scrambled card model table from the program config folder and answers lookups by model
 * name, colour count and grey code. Loading unscrambles the data with the key byte, verifies the
 * XOR check byte and the record count, and decodes every record. It then builds a name list that
 * is sorted and unique regardless of case. A failed load leaves both lists empty. The process-wide
 * handler is published through an atomic pointer, and an empty handler is returned until one is
 * set. Lookups compare names without regard to case after cutting at NUL, and take the first
 * matching record in file order.
 */
#include "model/screen/cardmodelinfohandler.h"

#include "common/text/languagehandler.h"
#include "common/log/loghandler.h"
#include "common/config/systemconfighandler.h"
#include "common/files/regularfilereader.h"

#include <QtEndian>
#include <algorithm>
#include <atomic>

namespace {

// Key byte, check byte, record count.
constexpr qsizetype HeaderSize = 6;
// Reported for a three-colour model that has any grey variant, in place of its colour count of 3
// (see GetColorModeList).
constexpr int FullColorModeCount = 4;

// Read without a lock by GCardModelInfoHandler; OwnedGlobal keeps the object it points at alive.
std::atomic<TCardModelInfoHandler*> GCurrentHandler{nullptr};

std::unique_ptr<TCardModelInfoHandler>& OwnedGlobal()
{
    static std::unique_ptr<TCardModelInfoHandler> Owned;
    return Owned;
}

void LogLoadFailure(const QString& Reason)
{
    TLogHandler::Log(QStringLiteral("Card model table %1 not loaded: %2")
                         .arg(TCardModelInfoHandler::FileName(), Reason));
}

} // namespace

QString TCardModelInfoHandler::FileName()
{
    return QStringLiteral("CardModels.dll");
}

TCardModelInfoHandler::TCardModelInfoHandler()
{
    LoadCardModels();
}

std::unique_ptr<TCardModelInfoHandler> TCardModelInfoHandler::CreateEmpty()
{
    return std::unique_ptr<TCardModelInfoHandler>(new TCardModelInfoHandler(TEmptyTag{}));
}

TCardModelInfoHandler* TCardModelInfoHandler::CreateGlobal()
{
    // The default constructor loads the table from disk, so a failed load still installs a handler
    // with empty lists.
    SetGlobal(std::make_unique<TCardModelInfoHandler>());
    return GCardModelInfoHandler();
}

void TCardModelInfoHandler::SetGlobal(std::unique_ptr<TCardModelInfoHandler> Handler)
{
    GCurrentHandler.store(Handler.get());
    // The previous handler goes only after the new one is visible.
    OwnedGlobal() = std::move(Handler);
}

TCardModelInfoHandler* GCardModelInfoHandler()
{
    if (TCardModelInfoHandler* Current = GCurrentHandler.load())
        return Current;
    // Created once and released from its unique_ptr. This code never deletes it, so the pointer
    // stays valid for the rest of the run.
    static TCardModelInfoHandler* const Empty = TCardModelInfoHandler::CreateEmpty().release();
    return Empty;
}

void TCardModelInfoHandler::Clear()
{
    FModels.clear();
    FModelNames.clear();
}

bool TCardModelInfoHandler::LoadCardModels()
{
    // Clearing first means a missing or unreadable file leaves no earlier table behind.
    Clear();
    // Only a regular file is read: a device would be read without end, a
    // named pipe would hold the start until a writer came.
    const TRegularFileReader::TResult File =
        TRegularFileReader::Read(GSystemConfigHandler()->GetProgramConfigFolder() + FileName(), MaxFileSize);
    if (File.State == TRegularFileReader::TState::Missing) {
        LogLoadFailure(QStringLiteral("the file does not exist"));
        return false;
    }
    if (!File.IsRead()) {
        LogLoadFailure(File.Reason);
        return false;
    }
    return LoadFromBytes(File.Content);
}

bool TCardModelInfoHandler::LoadFromBytes(const QByteArray& Data)
{
    Clear();
    // Checked again here because bytes can arrive directly, not only through LoadCardModels.
    if (Data.size() > MaxFileSize) {
        LogLoadFailure(QStringLiteral("the file is larger than %1 bytes").arg(MaxFileSize));
        return false;
    }
    if (Data.size() < HeaderSize) {
        LogLoadFailure(QStringLiteral("the file is too short"));
        return false;
    }
    // XORs every byte after the key and check bytes, including the four count bytes, which is the
    // same span Scramble covers.
    quint8 Check = 0;
    for (qsizetype i = 2; i < Data.size(); ++i)
        Check ^= static_cast<quint8>(Data[i]);
    if (Check != static_cast<quint8>(Data[1])) {
        LogLoadFailure(QStringLiteral("the check byte does not match"));
        return false;
    }

    const char Key = Data[0];
    char CountBytes[4];
    for (int i = 0; i < 4; ++i)
        CountBytes[i] = static_cast<char>(Data[2 + i] ^ Key);
    const qint32 Count = qFromLittleEndian<qint32>(CountBytes);
    // The count is checked against the bytes present: a table is either read
    // whole or not at all.
    if (Count < 0 || Count > (Data.size() - HeaderSize) / TCardModelInfo::RecordSize) {
        LogLoadFailure(QStringLiteral("the record count %1 does not fit the file's %2 bytes").arg(Count).arg(Data.size()));
        return false;
    }

    TCardModelInfoDynArray Models;
    Models.reserve(Count);
    // One stack buffer is reused for every record; Decode copies out everything it needs.
    char Record[TCardModelInfo::RecordSize];
    for (qint32 r = 0; r < Count; ++r) {
        const char* Scrambled = Data.constData() + HeaderSize + qsizetype(r) * TCardModelInfo::RecordSize;
        for (int i = 0; i < TCardModelInfo::RecordSize; ++i)
            Record[i] = static_cast<char>(Scrambled[i] ^ Key);
        Models.append(TCardModelInfo::Decode(Record));
    }

    QStringList Names;
    for (const TCardModelInfo& Info : std::as_const(Models)) {
        // Entries with a non-positive size limit stay in FModels and can still be found by name,
        // but they are not offered in the name list.
        if (Info.MaxWidth <= 0 || Info.MaxHeight <= 0 || Info.MaxArea <= 0)
            continue;
        // A blank name cannot be chosen or found again: it is not offered.
        const QString Name = GetCardModelName(Info);
        // Among names that differ only in case, the first one in file order is kept.
        if (!Name.trimmed().isEmpty() && !Names.contains(Name, Qt::CaseInsensitive))
            Names.append(Name);
    }
    std::stable_sort(Names.begin(), Names.end(), [](const QString& A, const QString& B) {
        return QString::compare(A, B, Qt::CaseInsensitive) < 0;
    });

    FModels = std::move(Models);
    FModelNames = std::move(Names);
    return true;
}

const TCardModelInfo* TCardModelInfoHandler::FindFirst(const QString& Model) const
{
    for (const TCardModelInfo& Info : FModels)
        if (QString::compare(GetCardModelName(Info), Model, Qt::CaseInsensitive) == 0)
            return &Info;
    return nullptr;
}

// Negative inputs are raised to 0. When no exact variant matches, the first entry of the model is
// returned whatever its colour and grey. For example, a model with only a one-colour entry, asked
// for 3 colours, returns that entry. An unknown model gives the zero entry.
TCardModelInfo TCardModelInfoHandler::GetCardModelInfo(const QString& Model, int ColorCount, int GreyCode) const
{
    ColorCount = std::max(ColorCount, 0);
    GreyCode = std::max(GreyCode, 0);
    for (const TCardModelInfo& Info : FModels)
        if (Info.ColorCount == ColorCount && Info.GreyCode == GreyCode
            && QString::compare(GetCardModelName(Info), Model, Qt::CaseInsensitive) == 0)
            return Info;
    TCardModelInfo Record;
    FindCardModelInfo(Model, Record);
    return Record;
}

bool TCardModelInfoHandler::FindCardModelInfo(const QString& Model, TCardModelInfo& Record) const
{
    const TCardModelInfo* Info = FindFirst(Model);
    if (Info == nullptr)
        return false;
    Record = *Info;
    return true;
}

// Count is the largest mode count over the model's entries. For example, entries with ColorCount 1
// and ColorCount 3 with grey give 4. For an unknown model Count stays 0: every name is left in
// Strings, but 0 is returned.
int TCardModelInfoHandler::GetColorModeList(const QString& Model, QStringList& Strings) const
{
    // Full colour is three colours with grey levels; it counts once however
    // many grey variants the model has.
    int Count = 0;
    for (const TCardModelInfo& Info : FModels) {
        if (QString::compare(GetCardModelName(Info), Model, Qt::CaseInsensitive) != 0)
            continue;
        const int Modes = Info.ColorCount == 3 && Info.GreyCode != 0 ? FullColorModeCount : Info.ColorCount;
        Count = std::max(Count, Modes);
    }
    GLanguageHandler()->GetColorModeNames(Strings);
    if (Count > 0 && Count < Strings.size())
        Strings.erase(Strings.begin() + Count, Strings.end());
    // Never more than the names there are to choose from.
    return std::min<int>(Count, Strings.size());
}

// Count is one more than the highest grey code found. For example, codes 0 and 2 give 3, so all
// three names stay even though no 32-level entry exists. An unknown model leaves the list whole
// and returns 0.
int TCardModelInfoHandler::GetGreyList(const QString& Model, QStringList* List) const
{
    int Count = 0;
    for (const TCardModelInfo& Info : FModels)
        if (QString::compare(GetCardModelName(Info), Model, Qt::CaseInsensitive) == 0)
            Count = std::max(Count, Info.GreyCode + 1);
    if (List != nullptr) {
        GLanguageHandler()->GetStrings(QStringLiteral("Messages"), QStringLiteral("Comm.ColorGrayList"),
                                       QStringLiteral("{'无灰度','32级','256级'}"), *List);
        if (Count > 0 && Count < List->size())
            List->erase(List->begin() + Count, List->end());
    }
    return Count;
}

// Forwards to the language handler; the loaded table is not consulted.
QString TCardModelInfoHandler::GetColorModeName(int Index) const
{
    return GLanguageHandler()->GetColorModeName(Index);
}
