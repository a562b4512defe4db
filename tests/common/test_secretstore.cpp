#include "common/config/secretstore.h"
#include "common/core/messageboxes.h"
#include "common/core/recordingmessageboxes.h"
#include "common/files/safefilewriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>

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

} // namespace
