#include "model/storage/derivedkeycache.h"

#include "common/files/heldfiles.h"
#include "common/files/regularfilereader.h"
#include "model/storage/sqlerror.h"

#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace {

struct TKeptKey
{
    QString Passphrase;
    QString FileName;
    TSqlConnection::TDerivedKey Key;
};

// A handful of files are opened in a run; the oldest entry goes first.
constexpr size_t KMaxKeptKeys = 16;
constexpr qsizetype KSaltBytes = 16;

std::vector<TKeptKey>& KeptKeys()
{
    static std::vector<TKeptKey> Keys;
    return Keys;
}

int& DerivationCount()
{
    static int Count = 0;
    return Count;
}

int& PrefetchTakenCount()
{
    static int Count = 0;
    return Count;
}

// One name for one file, however it was spelled.
QString CanonicalName(const QString& AFileName)
{
    const QFileInfo Info(AFileName);
    const QString Canonical = Info.canonicalFilePath();
    return Canonical.isEmpty() ? Info.absoluteFilePath() : Canonical;
}

// The first KSaltBytes of AFileName, opened by name; empty when it holds no
// regular file that can be read or is shorter. A file a connection of this
// program has open is never opened so (TRegularFileReader refuses it): a
// handle of its own would drop SQLite's locks when closed.
QByteArray ReadSaltByName(const QString& AFileName)
{
    QFile File;
    if (!TRegularFileReader::Open(AFileName, TRegularFileReader::KNoLimit, File).IsRead())
        return QByteArray();
    const QByteArray Salt = File.read(KSaltBytes);
    return Salt.size() == KSaltBytes ? Salt : QByteArray();
}

// The same on the user-interface thread, where a file a connection has open
// is read through that connection (THeldFiles).
QByteArray ReadSalt(const QString& AFileName)
{
    if (const std::optional<QByteArray> Held = THeldFiles::Head(AFileName, KSaltBytes))
        return Held->size() == KSaltBytes ? *Held : QByteArray();
    return ReadSaltByName(AFileName);
}

// One key derived on a worker thread. The worker reads the file's salt and
// derives unless ForFile took the job before it started; it waits on
// nothing, so ForFile may wait for a derivation under way.
struct TPrefetch
{
    enum class TState { Queued, Running, Done, Taken };
    QString Passphrase;
    QString FileName; // canonical
    std::mutex Lock;
    std::condition_variable Finished;
    TState State = TState::Queued;
    std::optional<TSqlConnection::TDerivedKey> Key;
};

// The prefetch no ForFile has taken yet (user-interface thread only).
std::shared_ptr<TPrefetch>& PendingPrefetch()
{
    static std::shared_ptr<TPrefetch> Pending;
    return Pending;
}

void RunPrefetch(TPrefetch& AJob)
{
    {
        const std::lock_guard<std::mutex> Guard(AJob.Lock);
        if (AJob.State == TPrefetch::TState::Taken)
            return;
        AJob.State = TPrefetch::TState::Running;
    }
    std::optional<TSqlConnection::TDerivedKey> Key;
    // A worker reads only what no connection holds: ForFile reads a held
    // file's salt through its connection itself.
    const QByteArray Salt = ReadSaltByName(AJob.FileName);
    if (!Salt.isEmpty()) {
        try {
            Key = TSqlConnection::TDerivedKey::ForSalt(AJob.Passphrase, Salt);
        } catch (const ESqlError&) {
            // ForFile derives again and meets the same error itself.
        }
    }
    {
        const std::lock_guard<std::mutex> Guard(AJob.Lock);
        AJob.Key = std::move(Key);
        AJob.State = TPrefetch::TState::Done;
    }
    AJob.Finished.notify_all();
}

// The prefetched key of AName with APassphrase for ASalt, waiting for a
// derivation under way. Nothing when no prefetch matches, when its salt is
// another (the file was written since) or when the worker had not started:
// the job is then cancelled and the caller derives.
std::optional<TSqlConnection::TDerivedKey> TakePrefetched(const QString& APassphrase, const QString& AName,
                                                          const QByteArray& ASalt)
{
    std::shared_ptr<TPrefetch>& Pending = PendingPrefetch();
    if (!Pending || Pending->FileName != AName || Pending->Passphrase != APassphrase)
        return std::nullopt;
    const std::shared_ptr<TPrefetch> Job = std::move(Pending);
    Pending.reset();
    std::unique_lock<std::mutex> Guard(Job->Lock);
    if (Job->State == TPrefetch::TState::Queued) {
        Job->State = TPrefetch::TState::Taken;
        return std::nullopt;
    }
    Job->Finished.wait(Guard, [&Job] { return Job->State == TPrefetch::TState::Done; });
    if (Job->Key && Job->Key->Salt == ASalt)
        return Job->Key;
    return std::nullopt;
}

void Keep(TKeptKey&& AEntry)
{
    std::vector<TKeptKey>& Keys = KeptKeys();
    std::erase_if(Keys, [&](const TKeptKey& Kept) {
        return Kept.FileName == AEntry.FileName && Kept.Passphrase == AEntry.Passphrase;
    });
    if (Keys.size() >= KMaxKeptKeys)
        Keys.erase(Keys.begin());
    Keys.push_back(std::move(AEntry));
}

} // namespace

std::optional<TSqlConnection::TDerivedKey> TDerivedKeyCache::ForFile(const QString& APassphrase,
                                                                     const QString& AFileName)
{
    if (APassphrase.isEmpty())
        return std::nullopt;
    const QByteArray Salt = ReadSalt(AFileName);
    if (Salt.isEmpty())
        return std::nullopt;
    const QString Name = CanonicalName(AFileName);
    for (const TKeptKey& Kept : KeptKeys()) {
        if (Kept.FileName == Name && Kept.Key.Salt == Salt && Kept.Passphrase == APassphrase)
            return Kept.Key;
    }
    std::optional<TSqlConnection::TDerivedKey> Prefetched = TakePrefetched(APassphrase, Name, Salt);
    if (Prefetched)
        ++PrefetchTakenCount();
    TSqlConnection::TDerivedKey Key =
        Prefetched ? std::move(*Prefetched) : TSqlConnection::TDerivedKey::ForSalt(APassphrase, Salt);
    ++DerivationCount();
    Keep({APassphrase, Name, Key});
    return Key;
}

void TDerivedKeyCache::Remember(const QString& APassphrase, const QString& AFileName,
                                const TSqlConnection::TDerivedKey& AKey)
{
    if (!APassphrase.isEmpty())
        Keep({APassphrase, CanonicalName(AFileName), AKey});
}

void TDerivedKeyCache::Prefetch(const QString& APassphrase, const QString& AFileName)
{
    if (APassphrase.isEmpty() || AFileName.isEmpty())
        return;
    std::shared_ptr<TPrefetch>& Pending = PendingPrefetch();
    if (Pending) {
        // A worker that has not started leaves the replaced job alone.
        const std::lock_guard<std::mutex> Guard(Pending->Lock);
        if (Pending->State == TPrefetch::TState::Queued)
            Pending->State = TPrefetch::TState::Taken;
    }
    auto Job = std::make_shared<TPrefetch>();
    Job->Passphrase = APassphrase;
    Job->FileName = CanonicalName(AFileName);
    Pending = Job;
    // The global pool's threads are waited for when the application object
    // ends, so a job nobody took finishes before the program does.
    QThreadPool::globalInstance()->start([Job] { RunPrefetch(*Job); });
}

int TDerivedKeyCache::Derivations()
{
    return DerivationCount();
}

int TDerivedKeyCache::PrefetchedKeysTaken()
{
    return PrefetchTakenCount();
}
