#include "model/storage/derivedkeycache.h"

#include <QFile>
#include <QFileInfo>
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

// One name for one file, however it was spelled.
QString CanonicalName(const QString& AFileName)
{
    const QFileInfo Info(AFileName);
    const QString Canonical = Info.canonicalFilePath();
    return Canonical.isEmpty() ? Info.absoluteFilePath() : Canonical;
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
    QFile File(AFileName);
    if (APassphrase.isEmpty() || !File.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray Salt = File.read(KSaltBytes);
    if (Salt.size() != KSaltBytes)
        return std::nullopt;
    const QString Name = CanonicalName(AFileName);
    for (const TKeptKey& Kept : KeptKeys()) {
        if (Kept.FileName == Name && Kept.Key.Salt == Salt && Kept.Passphrase == APassphrase)
            return Kept.Key;
    }
    TSqlConnection::TDerivedKey Key = TSqlConnection::TDerivedKey::ForSalt(APassphrase, Salt);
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

int TDerivedKeyCache::Derivations()
{
    return DerivationCount();
}
