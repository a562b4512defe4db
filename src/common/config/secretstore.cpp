#include "common/config/secretstore.h"

#include "common/core/common.h"
#include "common/files/safefilewriter.h"
#include "common/log/loghandler.h"
#include "common/text/languagehandler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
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
    QMutexLocker Locker(&FLock);
#ifdef LEDSIGN_HAVE_QTKEYCHAIN
    if (KeyringAvailable()) {
        QKeychain::ReadPasswordJob Job(KService);
        Job.setKey(Key);
        if (RunJob(Job))
            return Job.textData();
    }
#endif
    return ReadFromFile(Key);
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

QString TSecretStore::ReadFromFile(const QString& Key) const
{
    QFile File(FileName());
    if (!File.open(QIODevice::ReadOnly) || File.size() > KMaxSecretFileSize)
        return {};
    return QJsonDocument::fromJson(File.readAll()).object().value(Key).toString();
}

bool TSecretStore::WriteToFile(const QString& Key, const QString& Secret)
{
    QJsonObject Secrets;
    bool Damaged = false;
    {
        QFile File(FileName());
        if (File.exists()) {
            if (!File.open(QIODevice::ReadOnly) || File.size() > KMaxSecretFileSize)
                return false;
            const QByteArray Content = File.readAll();
            QJsonParseError Error;
            const QJsonDocument Document = QJsonDocument::fromJson(Content, &Error);
            Damaged = !Content.isEmpty() && (Error.error != QJsonParseError::NoError || !Document.isObject());
            Secrets = Document.object();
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
    if (Damaged && !KeepDamagedFile())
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

bool TSecretStore::KeepDamagedFile()
{
    QString Kept = FileName() + QStringLiteral(".bad");
    for (int N = 2; QFileInfo::exists(Kept); ++N)
        Kept = FileName() + QStringLiteral(".bad") + QString::number(N);
    try {
        TSafeFileWriter::CopyFile(FileName(), Kept);
    } catch (const EFileWriteError& Error) {
        TLogHandler::Log(QStringLiteral("The damaged secret store could not be kept aside: %1").arg(Error.Message()));
        return false;
    }
    TLogHandler::Log(QStringLiteral("The secret store did not parse; it was kept as %1").arg(Kept));
    ShowWarningBox(nullptr,
                   GLanguageHandler()->GetMessageFmt(
                       QStringLiteral("Comm.SecretsFileDamaged"),
                       QStringLiteral("保存密码的文件已损坏，已另存为：%s。其中的密码无法读出，请重新输入。"),
                       {QDir::toNativeSeparators(Kept)}),
                   GLanguageHandler()->GetFormCaption(QStringLiteral("TMainForm"), QStringLiteral("LED图文编辑软件")));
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
