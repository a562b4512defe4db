// A fresh project database for one test: a temporary program folder and a new
// project file in it, opened through dm() and closed again afterwards.
#pragma once

#include "model/storage/dm.h"
#include "common/notifyevent.h"
#include "support/tempappfolder.h"

#include <gtest/gtest.h>

class TProjectDbFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString Error;
        ASSERT_TRUE(dm().OpenDatabase(FFolder.File(QStringLiteral("test.ledprj")), &Error)) << Error.toStdString();
    }
    void TearDown() override { dm().OpenDatabase(QString()); }

    // The number of rows of Table.
    static int RowCount(const QString& Table)
    {
        TSqlStatement Query = dm().Query(QStringLiteral("select count(*) as N from ") + Table);
        return Query.Step() ? Query.Int(QStringLiteral("N")) : -1;
    }

    TTempAppFolder FFolder;
};

// Counts the calls of a change handler and remembers the last sender.
struct TChangeCounter
{
    int Count = 0;
    const void* LastSender = nullptr;

    TNotifyEvent Handler()
    {
        return [this](const void* Sender) {
            ++Count;
            LastSender = Sender;
        };
    }
};
