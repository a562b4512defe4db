#include "common/config/secretstore.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

} // namespace
