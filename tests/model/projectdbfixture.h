// A fresh project database for one test: a temporary program folder and a new
// project file in it, opened through a project document of the test's own
// and closed again afterwards.
#pragma once

#include "model/project/projectdocument.h"
#include "model/project/projecthandler.h"
#include "model/project/projectnotifier.h"
#include "model/storage/dm.h"
#include "support/tempappfolder.h"

#include <gtest/gtest.h>

class TProjectDbFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString Error;
        ASSERT_TRUE(Data().OpenDatabase(FFolder.File(QStringLiteral("test.ledprj")), &Error)) << Error.toStdString();
    }
    void TearDown() override { Data().OpenDatabase(QString()); }

    // The document's data module, its open database and a project handler on it.
    Tdm& Data() { return FDocument.DataModule(); }
    TProjectDatabase& Db() { return FDocument.Database(); }
    TProjectHandler Handler() { return TProjectHandler(Data()); }

    // The number of rows of Table.
    int RowCount(const QString& Table)
    {
        TSqlStatement Query = Data().Query(QStringLiteral("select count(*) as N from ") + Table);
        return Query.Step() ? Query.Int(QStringLiteral("N")) : -1;
    }

    TTempAppFolder FFolder;
    TProjectDocument FDocument;
};

// Listens to a notifier of its own: counts the events (only those with one
// of AOnly's properties when given) and keeps the last. Target() names no
// object (for settings objects tested alone); Target(X) names X.
struct TChangeCounter
{
    int Count = 0;
    TChangeEvent Last;
    TProjectNotifier Events;

    explicit TChangeCounter(TChangedProperties AOnly = {}) { Listen(Events, AOnly); }
    // Counts the events of another notifier too.
    void Listen(TProjectNotifier& ANotifier, TChangedProperties AOnly = {})
    {
        ANotifier.Subscribe([this, AOnly](const TChangeEvent& AEvent) {
            if (AOnly && !(AEvent.Properties & AOnly))
                return;
            ++Count;
            Last = AEvent;
        });
    }
    TProjectNotifier* Notifier() { return &Events; }
    void Reset()
    {
        Count = 0;
        Last = {};
    }
    template <typename T = TLedFactoryList>
    TChangeTarget Target(const T* AObject = nullptr)
    {
        return TChangeTarget(&Events, AObject);
    }
    // The object the last event named.
    const void* LastObject() const
    {
        return std::visit([](const auto* AObject) { return static_cast<const void*>(AObject); }, Last.Object);
    }
};
