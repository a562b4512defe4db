#include "common/config/secretstore.h"
#include "common/core/messageboxes.h"
#include "common/core/recordingmessageboxes.h"
#include "common/files/safefilewriter.h"
#include "support/entrykind.h"
#include "support/freshprocess.h"
#include "support/memorycap.h"
#include "support/unprivilegedfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>

#include <sys/stat.h>

namespace {

TEST(SecretStore, FileFallbackKeepsSecretsForTheUserOnly)
{
    QTemporaryDir Folder;
    TSecretStore Store(Folder.filePath("sub"), false);
    EXPECT_EQ(Store.Read("a"), "");
    ASSERT_TRUE(Store.Write("a", "first"));
    ASSERT_TRUE(Store.Write("b", "second"));
    EXPECT_EQ(QFile::permissions(Store.FileName()), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                        QFileDevice::ReadUser | QFileDevice::WriteUser);

    TSecretStore Other(Folder.filePath("sub"), false);
    EXPECT_EQ(Other.Read("a"), "first");
    EXPECT_EQ(Other.Read("b"), "second");
    // An empty secret removes the key.
    ASSERT_TRUE(Other.Write("a", ""));
    EXPECT_EQ(Store.Read("a"), "");
    EXPECT_EQ(Store.Read("b"), "second");
}

QByteArray Content(const QString& APath)
{
    QFile File(APath);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("<missing>");
}

void Put(const QString& APath, const QByteArray& ABytes)
{
    QFile File(APath);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(ABytes);
}

// Records each box with the content the store file had while it showed.
class TWatchingBoxes : public IMessageBoxes
{
public:
    explicit TWatchingBoxes(QString AWatched) : FWatched(std::move(AWatched)) {}
    int Show(const TMessageBoxRequest& ARequest) override
    {
        Shown.append({ARequest, Content(FWatched)});
        return idOk;
    }
    QList<std::pair<TMessageBoxRequest, QByteArray>> Shown;

private:
    QString FWatched;
};

// A store file that does not parse is not silently replaced: the next write
// keeps it aside as "secrets.json.bad" (an older kept copy is not written
// over), tells the user where, and only then starts a new file. A store file
// that cannot be kept aside is not replaced at all.
TEST(SecretStore, AFileThatDoesNotParseIsKeptAsideAndTheUserIsTold)
{
    QTemporaryDir Folder;
    TSecretStore Store(Folder.path(), false);
    const auto Boxes = std::make_shared<TWatchingBoxes>(Store.FileName());
    MessageBoxes::Install(Boxes);
    const QByteArray Damaged = "{\"gprs/a\":\"pw-1\",\"gprs/b\":";
    const QString Bad = Store.FileName() + QStringLiteral(".bad");

    Put(Store.FileName(), Damaged);
    // Removing a key it lacks leaves the file alone.
    ASSERT_TRUE(Store.Write(QStringLiteral("gprs/c"), QString()));
    EXPECT_EQ(Content(Store.FileName()), Damaged);
    EXPECT_TRUE(Boxes->Shown.isEmpty());

    ASSERT_TRUE(Store.Write(QStringLiteral("gprs/c"), QStringLiteral("pw-3")));
    EXPECT_EQ(Content(Bad), Damaged);
    ASSERT_EQ(Boxes->Shown.size(), 1);
    EXPECT_EQ(Boxes->Shown[0].first.Icon, TMessageBoxIcon::Warning);
    EXPECT_TRUE(Boxes->Shown[0].first.Text.contains(QDir::toNativeSeparators(Bad)))
        << Boxes->Shown[0].first.Text.toStdString();
    EXPECT_EQ(Boxes->Shown[0].second, Damaged);
    EXPECT_EQ(Store.Read(QStringLiteral("gprs/c")), QStringLiteral("pw-3"));

    // Damaged again: the copy kept before stays, the new one takes a free name.
    Put(Store.FileName(), "not json");
    ASSERT_TRUE(Store.Write(QStringLiteral("gprs/d"), QStringLiteral("pw-4")));
    EXPECT_EQ(Content(Bad), Damaged);
    EXPECT_EQ(Content(Bad + QStringLiteral("2")), "not json");
    ASSERT_EQ(Boxes->Shown.size(), 2);
    EXPECT_TRUE(Boxes->Shown[1].first.Text.contains(QDir::toNativeSeparators(Bad + QStringLiteral("2"))));

    // The copy cannot be written: the damaged file is not replaced.
    Put(Store.FileName(), "[1, 2]");
    TSafeFileWriter::SetFailureHook([](TSafeFileWriter::TStep, const QString& ATarget) {
        return ATarget.contains(QStringLiteral(".bad"));
    });
    EXPECT_FALSE(Store.Write(QStringLiteral("gprs/e"), QStringLiteral("pw-5")));
    TSafeFileWriter::SetFailureHook({});
    EXPECT_EQ(Content(Store.FileName()), "[1, 2]");
    EXPECT_EQ(Boxes->Shown.size(), 2);
    MessageBoxes::Install(nullptr);
}

// A store file that does not parse is noticed by the first read of a fresh
// store, as at start: it is moved aside to a free kept name, every password
// read is empty, and the user is told once, from the event loop, that the
// passwords must be entered again. The next write starts a new file without
// a second word. A file that cannot be moved aside is named instead, also
// once, and a write that keeps it aside then adds no box of its own.
TEST(SecretStore, AFileThatDoesNotParseIsSetAsideAtTheFirstReadAndTheUserToldOnce)
{
    for (const bool Movable : {true, false}) {
        SCOPED_TRACE(Movable ? "movable" : "not movable");
        QTemporaryDir Folder;
        const auto Boxes = std::make_shared<TRecordingMessageBoxes>();
        MessageBoxes::Install(Boxes);
        TSecretStore Store(Folder.path(), false);
        const QByteArray Damaged = "{\"gprs/a\":\"pw-1\",\"gprs/b\":";
        const QString Bad = Store.FileName() + QStringLiteral(".bad");
        Put(Store.FileName(), Damaged);
        // A copy kept from an earlier damage is not written over.
        Put(Bad, "older");
        if (!Movable) {
            TSafeFileWriter::SetFailureHook([](TSafeFileWriter::TStep, const QString& ATarget) {
                return ATarget.contains(QStringLiteral(".bad"));
            });
        }

        EXPECT_EQ(Store.Read(QStringLiteral("gprs/a")), QString());
        EXPECT_EQ(Store.Read(QStringLiteral("gprs/b")), QString());
        // Not in the middle of the read: the box waits for the event loop.
        EXPECT_TRUE(Boxes->Requests().isEmpty());
        QCoreApplication::processEvents();
        EXPECT_EQ(Store.Read(QStringLiteral("gprs/a")), QString());
        QCoreApplication::processEvents();
        ASSERT_EQ(Boxes->Requests().size(), 1);
        EXPECT_EQ(Boxes->Requests()[0].Icon, TMessageBoxIcon::Warning);
        const QString Named = QDir::toNativeSeparators(Movable ? Bad + QStringLiteral("2") : Store.FileName());
        EXPECT_TRUE(Boxes->Requests()[0].Text.contains(Named)) << Boxes->Requests()[0].Text.toStdString();
        EXPECT_EQ(Content(Bad), "older");
        EXPECT_EQ(Content(Bad + QStringLiteral("2")), Movable ? Damaged : QByteArray("<missing>"));
        EXPECT_EQ(Content(Store.FileName()), Movable ? QByteArray("<missing>") : Damaged);

        TSafeFileWriter::SetFailureHook({});
        ASSERT_TRUE(Store.Write(QStringLiteral("gprs/a"), QStringLiteral("pw-new")));
        EXPECT_EQ(Store.Read(QStringLiteral("gprs/a")), QStringLiteral("pw-new"));
        EXPECT_EQ(Content(Bad + QStringLiteral("2")), Damaged);
        QCoreApplication::processEvents();
        EXPECT_EQ(Boxes->Requests().size(), 1);
        MessageBoxes::Install(nullptr);
    }
}

// A store file that is no file of passwords it can read (a folder, a file
// over the size limit even when it parses, a link to an endless device, a
// named pipe, a file the user may not read, a link to nothing) is never read
// in a way that blocks or fills the memory: every password read is empty,
// the name is set aside as "secrets.json.bad" whatever it holds, and the user
// is told once, from the event loop, with the reason. The next write starts
// a new file. Where the name cannot be set aside, the user is told of it in
// place, also once; a password then cannot be kept, which the write says
// with the reason, while removing one (there is none that can be read) is no
// failure and leaves the name alone. The first use may be a write: it sets
// the name aside and tells the user as a read would.
// The cases run in a process of their own with a bounded wait and a cap on
// its memory: a read that blocks or grows without end fails the test.
TEST(SecretStore, AFileItCannotReadIsSetAsideAndToldOnceWithTheReason)
{
    if (!qEnvironmentVariableIsSet("LEDSIGN_SECRETS_UNREADABLE")) {
        FreshProcess::ExpectCasePasses("LEDSIGN_SECRETS_UNREADABLE", QStringLiteral("1"),
                                       QStringLiteral("SecretStore.AFileItCannotReadIsSetAsideAndToldOnceWithTheReason"));
        return;
    }
    MemoryCap::Apply();
    const QByteArray Parsing = "{\"gprs/a\":\"pw-1\"}";
    // Parses, but is larger than any file of passwords may be.
    const QByteArray Large = "{\"gprs/a\":\"pw-1\"" + QByteArray(3 * 1024 * 1024, ' ') + "}";
    enum class TKind { Folder, Large, Device, Pipe, Refused, Dangling };
    const struct
    {
        const char* Name;
        TKind Kind;
        QString Reason; // part of what the user is told
    } Kinds[] = {
        {"a folder", TKind::Folder, QStringLiteral("它是文件夹")},
        {"3 MB that parse", TKind::Large, QStringLiteral("大于 1048576 字节")},
        {"a link to an endless device", TKind::Device, QStringLiteral("不是普通文件")},
        {"a named pipe", TKind::Pipe, QStringLiteral("不是普通文件")},
        {"a file the user may not read", TKind::Refused, QStringLiteral("没有读取它的权限")},
        {"a link to nothing", TKind::Dangling, QStringLiteral("链接指向的文件不存在")},
    };
    enum class TUse { ReadSetAside, WriteSetAside, ReadInPlace };
    for (const auto& Case : Kinds) {
        for (const TUse Use : {TUse::ReadSetAside, TUse::WriteSetAside, TUse::ReadInPlace}) {
            SCOPED_TRACE(std::string(Case.Name) +
                         (Use == TUse::ReadSetAside    ? ", read first"
                          : Use == TUse::WriteSetAside ? ", written first"
                                                       : ", cannot be set aside"));
            QTemporaryDir Root;
            // Others may pass and write: an ordinary user's rights are
            // checked for the file no one may read, also where tests run as root.
            const QString Folder = Root.filePath(QStringLiteral("store"));
            ASSERT_TRUE(QDir().mkpath(Folder));
            using P = QFileDevice;
            QFile::setPermissions(Root.path(), P::ReadOwner | P::WriteOwner | P::ExeOwner | P::ExeGroup | P::ExeOther);
            QFile::setPermissions(Folder, P::ReadOwner | P::WriteOwner | P::ExeOwner | P::ReadGroup | P::WriteGroup |
                                              P::ExeGroup | P::ReadOther | P::WriteOther | P::ExeOther);
            const auto Boxes = std::make_shared<TRecordingMessageBoxes>();
            MessageBoxes::Install(Boxes);
            TSecretStore Store(Folder, false);
            const QString Name = Store.FileName();
            const QString Bad = Name + QStringLiteral(".bad");
            switch (Case.Kind) {
            case TKind::Folder:
                ASSERT_TRUE(QDir().mkpath(Name));
                break;
            case TKind::Large:
                Put(Name, Large);
                break;
            case TKind::Device:
                ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), Name));
                break;
            case TKind::Pipe:
                ASSERT_EQ(::mkfifo(QFile::encodeName(Name).constData(), 0600), 0);
                break;
            case TKind::Refused:
                Put(Name, Parsing);
                QFile::setPermissions(Name, {});
                break;
            case TKind::Dangling:
                ASSERT_TRUE(QFile::link(Folder + QStringLiteral("/gone.json"), Name));
                break;
            }
            const std::string Kind = EntryKind(Name);
            if (Use == TUse::ReadInPlace) {
                TSafeFileWriter::SetFailureHook([](TSafeFileWriter::TStep, const QString& ATarget) {
                    return ATarget.contains(QStringLiteral(".bad"));
                });
            }

            // Only the refused file is reached with an ordinary user's rights.
            std::optional<TUnprivilegedFiles> Ordinary;
            if (Case.Kind == TKind::Refused)
                Ordinary.emplace();
            if (Use == TUse::WriteSetAside) {
                EXPECT_TRUE(Store.Write(QStringLiteral("gprs/b"), QStringLiteral("pw-2")));
            } else {
                EXPECT_EQ(Store.Read(QStringLiteral("gprs/a")), QString());
                EXPECT_EQ(Store.Read(QStringLiteral("gprs/b")), QString());
            }
            QCoreApplication::processEvents();
            EXPECT_EQ(Boxes->Requests().size(), 1);
            const QString Told = Boxes->Requests().isEmpty() ? QString() : Boxes->Requests()[0].Text;
            EXPECT_TRUE(Boxes->Requests().isEmpty() || Boxes->Requests()[0].Icon == TMessageBoxIcon::Warning);
            EXPECT_TRUE(Told.contains(QDir::toNativeSeparators(Name))) << Told.toStdString();
            EXPECT_TRUE(Told.contains(Case.Reason)) << Told.toStdString();

            if (Use == TUse::ReadInPlace) {
                EXPECT_FALSE(Told.contains(QStringLiteral(".bad"))) << Told.toStdString();
                EXPECT_EQ(EntryKind(Name), Kind);
                QString Reason;
                EXPECT_FALSE(Store.Write(QStringLiteral("gprs/a"), QStringLiteral("pw-3"), &Reason));
                EXPECT_TRUE(Reason.contains(Case.Reason)) << Reason.toStdString();
                EXPECT_TRUE(Store.Write(QStringLiteral("gprs/a"), QString()));
                EXPECT_EQ(Store.Read(QStringLiteral("gprs/a")), QString());
                EXPECT_EQ(EntryKind(Name), Kind);
                TSafeFileWriter::SetFailureHook({});
            } else {
                EXPECT_TRUE(Told.contains(QDir::toNativeSeparators(Bad))) << Told.toStdString();
                EXPECT_EQ(EntryKind(Bad), Kind);
                EXPECT_EQ(Store.Read(QStringLiteral("gprs/b")).toStdString(), Use == TUse::WriteSetAside ? "pw-2" : "");
                EXPECT_TRUE(Store.Write(QStringLiteral("gprs/a"), QStringLiteral("pw-new")));
                EXPECT_EQ(Store.Read(QStringLiteral("gprs/a")).toStdString(), "pw-new");
                EXPECT_EQ(EntryKind(Bad), Kind);
            }
            QCoreApplication::processEvents();
            EXPECT_EQ(Boxes->Requests().size(), 1);
            MessageBoxes::Install(nullptr);
            Ordinary.reset();
            // The temporary folder can be removed again (never through a
            // link: that would change the device's mode).
            if (Case.Kind == TKind::Refused)
                QFile::setPermissions(Use == TUse::ReadInPlace ? Name : Bad, P::ReadOwner | P::WriteOwner);
        }
    }
}

} // namespace
