// The lock file that marks a running copy is taken on a worker, held while
// the object lives and gone with it.
#include "ui/app/instancelock.h"

#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

TEST(InstanceLock, HoldsItsFileWhileItLivesAndFreesItAfter)
{
    QTemporaryDir Folder;
    ASSERT_TRUE(Folder.isValid());
    const QString FileName = Folder.filePath(QStringLiteral("copy.lock"));
    {
        auto First = std::make_unique<TInstanceLock>(FileName);
        EXPECT_TRUE(First->Held());
        EXPECT_TRUE(QFileInfo::exists(FileName));
        // A second copy runs as well, without the file.
        TInstanceLock Second(FileName);
        EXPECT_FALSE(Second.Held());
        QLockFile Other(FileName);
        EXPECT_FALSE(Other.tryLock(0));
        First.reset();
        EXPECT_FALSE(QFileInfo::exists(FileName));
    }
    // Given up at once, before its worker has a chance to run.
    {
        TInstanceLock Brief(FileName);
    }
    QLockFile After(FileName);
    EXPECT_TRUE(After.tryLock(0));
}
