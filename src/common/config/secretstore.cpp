#include "common/config/secretstore.h"

#include "common/core/common.h"
#include "common/files/safefilewriter.h"
#include "common/log/loghandler.h"
#include "common/text/languagehandler.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QStandardPaths>

#ifdef LEDSIGN_HAVE_QTKEYCHAIN
#include <QEventLoop>
#include <qt6keychain/keychain.h>
#endif

namespace {

const QString KService = QStringLiteral("ledsign");
constexpr qint64 KMaxSecretFileSize = 1024 * 1024;

#ifdef LEDSIGN_HAVE_QTKEYCHAIN
// Runs a keychain job to its end; the job reports through its own signal.
bool RunJob(QKeychain::Job& Job)
{
    Job.setAutoDelete(false);
    QEventLoop Loop;
    QObject::connect(&Job, &QKeychain::Job::finished, &Loop, &QEventLoop::quit);
    Job.start();
    Loop.exec(QEventLoop::ExcludeUserInputEvents);
    return Job.error() == QKeychain::NoError;
}
#endif

// False when Content, the whole fallback file, does not parse as one object;
// an empty file holds no secrets and is no damage.
bool ParseSecrets(const QByteArray& Content, QJsonObject& Secrets)
{
    QJsonParseError Error;
    const QJsonDocument Document = QJsonDocument::fromJson(Content, &Error);
    Secrets = Document.object();
    return Content.isEmpty() || (Error.error == QJsonParseError::NoError && Document.isObject());
}

QByteArray ContentHash(const QByteArray& Content)
{
    return QCryptographicHash::hash(Content, QCryptographicHash::Sha256);
}

// What the user is told of a damaged file kept as Kept.
QString KeptDamagedFileMessage(const QString& Kept)
{
    return GLanguageHandler()->GetMessageFmt(
        QStringLiteral("Comm.SecretsFileDamaged"),
        QStringLiteral("保存密码的文件已损坏，已另存为：%s。其中的密码无法读出，请重新输入。"),
        {QDir::toNativeSeparators(Kept)});
}

void ShowDamageWarning(const QString& Text)
{
    // Not over a box the start or the open may be showing: after it.
    ShowWarningNotice(nullptr, Text,
                      GLanguageHandler()->GetFormCaption(QStringLiteral("TMainForm"), QStringLiteral("LED图文编辑软件")));
}

} // namespace

TSecretStore::TSecretStore(const QString& Folder, bool UseKeyring)
    : FFolder(QDir::fromNativeSeparators(Folder)), FUseKeyring(UseKeyring)
{
    if (!FFolder.endsWith(QLatin1Char('/')))
        FFolder += QLatin1Char('/');
}

QString TSecretStore::FileName() const
{
    return FFolder + QStringLiteral("secrets.json");
}

bool TSecretStore::KeyringAvailable() const
{
#ifdef LEDSIGN_HAVE_QTKEYCHAIN
    // Without a session bus no keyring can answer; asking would only time out.
    return FUseKeyring && qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
#else
    return false;
#endif
}

QString TSecretStore::Read(const QString& Key) const
{
    QString Notice;
    QString Secret;
    {
        QMutexLocker Locker(&FLock);
#ifdef LEDSIGN_HAVE_QTKEYCHAIN
        if (KeyringAvailable()) {
            QKeychain::ReadPasswordJob Job(KService);
            Job.setKey(Key);
            if (RunJob(Job))
                return Job.textData();
        }
#endif
        Secret = ReadFromFile(Key, Notice);
    }
    if (!Notice.isEmpty()) {
        // The read may be one of many while a project is opened: the user
        // is told once that is done, from the event loop.
        if (QCoreApplication* App = QCoreApplication::instance())
            QMetaObject::invokeMethod(App, [Notice] { ShowDamageWarning(Notice); }, Qt::QueuedConnection);
        else
            ShowDamageWarning(Notice);
    }
    return Secret;
}

bool TSecretStore::Write(const QString& Key, const QString& Secret)
{
    QMutexLocker Locker(&FLock);
#ifdef LEDSIGN_HAVE_QTKEYCHAIN
    if (KeyringAvailable()) {
        bool Done;
        if (Secret.isEmpty()) {
            QKeychain::DeletePasswordJob Job(KService);
            Job.setKey(Key);
            Done = RunJob(Job) || Job.error() == QKeychain::EntryNotFound;
        } else {
            QKeychain::WritePasswordJob Job(KService);
            Job.setKey(Key);
            Job.setTextData(Secret);
            Done = RunJob(Job);
        }
        if (Done) {
            // A copy the file kept from a time without keyring goes.
            WriteToFile(Key, QString());
            return true;
        }
    }
#endif
    return WriteToFile(Key, Secret);
}

QString TSecretStore::ReadFromFile(const QString& Key, QString& Notice) const
{
    QFile File(FileName());
    if (!File.open(QIODevice::ReadOnly) || File.size() > KMaxSecretFileSize)
        return {};
    const QByteArray Content = File.readAll();
    File.close();
    QJsonObject Secrets;
    if (!ParseSecrets(Content, Secrets)) {
        Notice = MoveDamagedFileAside(Content);
        return {};
    }
    return Secrets.value(Key).toString();
}

QString TSecretStore::MoveDamagedFileAside(const QByteArray& Content) const
{
    // A file that could not be moved is read again and again: it was told of.
    const QByteArray Hash = ContentHash(Content);
    if (Hash == FDamageToldHash)
        return {};
    // Moved, not copied: the next write starts a new file, and the next
    // start finds no damaged file to tell of again.
    const QString Kept = TSafeFileWriter::FreeKeptName(FileName());
    bool Moved = false;
    try {
        TSafeFileWriter::CheckFailurePoint(TSafeFileWriter::TStep::Replace, Kept);
        Moved = QFile::rename(FileName(), Kept);
    } catch (const EFileWriteError&) {
    }
    if (Moved) {
        TLogHandler::Log(QStringLiteral("The secret store did not parse; it was moved to %1").arg(Kept));
    } else {
        TLogHandler::Log(QStringLiteral("The secret store %1 did not parse and could not be moved aside")
                             .arg(QDir::toNativeSeparators(FileName())));
    }
    // One notice a store: a later damaged file is only logged.
    if (!FDamageToldHash.isEmpty())
        return {};
    FDamageToldHash = Hash;
    if (Moved)
        return KeptDamagedFileMessage(Kept);
    return GLanguageHandler()->GetMessageFmt(QStringLiteral("Comm.SecretsFileDamagedInPlace"),
                                             QStringLiteral("保存密码的文件已损坏：%s。其中的密码无法读出，请重新输入。"),
                                             {QDir::toNativeSeparators(FileName())});
}

bool TSecretStore::WriteToFile(const QString& Key, const QString& Secret)
{
    QJsonObject Secrets;
    QByteArray Content;
    bool Damaged = false;
    {
        QFile File(FileName());
        if (File.exists()) {
            if (!File.open(QIODevice::ReadOnly) || File.size() > KMaxSecretFileSize)
                return false;
            Content = File.readAll();
            Damaged = !ParseSecrets(Content, Secrets);
        }
    }
    if (Secret.isEmpty()) {
        if (!Secrets.contains(Key))
            return true;
        Secrets.remove(Key);
    } else {
        Secrets.insert(Key, Secret);
    }
    // A file that does not parse may still hold passwords someone can
    // recover: it is kept aside and the user told before a new one
    // replaces it.
    if (Damaged && !KeepDamagedFile(Content))
        return false;

    if (!QDir().mkpath(FFolder))
        return false;
    // The new file is created readable by the user only, before any secret
    // is written into it, and then replaces the old one whole.
    const QString NewName = TSafeFileWriter::NewSiblingName(FileName());
    QFile NewFile(NewName);
    if (!NewFile.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    const QByteArray Data = QJsonDocument(Secrets).toJson(QJsonDocument::Compact);
    const bool Written = NewFile.write(Data) == Data.size() && NewFile.flush();
    NewFile.close();
    if (Written) {
        try {
            TSafeFileWriter::ReplaceWith(NewName, FileName());
            return true;
        } catch (const EFileWriteError&) {
        }
    }
    QFile::remove(NewName);
    return false;
}

bool TSecretStore::KeepDamagedFile(const QByteArray& Content)
{
    const QString Kept = TSafeFileWriter::FreeKeptName(FileName());
    try {
        TSafeFileWriter::CopyFile(FileName(), Kept);
    } catch (const EFileWriteError& Error) {
        TLogHandler::Log(QStringLiteral("The damaged secret store could not be kept aside: %1").arg(Error.Message()));
        return false;
    }
    TLogHandler::Log(QStringLiteral("The secret store did not parse; it was kept as %1").arg(Kept));
    // A read that could not move this file told the user already.
    if (FDamageToldHash == ContentHash(Content))
        return true;
    ShowDamageWarning(KeptDamagedFileMessage(Kept));
    return true;
}

namespace {
TSecretStore* GStoreOverride = nullptr;
}

TSecretStore* GSecretStore()
{
    if (GStoreOverride)
        return GStoreOverride;
    static TSecretStore Store(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                                  QStringLiteral("/ledsign/"),
                              true);
    return &Store;
}

void SetGlobalSecretStore(TSecretStore* Store)
{
    GStoreOverride = Store;
}
