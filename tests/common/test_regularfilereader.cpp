// Reading a file the program keeps for itself only when a regular file of a
// bounded size has its name: whatever else has it is refused with the reason
// in the user's words, never waited on and never read without end.
#include "common/files/regularfilereader.h"
#include "support/freshprocess.h"
#include "support/memorycap.h"
#include "support/oddentries.h"
#include "support/unprivilegedfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>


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

} // namespace
