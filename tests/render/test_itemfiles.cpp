// The files a project's items name (a text's colour runs, a table item's
// table, a rich-text item) are read only when a regular file of the size
// their kind may have holds the name: whatever else holds it is refused at
// once, naming the file, as a damaged file of that kind is, and the loading
// goes on without it.
#include "common/colour/listricheditledcolor.h"
#include "render/richtext/rtfreader.h"
#include "render/richtext/signolerichedit.h"
#include "render/tables/gridtable.h"
#include "support/freshprocess.h"
#include "support/memorycap.h"
#include "support/oddentries.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

// The cases run in a process of their own with a bounded wait and a cap on
// its memory: a load that waits on a pipe or reads without end fails the test.
TEST(ItemFiles, ANameHoldingNoRegularFileOrTooLargeAFileIsRefusedAtOnce)
{
    if (!qEnvironmentVariableIsSet("LEDSIGN_ODD_ITEM_FILES")) {
        FreshProcess::ExpectCasePasses(
            "LEDSIGN_ODD_ITEM_FILES", QStringLiteral("1"),
            QStringLiteral("ItemFiles.ANameHoldingNoRegularFileOrTooLargeAFileIsRefusedAtOnce"));
        return;
    }
    MemoryCap::Apply();
    const struct
    {
        const char* Name;
        qint64 MaxSize; // bytes
        std::function<void(const QString&)> Load;
    } Kinds[] = {
        {"colour runs", TListRichEditLedColor::MaxFileSize,
         [](const QString& AFile) { TListRichEditLedColor().LoadFromFile(AFile); }},
        {"table", TGridTable::MaxFileSize, [](const QString& AFile) { TGridTable().LoadFromFile(AFile); }},
        {"rich text", TRtfReader::MaxRtfSize, [](const QString& AFile) { TSignOleRichEdit().LoadFromFile(AFile); }},
    };
    const struct
    {
        const char* Name;
        // None: a file one byte larger than its kind may be (sparse, so
        // that it takes no room on the disk).
        std::optional<TOddEntry> Entry;
    } Entries[] = {{"a named pipe", TOddEntry::Pipe},
                   {"a link to an endless device", TOddEntry::Device},
                   {"a folder", TOddEntry::Folder},
                   {"a link to nothing", TOddEntry::Dangling},
                   {"a file too large", std::nullopt}};
    for (const auto& Kind : Kinds) {
        for (const auto& Entry : Entries) {
            SCOPED_TRACE(std::string(Kind.Name) + " from " + Entry.Name);
            QTemporaryDir Dir;
            const QString Name = Dir.filePath(QStringLiteral("item"));
            if (Entry.Entry) {
                ASSERT_TRUE(MakeOddEntry(*Entry.Entry, Name));
            } else {
                QFile Large(Name);
                ASSERT_TRUE(Large.open(QIODevice::WriteOnly));
                ASSERT_TRUE(Large.resize(Kind.MaxSize + 1));
            }
            try {
                Kind.Load(Name);
                ADD_FAILURE() << "loaded";
            } catch (const ELedException& Error) {
                EXPECT_TRUE(Error.Message().contains(Name)) << Error.Message().toStdString();
            }
        }
    }
}
