// Which mounted devices count as removable disks, read from a block-device
// tree of the test's own, and which file systems a card can read.
#include "common/files/removabledrives.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(RemovableDrives, DeviceLiesOnARemovableDisk)
{
    QTemporaryDir Sys;
    const QDir Block(Sys.path());
    const auto Disk = [&](const QString& Name, const char* Removable, const QStringList& Partitions) {
        ASSERT_TRUE(Block.mkpath(Name));
        for (const QString& Partition : Partitions)
            ASSERT_TRUE(Block.mkpath(Name + QLatin1Char('/') + Partition));
        QFile Flag(Block.filePath(Name + QStringLiteral("/removable")));
        ASSERT_TRUE(Flag.open(QIODevice::WriteOnly));
        Flag.write(Removable);
    };
    Disk(QStringLiteral("sda"), "0\n", {QStringLiteral("sda1")});
    Disk(QStringLiteral("sdb"), "1\n", {QStringLiteral("sdb1"), QStringLiteral("sdb2")});
    Disk(QStringLiteral("mmcblk0"), "1\n", {QStringLiteral("mmcblk0p1")});
    ASSERT_TRUE(Block.mkpath(QStringLiteral("loop0"))); // no flag at all
    // A disk that says it is fixed but hangs below a USB controller.
    ASSERT_TRUE(Block.mkpath(QStringLiteral("devices/usb1/1-1/sdd/sdd1")));
    ASSERT_TRUE(QFile::link(Block.filePath(QStringLiteral("devices/usb1/1-1/sdd")), Block.filePath(QStringLiteral("sdd"))));

    const struct
    {
        const char* Device;
        bool Removable;
    } Cases[] = {{"/dev/sdb1", true},  {"/dev/sdb2", true},  {"/dev/sdb", true},        {"/dev/mmcblk0p1", true},
                 {"/dev/sda1", false}, {"/dev/sdc1", false}, {"/dev/loop0", false},     {"tmpfs", false},
                 {"", false},          {"/dev/", false},     {"/dev/sdd1", true}};
    for (const auto& Case : Cases)
        EXPECT_EQ(TRemovableDrives::IsRemovableDevice(QString::fromLatin1(Case.Device), Sys.path()), Case.Removable)
            << Case.Device;
}

TEST(RemovableDrives, CardsReadFatOnly)
{
    for (const char* Fat : {"vfat", "VFAT", "msdos", "FAT32", "fat16"})
        EXPECT_TRUE(TRemovableDrives::IsFatFileSystem(QString::fromLatin1(Fat))) << Fat;
    for (const char* Other : {"ntfs", "exfat", "ext4", ""})
        EXPECT_FALSE(TRemovableDrives::IsFatFileSystem(QString::fromLatin1(Other))) << Other;
}
