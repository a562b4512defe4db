// A view of the start of an opened file that a decoder reads where it lies:
// never beyond its limit nor beyond what the file held when it was made, and
// several views may take turns on one file.
#include "common/files/boundeddevice.h"

#include "common/files/regularfilereader.h"
#include "support/testfiles.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(BoundedDevice, ReadsNoFurtherThanItsLimitOrWhatTheFileHeld)
{
    QByteArray Bytes(100, '\0');
    for (int I = 0; I < Bytes.size(); ++I)
        Bytes[I] = char(I);
    QBuffer Source(&Bytes);
    ASSERT_TRUE(Source.open(QIODevice::ReadOnly));
    TBoundedDevice Limited(Source, 40);
    ASSERT_TRUE(Limited.open(QIODevice::ReadOnly));
    EXPECT_EQ(Limited.size(), 40);
    EXPECT_EQ(Limited.readAll(), Bytes.left(40));
    EXPECT_TRUE(Limited.atEnd());

    // A file that grows after it was opened and checked is read as it was.
    QTemporaryDir Folder;
    const QString Name = Folder.filePath(QStringLiteral("growing.jpg"));
    WriteFile(Name, Bytes.left(50));
    QFile File;
    ASSERT_TRUE(TRegularFileReader::Open(Name, 1000, File).IsRead());
    TBoundedDevice View(File, 1000);
    ASSERT_TRUE(View.open(QIODevice::ReadOnly));
    QFile Writer(Name);
    ASSERT_TRUE(Writer.open(QIODevice::Append));
    Writer.write(QByteArray(5000, 'x'));
    Writer.close();
    EXPECT_EQ(View.readAll(), Bytes.left(50));

    // Nothing is written through a view.
    TBoundedDevice Written(Source, 40);
    EXPECT_FALSE(Written.open(QIODevice::ReadWrite));
}

TEST(BoundedDevice, ViewsOfOneSourceTakeTurns)
{
    QByteArray Bytes("abcdefghijklmnopqrstuvwxyz");
    QBuffer Source(&Bytes);
    ASSERT_TRUE(Source.open(QIODevice::ReadOnly));
    TBoundedDevice First(Source, 100);
    TBoundedDevice Second(Source, 100);
    ASSERT_TRUE(First.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    ASSERT_TRUE(Second.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    EXPECT_EQ(First.read(5), QByteArray("abcde"));
    EXPECT_EQ(Second.read(3), QByteArray("abc"));
    EXPECT_EQ(First.read(5), QByteArray("fghij"));
    ASSERT_TRUE(Second.seek(20));
    EXPECT_EQ(Second.readAll(), QByteArray("uvwxyz"));
    EXPECT_EQ(First.read(2), QByteArray("kl"));
}
