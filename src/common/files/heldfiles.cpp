/*
 * Keeps one process-wide list of held files, each entry holding a token, an identity and a head
 * reader. The list sits behind one mutex in a function-local static. Hold appends to the list and
 * Release erases by token. IsHeld and Head compare the identity that IdentityOf gives for a name
 * against the list. Tokens count up from 1, so 0 never names a holder.
 */
#include "common/files/heldfiles.h"

#include <QFile>
#include <mutex>
#include <vector>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

namespace {

struct THolder
{
    quint64 Token;
    QByteArray Identity;
    THeldFiles::THeadReader ReadHead;
};

// A file may have several holders (two connections of one file).
struct THolders
{
    std::mutex Lock;
    std::vector<THolder> List;
    quint64 LastToken = 0;
};

THolders& Holders()
{
    static THolders Instance;
    return Instance;
}

} // namespace

quint64 THeldFiles::Hold(const QByteArray& AIdentity, THeadReader AReadHead)
{
    if (AIdentity.isEmpty())
        return 0;
    THolders& All = Holders();
    const std::lock_guard<std::mutex> Guard(All.Lock);
    const quint64 Token = ++All.LastToken;
    All.List.push_back({Token, AIdentity, std::move(AReadHead)});
    return Token;
}

void THeldFiles::Release(quint64 AToken)
{
    if (AToken == 0)
        return;
    THolders& All = Holders();
    const std::lock_guard<std::mutex> Guard(All.Lock);
    // Erases every entry with that token; a token that is unknown or already released erases
    // nothing.
    std::erase_if(All.List, [AToken](const THolder& AHolder) { return AHolder.Token == AToken; });
}

QByteArray THeldFiles::IdentityOf(const QString& AFileName)
{
#if defined(Q_OS_UNIX)
    struct stat Info;
    if (AFileName.isEmpty() || ::stat(QFile::encodeName(AFileName).constData(), &Info) != 0)
        return QByteArray();
    // Device and inode as decimal numbers joined by a colon; for example, device 2049 and inode
    // 131 give "2049:131".
    return QByteArray::number(quint64(Info.st_dev)) + ':' + QByteArray::number(quint64(Info.st_ino));
#else
    // Locks there belong to the handle that took them: no other handle's
    // close drops them, and no file needs to be told as held.
    Q_UNUSED(AFileName);
    return QByteArray();
#endif
}

bool THeldFiles::IsHeld(const QString& AFileName)
{
    THolders& All = Holders();
    {
        const std::lock_guard<std::mutex> Guard(All.Lock);
        // With nothing held, this answers without a stat call. The lock is dropped before
        // IdentityOf, so the system call never runs under the guard.
        if (All.List.empty())
            return false;
    }
    const QByteArray Identity = IdentityOf(AFileName);
    if (Identity.isEmpty())
        return false;
    const std::lock_guard<std::mutex> Guard(All.Lock);
    for (const THolder& Holder : All.List)
        if (Holder.Identity == Identity)
            return true;
    return false;
}

std::optional<QByteArray> THeldFiles::Head(const QString& AFileName, qint64 ABytes)
{
    const QByteArray Identity = IdentityOf(AFileName);
    if (Identity.isEmpty())
        return std::nullopt;
    THeadReader Reader;
    {
        THolders& All = Holders();
        const std::lock_guard<std::mutex> Guard(All.Lock);
        for (const THolder& Holder : All.List) {
            if (Holder.Identity == Identity) {
                // The first holder of that identity is taken. Its function is copied out of the
                // list, so a Release meanwhile leaves the copy intact.
                Reader = Holder.ReadHead;
                break;
            }
        }
    }
    if (!Reader)
        return std::nullopt;
    // Outside the guard: the holder reads through its own handle.
    return Reader(ABytes);
}
