#include "common/config/secretstore.h"

#include "common/core/common.h"
#include "common/files/regularfilereader.h"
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

// What the user is told of a fallback file that cannot be read (for
// AReason) and was moved to AKept, or (AKept empty) stays where it is.
QString UnreadableFileMessage(const QString& AFileName, const QString& AReason, const QString& AKept)
{
    if (AKept.isEmpty()) {
        return GLanguageHandler()->GetMessageFmt(
            QStringLiteral("Comm.SecretsFileUnreadableInPlace"),
            QStringLiteral("保存密码的文件 %s 无法读取：%s。它也无法移开，密码无法保存到其中，请将它移开或删除。"),
            {QDir::toNativeSeparators(AFileName), AReason});
    }
    return GLanguageHandler()->GetMessageFmt(
        QStringLiteral("Comm.SecretsFileUnreadable"),
        QStringLiteral("保存密码的文件 %s 无法读取：%s。它已移至 %s，其中的密码请重新输入。"),
        {QDir::toNativeSeparators(AFileName), AReason, QDir::toNativeSeparators(AKept)});
}

void ShowDamageWarning(const QString& Text)
{
    // Not over a box the start or the open may be showing: after it.
    ShowWarningNotice(nullptr, Text,
                      GLanguageHandler()->GetFormCaption(QStringLiteral("TMainForm"), QStringLiteral("LED图文编辑软件")));
}

// Tells the user Notice once the caller has gone on: a read or a write may be
// one of many while a project is opened or saved.
void TellLater(const QString& Notice)
{
    if (Notice.isEmpty())
        return;
    if (QCoreApplication* App = QCoreApplication::instance())
        QMetaObject::invokeMethod(App, [Notice] { ShowDamageWarning(Notice); }, Qt::QueuedConnection);
    else
        ShowDamageWarning(Notice);
}

// Moves whatever has the name AFrom to the free name ATo. False when it stays.
bool MoveEntry(const QString& AFrom, const QString& ATo)
{
    try {
        TSafeFileWriter::MoveEntry(AFrom, ATo);
        return true;
    } catch (const EFileWriteError&) {
        return false;
    }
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
    TellLater(Notice);
    return Secret;
}

bool TSecretStore::Write(const QString& Key, const QString& Secret, QString* Reason)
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
            QString Ignored;
            WriteToFile(Key, QString(), Ignored);
            return true;
        }
    }
#endif
    QString Why;
    if (WriteToFile(Key, Secret, Why))
        return true;
    if (Reason)
        *Reason = Why;
    return false;
}

QString TSecretStore::ReadFromFile(const QString& Key, QString& Notice) const
{
    const TRegularFileReader::TResult File = TRegularFileReader::Read(FileName(), KMaxSecretFileSize);
    switch (File.State) {
    case TRegularFileReader::TState::Missing:
        return {};
    case TRegularFileReader::TState::NotRegular:
    case TRegularFileReader::TState::Unreadable:
        // Once told, a name that could not be set aside is left to the
        // next write that needs it.
        if (!Told())
            Notice = SetUnreadableFileAside(File.Reason, nullptr);
        return {};
    case TRegularFileReader::TState::Read:
        break;
    }
    QJsonObject Secrets;
    if (!ParseSecrets(File.Content, Secrets)) {
        Notice = MoveDamagedFileAside(File.Content);
        return {};
    }
    return Secrets.value(Key).toString();
}

bool TSecretStore::Told() const
{
    return FUnreadableTold || !FDamageToldHash.isEmpty();
}

QString TSecretStore::SetUnreadableFileAside(const QString& Reason, bool* Moved) const
{
    const QString Kept = TSafeFileWriter::FreeKeptName(FileName());
    const bool Done = MoveEntry(FileName(), Kept);
    if (Moved)
        *Moved = Done;
    const QString Native = QDir::toNativeSeparators(FileName());
    if (Done) {
        TLogHandler::Log(QStringLiteral("The secret store %1 cannot be read (%2); it was moved to %3")
                             .arg(Native, Reason, QDir::toNativeSeparators(Kept)));
    } else {
        TLogHandler::Log(
            QStringLiteral("The secret store %1 cannot be read (%2) and could not be moved aside").arg(Native, Reason));
    }
    // One notice a store: what comes later is only logged.
    if (Told())
        return {};
    FUnreadableTold = true;
    return UnreadableFileMessage(FileName(), Reason, Done ? Kept : QString());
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
    const bool Moved = MoveEntry(FileName(), Kept);
    if (Moved) {
        TLogHandler::Log(QStringLiteral("The secret store did not parse; it was moved to %1").arg(Kept));
    } else {
        TLogHandler::Log(QStringLiteral("The secret store %1 did not parse and could not be moved aside")
                             .arg(QDir::toNativeSeparators(FileName())));
    }
    // One notice a store: a later damaged file is only logged.
    if (Told())
        return {};
    FDamageToldHash = Hash;
    if (Moved)
        return KeptDamagedFileMessage(Kept);
    return GLanguageHandler()->GetMessageFmt(QStringLiteral("Comm.SecretsFileDamagedInPlace"),
                                             QStringLiteral("保存密码的文件已损坏：%s。其中的密码无法读出，请重新输入。"),
                                             {QDir::toNativeSeparators(FileName())});
}

bool TSecretStore::WriteToFile(const QString& Key, const QString& Secret, QString& Reason)
{
    QJsonObject Secrets;
    const TRegularFileReader::TResult File = TRegularFileReader::Read(FileName(), KMaxSecretFileSize);
    const QByteArray& Content = File.Content;
    const QString& Unreadable = File.Reason;
    const bool Damaged = File.IsRead() && !ParseSecrets(Content, Secrets);
    if (Secret.isEmpty()) {
        // Nothing the program can read holds the key: there is nothing to remove.
        if (!Secrets.contains(Key))
            return true;
        Secrets.remove(Key);
    } else {
        Secrets.insert(Key, Secret);
    }
    if (!File.IsRead() && File.State != TRegularFileReader::TState::Missing) {
        // Whatever has the name is set aside before a new file takes it.
        bool Moved = false;
        const QString Notice = SetUnreadableFileAside(Unreadable, &Moved);
        if (!Moved) {
            // The caller tells the user why: the same words are not shown twice.
            Reason = UnreadableFileMessage(FileName(), Unreadable, QString());
            return false;
        }
        TellLater(Notice);
    }
    // A file that does not parse may still hold passwords someone can
    // recover: it is kept aside and the user told before a new one
    // replaces it.
    if (Damaged && !KeepDamagedFile(Content, Reason))
        return false;

    // A folder that cannot be made shows in the reason the new file gives.
    QDir().mkpath(FFolder);
    // The new file is created readable by the user only, before any secret
    // is written into it, and then replaces the old one whole.
    const QString NewName = TSafeFileWriter::NewSiblingName(FileName());
    QFile NewFile(NewName);
    if (!NewFile.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        Reason = NotWrittenMessage(NewFile.errorString());
        return false;
    }
    const QByteArray Data = QJsonDocument(Secrets).toJson(QJsonDocument::Compact);
    const bool Written = NewFile.write(Data) == Data.size() && NewFile.flush();
    const QString WriteError = NewFile.errorString();
    NewFile.close();
    if (Written) {
        try {
            TSafeFileWriter::ReplaceWith(NewName, FileName());
            return true;
        } catch (const EFileWriteError& Error) {
            Reason = NotWrittenMessage(Error.Message());
        }
    } else {
        Reason = NotWrittenMessage(WriteError);
    }
    QFile::remove(NewName);
    return false;
}

QString TSecretStore::NotWrittenMessage(const QString& Detail) const
{
    return GLanguageHandler()->GetMessageFmt(QStringLiteral("Comm.SecretsFileNotWritten"),
                                             QStringLiteral("保存密码的文件 %s 无法写入：%s"),
                                             {QDir::toNativeSeparators(FileName()), Detail});
}

bool TSecretStore::KeepDamagedFile(const QByteArray& Content, QString& Reason)
{
    const QString Kept = TSafeFileWriter::FreeKeptName(FileName());
    try {
        TSafeFileWriter::CopyFile(FileName(), Kept);
    } catch (const EFileWriteError& Error) {
        TLogHandler::Log(QStringLiteral("The damaged secret store could not be kept aside: %1").arg(Error.Message()));
        Reason = GLanguageHandler()->GetMessageFmt(QStringLiteral("Comm.SecretsFileDamagedNotKept"),
                                                   QStringLiteral("保存密码的文件 %s 已损坏，且无法另存：%s"),
                                                   {QDir::toNativeSeparators(FileName()), Error.Message()});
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
