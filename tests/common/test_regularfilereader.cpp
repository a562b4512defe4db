// Reading a file the program keeps for itself only when a regular file of a
// bounded size has its name: whatever else has it is refused with the reason
// in the user's words, never waited on and never read without end.
#include "common/files/regularfilereader.h"
#include "common/files/heldfiles.h"
#include "common/files/realfolder.h"
#include "common/files/safefilewriter.h"
#include "support/lockprobe.h"
#include "support/freshprocess.h"
#include "support/memorycap.h"
#include "support/oddentries.h"
#include "support/unprivilegedfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <iterator>
#include <optional>

#include <fcntl.h>
#include <unistd.h>


namespace {

using TState = TRegularFileReader::TState;

void Put(const QString& APath, const QByteArray& ABytes)
{
    QFile File(APath);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    ASSERT_EQ(File.write(ABytes), ABytes.size());
}

// The cases run in a process of their own with a bounded wait and a cap on
// its memory: a read that blocks or grows without end fails the test.
TEST(RegularFileReader, ReadsOnlyARegularFileWithinItsLimit)
{
    if (!qEnvironmentVariableIsSet("LEDSIGN_REGULAR_FILE_READER")) {
        FreshProcess::ExpectCasePasses("LEDSIGN_REGULAR_FILE_READER", QStringLiteral("1"),
                                       QStringLiteral("RegularFileReader.ReadsOnlyARegularFileWithinItsLimit"));
        return;
    }
    MemoryCap::Apply();
    constexpr qint64 KLimit = 16;
    const QByteArray Bytes = "sixteen bytes..!";
    ASSERT_EQ(Bytes.size(), KLimit);
    enum class TKind { File, LinkToFile, Missing, Folder, Pipe, Device, Large, Dangling, Refused };
    const struct
    {
        const char* Name;
        TKind Kind;
        TState State;
        QString Reason; // part of it
    } Cases[] = {
        {"a regular file of the limit", TKind::File, TState::Read, QString()},
        {"a link to a regular file", TKind::LinkToFile, TState::Read, QString()},
        {"nothing", TKind::Missing, TState::Missing, QStringLiteral("它不存在")},
        {"a folder", TKind::Folder, TState::NotRegular, QStringLiteral("它是文件夹")},
        {"a named pipe", TKind::Pipe, TState::NotRegular, QStringLiteral("不是普通文件")},
        {"a link to an endless device", TKind::Device, TState::NotRegular, QStringLiteral("不是普通文件")},
        {"a file one byte too large", TKind::Large, TState::Unreadable, QStringLiteral("它大于 16 字节")},
        {"a link to nothing", TKind::Dangling, TState::NotRegular, QStringLiteral("链接指向的文件不存在")},
        {"a file the user may not read", TKind::Refused, TState::Unreadable, QStringLiteral("没有读取它的权限")},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        QTemporaryDir Root;
        // Others may pass: an ordinary user's rights are checked for the
        // file no one may read, also where tests run as root.
        using P = QFileDevice;
        QFile::setPermissions(Root.path(), P::ReadOwner | P::WriteOwner | P::ExeOwner | P::ExeGroup | P::ExeOther);
        const QString Name = Root.filePath(QStringLiteral("kept.dat"));
        switch (Case.Kind) {
        case TKind::File:
            Put(Name, Bytes);
            break;
        case TKind::LinkToFile:
            Put(Root.filePath(QStringLiteral("target.dat")), Bytes);
            ASSERT_TRUE(QFile::link(Root.filePath(QStringLiteral("target.dat")), Name));
            break;
        case TKind::Missing:
            break;
        case TKind::Folder:
            ASSERT_TRUE(MakeOddEntry(TOddEntry::Folder, Name));
            break;
        case TKind::Pipe:
            ASSERT_TRUE(MakeOddEntry(TOddEntry::Pipe, Name));
            break;
        case TKind::Device:
            ASSERT_TRUE(MakeOddEntry(TOddEntry::Device, Name));
            break;
        case TKind::Large:
            Put(Name, Bytes + '!');
            break;
        case TKind::Dangling:
            ASSERT_TRUE(MakeOddEntry(TOddEntry::Dangling, Name));
            break;
        case TKind::Refused:
            Put(Name, Bytes);
            QFile::setPermissions(Name, {});
            break;
        }
        std::optional<TUnprivilegedFiles> Ordinary;
        if (Case.Kind == TKind::Refused)
            Ordinary.emplace();

        const TRegularFileReader::TResult Read = TRegularFileReader::Read(Name, KLimit);
        EXPECT_EQ(Read.State, Case.State);
        EXPECT_EQ(Read.Content, Case.State == TState::Read ? Bytes : QByteArray());
        EXPECT_EQ(Read.Reason.isEmpty(), Case.Reason.isEmpty()) << Read.Reason.toStdString();
        EXPECT_TRUE(Read.Reason.contains(Case.Reason)) << Read.Reason.toStdString();

        QFile File;
        const TRegularFileReader::TResult Opened = TRegularFileReader::Open(Name, KLimit, File);
        EXPECT_EQ(Opened.State, Case.State);
        EXPECT_EQ(Opened.Reason, Read.Reason);
        EXPECT_EQ(File.isOpen(), Case.State == TState::Read);
        if (File.isOpen()) {
            EXPECT_EQ(File.readAll(), Bytes);
        }
        File.close();
        Ordinary.reset();
        if (Case.Kind == TKind::Refused)
            QFile::setPermissions(Name, P::ReadOwner | P::WriteOwner);
    }
}

// A file this process holds open under a record lock (as a database
// connection holds its file) is never opened by name: every reader refuses
// it, whatever name leads to it (a link, a hard link, another spelling), and
// its first bytes come from its holder. The lock survives every one of those
// reads, as another process sees it. Once let go, the file reads as any.
TEST(RegularFileReader, AFileHeldOpenIsReadThroughItsHolderAndNeverOpenedByName)
{
    QTemporaryDir Folder;
    ASSERT_TRUE(Folder.isValid());
    const QString Held = Folder.filePath(QStringLiteral("held.ledprj"));
    const QByteArray Bytes = "0123456789abcdef and the rest of the file";
    Put(Held, Bytes);
    Put(Folder.filePath(QStringLiteral("other.ledprj")), Bytes);
    ASSERT_TRUE(QFile::link(Held, Folder.filePath(QStringLiteral("link.ledprj"))));
    ASSERT_EQ(::link(QFile::encodeName(Held).constData(),
                     QFile::encodeName(Folder.filePath(QStringLiteral("hard.ledprj"))).constData()),
              0);
    ASSERT_TRUE(QDir(Folder.path()).mkdir(QStringLiteral("sub")));

    // The holder: a handle of its own with a read lock on a range of the
    // file, as SQLite takes one, and a reader of its first bytes through it.
    const int Handle = ::open(QFile::encodeName(Held).constData(), O_RDONLY);
    ASSERT_GE(Handle, 0);
    struct flock Lock = {};
    Lock.l_type = F_RDLCK;
    Lock.l_whence = SEEK_SET;
    Lock.l_start = LockProbe::KSqliteSharedFirst;
    Lock.l_len = LockProbe::KSqliteSharedSize;
    ASSERT_EQ(::fcntl(Handle, F_SETLK, &Lock), 0);
    int HeadReads = 0;
    const quint64 Token = THeldFiles::Hold(THeldFiles::IdentityOf(Held), [&](qint64 ABytes) {
        ++HeadReads;
        QByteArray Head(int(ABytes), Qt::Uninitialized);
        const ssize_t Read = ::pread(Handle, Head.data(), size_t(ABytes), 0);
        Head.resize(Read < 0 ? 0 : int(Read));
        return Head;
    });
    ASSERT_NE(Token, 0u);
    const qint64 Me = ::getpid();
    ASSERT_EQ(LockProbe::LockHolder(Held), Me);

    const QString Names[] = {Held, Folder.filePath(QStringLiteral("link.ledprj")),
                             Folder.filePath(QStringLiteral("hard.ledprj")),
                             Folder.path() + QStringLiteral("/sub/../held.ledprj")};
    const QString HeldReason = QStringLiteral("本程序正以数据库打开它");
    for (const QString& Name : Names) {
        SCOPED_TRACE(Name.toStdString());
        EXPECT_TRUE(THeldFiles::IsHeld(Name));
        EXPECT_EQ(THeldFiles::Head(Name, 16), std::optional<QByteArray>(Bytes.left(16)));
        const TRegularFileReader::TResult Read = TRegularFileReader::Read(Name, TRegularFileReader::KNoLimit);
        EXPECT_EQ(Read.State, TRegularFileReader::TState::Unreadable);
        EXPECT_TRUE(Read.Reason.contains(HeldReason)) << Read.Reason.toStdString();
        QFile File;
        EXPECT_FALSE(TRegularFileReader::Open(Name, TRegularFileReader::KNoLimit, File).IsRead());
        EXPECT_FALSE(File.isOpen());
        EXPECT_TRUE(TRegularFileReader::Check(Name, TRegularFileReader::KNoLimit).IsRead());
        EXPECT_FALSE(TRegularFileReader::Refusal(Name).isEmpty());
        EXPECT_FALSE(TRegularFileReader::SameContent(Name, Folder.filePath(QStringLiteral("other.ledprj"))));
        EXPECT_FALSE(TRegularFileReader::Holds(Name, Bytes));
        TRealFolder Within(Folder.path());
        EXPECT_THROW(TSafeFileWriter::CopyFile(Name, Folder.filePath(QStringLiteral("copy.ledprj")),
                                               TRegularFileReader::KNoLimit, {}, &Within),
                     EFileWriteError);
        EXPECT_FALSE(QFileInfo::exists(Folder.filePath(QStringLiteral("copy.ledprj"))));
        EXPECT_EQ(LockProbe::LockHolder(Held), Me);
    }
    EXPECT_EQ(HeadReads, int(std::size(Names)));
    EXPECT_FALSE(THeldFiles::IsHeld(Folder.filePath(QStringLiteral("other.ledprj"))));
    EXPECT_EQ(THeldFiles::Head(Folder.filePath(QStringLiteral("other.ledprj")), 16), std::nullopt);

    THeldFiles::Release(Token);
    EXPECT_FALSE(THeldFiles::IsHeld(Held));
    EXPECT_EQ(TRegularFileReader::Read(Held, TRegularFileReader::KNoLimit).Content, Bytes);
    EXPECT_TRUE(TRegularFileReader::Holds(Held, Bytes));
    EXPECT_FALSE(TRegularFileReader::Holds(Held, Bytes.left(16)));
    ::close(Handle);
}

} // namespace
