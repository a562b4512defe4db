// The removable disks the system has mounted (USB sticks, card readers): the
// mounted volumes whose block device the kernel marks removable
// (/sys/block/<disk>/removable is "1") or that hangs below a USB controller,
// with their free space and file system. A card reads FAT disks only
// (IsFatFileSystem).
#pragma once

#include <QList>
#include <QString>

struct TRemovableDrive
{
    QString RootPath;   // where the volume is mounted
    QString Device;     // "/dev/sdb1"
    QString FileSystem; // as the system names it ("vfat", "ntfs", ...); empty when unknown
    qint64 FreeBytes = 0;

    bool operator==(const TRemovableDrive&) const = default;
};

class TRemovableDrives
{
public:
    TRemovableDrives() = delete;

    // The removable volumes mounted now, in mount order. ASysBlock is the
    // folder of the kernel's block devices (tests give a tree of their own).
    static QList<TRemovableDrive> List(const QString& ASysBlock = QStringLiteral("/sys/block"));
    // True when ADevice ("/dev/sdb1", "/dev/mmcblk0p1", "/dev/sdc") lies on a
    // disk that ASysBlock marks removable or links below a USB controller.
    static bool IsRemovableDevice(const QString& ADevice, const QString& ASysBlock = QStringLiteral("/sys/block"));
    // "vfat", "msdos", "fat", "fat16", "fat32" (any case).
    static bool IsFatFileSystem(const QString& AFileSystem);
};
