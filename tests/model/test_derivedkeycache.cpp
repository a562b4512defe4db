// The keys kept for project files during a run, and the key of the last
// project derived on a worker thread while the windows are built.
#include "model/storage/derivedkeycache.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>
#include <future>
#include <gtest/gtest.h>

namespace {

class DerivedKeyCache : public ::testing::Test
{
protected:
    // A file that starts with ASalt (16 bytes), as a project file does.
    QString WriteFile(const QString& AName, const QByteArray& ASalt)
    {
        const QString FileName = FDir.filePath(AName);
        QFile File(FileName);
        EXPECT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
        File.write(ASalt + QByteArray(48, 'Z'));
        return FileName;
    }

    static QByteArray Key(const QString& APassphrase, const QByteArray& ASalt)
    {
        return TSqlConnection::TDerivedKey::ForSalt(APassphrase, ASalt).Key;
    }

    QTemporaryDir FDir;
    const QByteArray FSalt = QByteArray("0123456789abcdef");
    const QByteArray FOtherSalt = QByteArray("fedcba9876543210");
};

TEST_F(DerivedKeyCache, PrefetchedKeyIsTakenOnceForTheFileItWasDerivedFor)
{
    const QString FileName = WriteFile(QStringLiteral("Last.ledprj"), FSalt);
    const int Derived = TDerivedKeyCache::Derivations();
    const int Taken = TDerivedKeyCache::PrefetchedKeysTaken();

    // Spelled another way than the open spells it: the same file.
    TDerivedKeyCache::Prefetch(QStringLiteral("Pass-1"), FDir.path() + QStringLiteral("/./Last.ledprj"));
    QThreadPool::globalInstance()->waitForDone();
    std::optional<TSqlConnection::TDerivedKey> First = TDerivedKeyCache::ForFile(QStringLiteral("Pass-1"), FileName);
    ASSERT_TRUE(First);
    EXPECT_EQ(First->Salt, FSalt);
    EXPECT_EQ(First->Key, Key(QStringLiteral("Pass-1"), FSalt));
    EXPECT_EQ(TDerivedKeyCache::PrefetchedKeysTaken(), Taken + 1);
    EXPECT_EQ(TDerivedKeyCache::Derivations(), Derived + 1);

    // Kept from then on.
    std::optional<TSqlConnection::TDerivedKey> Again = TDerivedKeyCache::ForFile(QStringLiteral("Pass-1"), FileName);
    ASSERT_TRUE(Again);
    EXPECT_EQ(Again->Key, First->Key);
    EXPECT_EQ(TDerivedKeyCache::Derivations(), Derived + 1);
    EXPECT_EQ(TDerivedKeyCache::PrefetchedKeysTaken(), Taken + 1);
}

TEST_F(DerivedKeyCache, PrefetchThatNoLongerFitsIsNotUsed)
{
    struct TCase
    {
        const char* Name;
        const char* PrefetchPassphrase;
        bool RewriteAfterPrefetch; // the file gets another salt meanwhile
    };
    const TCase Cases[] = {
        {"another passphrase", "Pass-old", false},
        {"the file written since", "Pass-2", true},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const QString FileName = WriteFile(QString::fromLatin1(Case.Name) + QStringLiteral(".ledprj"), FSalt);
        TDerivedKeyCache::Prefetch(QString::fromLatin1(Case.PrefetchPassphrase), FileName);
        QThreadPool::globalInstance()->waitForDone();
        if (Case.RewriteAfterPrefetch)
            WriteFile(QString::fromLatin1(Case.Name) + QStringLiteral(".ledprj"), FOtherSalt);
        const QByteArray Salt = Case.RewriteAfterPrefetch ? FOtherSalt : FSalt;
        const int Taken = TDerivedKeyCache::PrefetchedKeysTaken();

        std::optional<TSqlConnection::TDerivedKey> Got = TDerivedKeyCache::ForFile(QStringLiteral("Pass-2"), FileName);
        ASSERT_TRUE(Got);
        EXPECT_EQ(Got->Salt, Salt);
        EXPECT_EQ(Got->Key, Key(QStringLiteral("Pass-2"), Salt));
        EXPECT_EQ(TDerivedKeyCache::PrefetchedKeysTaken(), Taken);
    }
}

// A worker that has not started the job does not hold the open up: the open
// derives the key itself and the worker, once free, leaves the job alone.
TEST_F(DerivedKeyCache, OpenDerivesItselfWhenTheWorkerHasNotStarted)
{
    const QString FileName = WriteFile(QStringLiteral("Queued.ledprj"), FSalt);
    QThreadPool* Pool = QThreadPool::globalInstance();
    const int Threads = Pool->maxThreadCount();
    Pool->setMaxThreadCount(1);
    std::promise<void> Release;
    std::shared_future<void> Released = Release.get_future().share();
    // Keeps the only thread busy until the key is got: a wrong wait for the
    // queued derivation never ends, and CTest's timeout stops it.
    Pool->start([Released] { Released.wait(); });

    const int Derived = TDerivedKeyCache::Derivations();
    const int Taken = TDerivedKeyCache::PrefetchedKeysTaken();
    TDerivedKeyCache::Prefetch(QStringLiteral("Pass-3"), FileName);
    std::optional<TSqlConnection::TDerivedKey> Got = TDerivedKeyCache::ForFile(QStringLiteral("Pass-3"), FileName);
    Release.set_value();
    Pool->waitForDone();
    Pool->setMaxThreadCount(Threads);

    ASSERT_TRUE(Got);
    EXPECT_EQ(Got->Key, Key(QStringLiteral("Pass-3"), FSalt));
    EXPECT_EQ(TDerivedKeyCache::PrefetchedKeysTaken(), Taken);
    EXPECT_EQ(TDerivedKeyCache::Derivations(), Derived + 1);
}

} // namespace
