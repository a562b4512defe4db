#include "common/files/removabledrives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

bool TRemovableDrives::IsRemovableDevice(const QString& ADevice, const QString& ASysBlock)
{
    if (!ADevice.startsWith(QStringLiteral("/dev/")))
        return false;
    const QString Name = QFileInfo(ADevice).fileName();
    if (Name.isEmpty())
        return false;
    // A partition's disk is the block device whose folder holds the
    // partition's own folder ("sdb" holds "sdb1"); a whole disk is its own.
    const QDir Block(ASysBlock);
    QString Disk;
    if (Block.exists(Name)) {
        Disk = Name;
    } else {
        for (const QString& Candidate : Block.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (Name.startsWith(Candidate) && QFileInfo::exists(Block.filePath(Candidate + QLatin1Char('/') + Name))) {
                Disk = Candidate;
                break;
            }
        }
    }
    if (Disk.isEmpty())
        return false;
    QFile Flag(Block.filePath(Disk + QStringLiteral("/removable")));
    if (Flag.open(QIODevice::ReadOnly) && Flag.read(8).trimmed() == "1")
        return true;
    // USB disks that do not call themselves removable (card readers, some
    // sticks) still hang below a USB controller.
    return QFileInfo(Block.filePath(Disk)).canonicalFilePath().contains(QStringLiteral("/usb"));
}

bool TRemovableDrives::IsFatFileSystem(const QString& AFileSystem)
{
    static const QStringList Fat{QStringLiteral("vfat"), QStringLiteral("msdos"), QStringLiteral("fat"),
                                 QStringLiteral("fat16"), QStringLiteral("fat32")};
    return Fat.contains(AFileSystem.trimmed(), Qt::CaseInsensitive);
}

QList<TRemovableDrive> TRemovableDrives::List(const QString& ASysBlock)
{
    QList<TRemovableDrive> Drives;
    for (const QStorageInfo& Volume : QStorageInfo::mountedVolumes()) {
        if (!Volume.isValid() || !Volume.isReady())
            continue;
        const QString Device = QString::fromLocal8Bit(Volume.device());
        if (!IsRemovableDevice(Device, ASysBlock))
            continue;
        Drives.append({Volume.rootPath(), Device, QString::fromLatin1(Volume.fileSystemType()),
                       Volume.bytesAvailable()});
    }
    return Drives;
}
