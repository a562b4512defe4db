// The SQLCipher wrapper: keyed files, parameter binding, statements,
// transactions and their errors.
#include "model/storage/sqldatabase.h"

#include "model/storage/cipherlibrary.h"

#include "support/tempappfolder.h"

#include <QFile>
#include <QPoint>
#include <QRandomGenerator>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {

// The passphrase each fixture file is keyed with; the cipher tests reopen files with it.
const QString KKey = QStringLiteral("wrapper-test");

class SqlWrapper : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FFileName = FFolder.File(QStringLiteral("wrapper.db"));
        // The file is created and then keyed before any statement runs, so the table is written
        // enciphered.
        FDb.Open(FFileName, true);
        FDb.Key(KKey);
        FDb.ExecuteScript(QStringLiteral("create table [Items] ([ID] integer primary key, [Name] text, [Data] blob,"
                                         " [Number] integer, [Real] real);"));
    }

    int RowCount()
    {
        TSqlStatement Count(FDb, QStringLiteral("select count(*) as N from Items"));
        Count.Step();
        // The count is read by its alias N.
        return Count.Int(QStringLiteral("N"));
    }

    TTempAppFolder FFolder;
    QString FFileName;
    // Members are destroyed in reverse order, so FDb closes before FFolder goes away.
    TSqlConnection FDb;
};

struct TTextCase
{
    const char* What;
    const char* Text; // UTF-8
};

// Texts that would change a statement if spliced into its SQL: quotes, semicolons, comment dashes
// and format percent signs. Chinese, line breaks and backslashes must also survive encoding
// unchanged.
const TTextCase KTextCases[] = {
    {"plain", "Screen 1"},
    {"empty", ""},
    {"single quote", "O'Brien's screen"},
    {"only quotes", "''"},
    {"percent", "100% %d %s"},
    {"semicolon and statement", "x'); delete from Items; --"},
    {"comment dashes", "-- not a comment"},
    {"double quotes and brackets", "\"a\" [b] `c`"},
    {"Chinese", "第一屏 节目 区域"},
    {"mixed", "字幕'; drop table Items; -- 100%"},
    {"line breaks", "line 1\r\nline 2\n"},
    {"backslash", "C:\\Program Files\\"},
};

} // namespace

TEST_F(SqlWrapper, TextsRoundTripAsTheyWereByPositionAndByName)
{
    int Id = 0;
    for (const TTextCase& Case : KTextCases) {
        SCOPED_TRACE(Case.What);
        const QString Text = QString::fromUtf8(Case.Text);
        ++Id;
        // Each text is stored twice: once by position, and once by name, where the map gives one
        // key without the colon and one with it; both forms must bind.
        FDb.Execute(QStringLiteral("insert into Items (ID, Name) values (?, ?)"), QVariantList{Id, Text});
        ++Id;
        FDb.Execute(QStringLiteral("insert into Items (ID, Name) values (:Id, :Name)"),
                    QVariantMap{{QStringLiteral("Id"), Id}, {QStringLiteral(":Name"), Text}});

        // Found again by the value itself: the stored text equals it exactly.
        TSqlStatement Query(FDb, QStringLiteral("select ID, Name from Items where Name = ? order by ID"));
        // Searching by the text itself finds both rows only if each was stored exactly as given.
        Query.BindAll(QVariantList{Text});
        ASSERT_TRUE(Query.Step());
        EXPECT_EQ(Query.Int(QStringLiteral("ID")), Id - 1);
        // The column is asked for as lower-case name, and the lookup ignores case.
        EXPECT_EQ(Query.Text(QStringLiteral("name")), Text);
        ASSERT_TRUE(Query.Step());
        EXPECT_EQ(Query.Int(QStringLiteral("ID")), Id);
        EXPECT_EQ(Query.Text(QStringLiteral("Name")), Text);
        EXPECT_FALSE(Query.Step());
    }
    // Two rows per case, so the 12 cases leave 24 rows.
    EXPECT_EQ(RowCount(), Id);
}

TEST_F(SqlWrapper, BlobsRoundTripByteForByte)
{
    QByteArray Large(300 * 1024, Qt::Uninitialized);
    // A fixed seed of 7 gives the same 300 KiB of bytes on every run.
    QRandomGenerator Random(7);
    for (char& Byte : Large)
        Byte = char(Random.bounded(256));
    // The first value has its length given as 6, so the bytes after its first zero byte are kept;
    // the second is a single zero byte.
    const QByteArray Cases[] = {QByteArray("\0\x01\xff'\0;", 6), QByteArray(1, '\0'), Large};

    int Id = 0;
    for (const QByteArray& Bytes : Cases) {
        ++Id;
        FDb.Execute(QStringLiteral("insert into Items (ID, Data) values (:ID, :Data)"),
                    QVariantMap{{QStringLiteral("ID"), Id}, {QStringLiteral("Data"), Bytes}});
        TSqlStatement Query(FDb, QStringLiteral("select Data from Items where ID = ?"));
        Query.Bind(1, Id);
        ASSERT_TRUE(Query.Step());
        // A blob holding only zero bytes is still a value, not NULL.
        EXPECT_FALSE(Query.IsNull(QStringLiteral("Data")));
        EXPECT_EQ(Query.Blob(QStringLiteral("Data")), Bytes);
    }
}

TEST_F(SqlWrapper, ValueTypesMapAsDocumented)
{
    const QDateTime Stamp(QDate(2024, 2, 29), QTime(23, 5, 9));
    FDb.Execute(QStringLiteral("insert into Items (ID, Name, Number, Real, Data) values (?, ?, ?, ?, ?)"),
                QVariantList{1, Stamp, Q_INT64_C(0x7fffffffffff), 2.5, QVariant()});
    FDb.Execute(QStringLiteral("insert into Items (ID, Name, Number, Data) values (?, ?, ?, ?)"),
                QVariantList{2, QString(), true, QByteArray()});

    TSqlStatement Query(FDb, QStringLiteral("select * from Items order by ID"));
    ASSERT_TRUE(Query.Step());
    // The date and time are stored as text in the form yyyy-MM-dd HH:mm:ss and read back as the
    // same QDateTime.
    EXPECT_EQ(Query.Text(QStringLiteral("Name")), QStringLiteral("2024-02-29 23:05:09"));
    EXPECT_EQ(Query.DateTime(QStringLiteral("Name")), Stamp);
    EXPECT_EQ(Query.Int64(QStringLiteral("Number")), Q_INT64_C(0x7fffffffffff));
    EXPECT_DOUBLE_EQ(Query.Double(QStringLiteral("Real")), 2.5);
    EXPECT_TRUE(Query.IsNull(QStringLiteral("Data")));
    EXPECT_FALSE(Query.Value(QStringLiteral("Data")).isValid());
    // An integer column reads as a qint64 variant.
    EXPECT_EQ(Query.Value(QStringLiteral("Number")).typeId(), QMetaType::LongLong);

    ASSERT_TRUE(Query.Step());
    // A null QString is the empty text and an empty array a BLOB of no bytes, not NULL.
    EXPECT_FALSE(Query.IsNull(QStringLiteral("Name")));
    EXPECT_EQ(Query.Text(QStringLiteral("Name")), QString());
    EXPECT_FALSE(Query.IsNull(QStringLiteral("Data")));
    // true was stored as 1.
    EXPECT_TRUE(Query.Bool(QStringLiteral("Number")));
    EXPECT_FALSE(Query.Bool(QStringLiteral("Real"))); // NULL reads as 0
    EXPECT_FALSE(Query.Step());

    TSqlStatement Insert(FDb, QStringLiteral("insert into Items (Name) values (?)"));
    // Each of these throws: a QPoint has no column type, the largest quint64 does not fit a signed
    // 64-bit integer, index 2 is past the one parameter, and no parameter is named Missing.
    EXPECT_THROW(Insert.Bind(1, QPoint(1, 2)), ESqlError);
    EXPECT_THROW(Insert.Bind(1, QVariant(std::numeric_limits<quint64>::max())), ESqlError);
    EXPECT_THROW(Insert.Bind(2, 1), ESqlError);
    EXPECT_THROW(Insert.Bind(QStringLiteral("Missing"), 1), ESqlError);
}

TEST_F(SqlWrapper, ExecuteSpreadsPositionalValuesOverItsStatements)
{
    // Values are taken in order across the two statements: the first takes 1 and the text a;b, the
    // second takes 2. The semicolon inside the bound text splits nothing.
    FDb.Execute(QStringLiteral("insert into Items (ID, Name) values (?, ?); insert into Items (ID) values (?);"),
                QVariantList{1, QStringLiteral("a;b"), 2});
    EXPECT_EQ(RowCount(), 2);

    // Missing values stop before the statement runs; values left over are an error.
    EXPECT_THROW(FDb.Execute(QStringLiteral("insert into Items (ID, Name) values (?, ?)"), QVariantList{3}),
                 ESqlError);
    EXPECT_EQ(RowCount(), 2);
    // One parameter and two values: the second value is left over, so the call throws.
    EXPECT_THROW(FDb.Execute(QStringLiteral("delete from Items where ID = ?"), QVariantList{1, 2}), ESqlError);
    // Named values must all be used and all be given.
    EXPECT_THROW(FDb.Execute(QStringLiteral("delete from Items where ID = :Id"),
                             QVariantMap{{QStringLiteral("Id"), 1}, {QStringLiteral("Other"), 2}}),
                 ESqlError);
    // The statement needs :Other, but the map lacks it.
    EXPECT_THROW(FDb.Execute(QStringLiteral("delete from Items where ID = :Id or ID = :Other"),
                             QVariantMap{{QStringLiteral("Id"), 1}}),
                 ESqlError);
}

TEST_F(SqlWrapper, StatementMisuseAndSqlErrorsThrowWithSqliteText)
{
    try {
        TSqlStatement Query(FDb, QStringLiteral("select * from Missing"));
        // The statement is prepared in its constructor, so a missing table throws there, and the
        // message keeps SQLite's text.
        FAIL() << "prepared a statement on a missing table";
    } catch (const ESqlError& Error) {
        EXPECT_TRUE(Error.Message().contains(QStringLiteral("no such table: Missing"))) << Error.what();
    }
    // One object runs one statement; comments and semicolons after it are fine.
    EXPECT_THROW(TSqlStatement(FDb, QStringLiteral("select 1; select 2")), ESqlError);
    EXPECT_NO_THROW(TSqlStatement(FDb, QStringLiteral("select 1; -- done\n;")));
    EXPECT_THROW(TSqlStatement(FDb, QStringLiteral("  -- nothing")), ESqlError);

    TSqlStatement Query(FDb, QStringLiteral("select ID from Items"));
    EXPECT_THROW(Query.Int(QStringLiteral("ID")), ESqlError); // before Step
    FDb.Execute(QStringLiteral("insert into Items (ID) values (?)"), QVariantList{5});
    // The row inserted after the statement was prepared, but before its first Step, is returned.
    ASSERT_TRUE(Query.Step());
    EXPECT_THROW(Query.Int(QStringLiteral("Name")), ESqlError); // not in the result
    EXPECT_FALSE(Query.Step());
    EXPECT_THROW(Query.Int(QStringLiteral("ID")), ESqlError); // after the last row

    EXPECT_THROW(FDb.Execute(QStringLiteral("insert into Items (ID) values (?)"), QVariantList{5}), ESqlError);
    // The duplicate primary key 5 throws, and LastError keeps SQLite's UNIQUE message.
    EXPECT_TRUE(FDb.LastError().contains(QStringLiteral("UNIQUE")));

    TSqlConnection Closed;
    // A connection that was never opened refuses scripts, statements and transactions.
    EXPECT_THROW(Closed.ExecuteScript(QStringLiteral("select 1")), ESqlError);
    EXPECT_THROW(TSqlStatement(Closed, QStringLiteral("select 1")), ESqlError);
    EXPECT_THROW(TSqlTransaction{Closed}, ESqlError);
}

TEST_F(SqlWrapper, TransactionRollsBackWhenItsScopeThrows)
{
    FDb.Execute(QStringLiteral("insert into Items (ID) values (1)"));
    try {
        TSqlTransaction Transaction(FDb);
        FDb.Execute(QStringLiteral("insert into Items (ID) values (2)"));
        // The duplicate throws before Commit, so the transaction's destructor runs during
        // unwinding.
        FDb.Execute(QStringLiteral("insert into Items (ID) values (1)")); // duplicate key
        Transaction.Commit();
    } catch (const ESqlError&) {
    }
    // Its rollback removed row 2 and ended the transaction, leaving row 1 and autocommit mode.
    EXPECT_TRUE(FDb.IsAutoCommit());
    EXPECT_EQ(RowCount(), 1);

    {
        TSqlTransaction Transaction(FDb);
        FDb.Execute(QStringLiteral("insert into Items (ID) values (2)"));
        Transaction.Commit();
        // After Commit the transaction is inactive, so its destructor has nothing to undo.
        EXPECT_FALSE(Transaction.IsActive());
    }
    EXPECT_EQ(RowCount(), 2);
}

TEST_F(SqlWrapper, NestedTransactionUndoesOnlyItsOwnWork)
{
    {
        TSqlTransaction Outer(FDb);
        FDb.Execute(QStringLiteral("insert into Items (ID) values (1)"));
        {
            TSqlTransaction Inner(FDb);
            // This inner scope ends without Commit, so only row 2 is undone.
            FDb.Execute(QStringLiteral("insert into Items (ID) values (2)"));
        } // rolled back
        {
            TSqlTransaction Inner(FDb);
            FDb.Execute(QStringLiteral("insert into Items (ID) values (3)"));
            // Row 3 is committed by the inner transaction but still depends on the outer one.
            Inner.Commit();
        }
        // The outer transaction is still open, so the connection is not in autocommit mode.
        EXPECT_FALSE(FDb.IsAutoCommit());
        Outer.Commit();
    }
    TSqlStatement Query(FDb, QStringLiteral("select group_concat(ID) as Ids from (select ID from Items order by ID)"));
    ASSERT_TRUE(Query.Step());
    // The ordered IDs are joined with commas: 1 and 3 remain, 2 does not.
    EXPECT_EQ(Query.Text(QStringLiteral("Ids")), QStringLiteral("1,3"));
}

TEST_F(SqlWrapper, FileIsEncipheredAndNeedsItsKey)
{
    FDb.Execute(QStringLiteral("insert into Items (ID, Name) values (?, ?)"),
                QVariantList{1, QStringLiteral("SECRET-NAME")});
    FDb.Close();

    QFile File(FFileName);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    const QByteArray Bytes = File.readAll();
    File.close();
    // An unenciphered SQLite file begins with this header; neither the header nor the stored name
    // may appear in the bytes.
    EXPECT_FALSE(Bytes.startsWith("SQLite format 3"));
    EXPECT_FALSE(Bytes.contains("SECRET-NAME"));
    EXPECT_EQ(Bytes.size() % 1024, 0); // the page size set after keying

    TSqlConnection Other;
    Other.Open(FFileName, false);
    Other.Key(QStringLiteral("another-key"));
    // Keying with the wrong passphrase is accepted, but the first read fails.
    EXPECT_THROW(Other.ExecuteScript(QStringLiteral("select count(*) from sqlite_master")), ESqlError);

    TSqlConnection Plain;
    Plain.Open(FFileName, false);
    // Without a key the file cannot be read, and an empty key is refused.
    EXPECT_THROW(Plain.ExecuteScript(QStringLiteral("select count(*) from sqlite_master")), ESqlError);
    EXPECT_THROW(Plain.Key(QString()), ESqlError);

    TSqlConnection Same;
    Same.Open(FFileName, false);
    Same.Key(KKey);
    TSqlStatement Query(Same, QStringLiteral("select Name from Items"));
    ASSERT_TRUE(Query.Step());
    // The right passphrase on a new connection reads the row back.
    EXPECT_EQ(Query.Text(QStringLiteral("Name")), QStringLiteral("SECRET-NAME"));
}

// The cipher library set up on a worker while keyed files are written and
// read on this thread, as at start.
TEST_F(SqlWrapper, KeyedFilesWorkWhileTheCipherLibraryIsSetUpAhead)
{
    // Setup is started before the first file and again after each round, so it may run on a worker
    // while files are opened, keyed and read on this thread.
    TCipherLibrary::LoadAhead();
    for (int Round = 0; Round < 3; ++Round) {
        const QString Name = FFolder.File(QStringLiteral("ahead%1.db").arg(Round));
        {
            TSqlConnection Writer;
            Writer.Open(Name, true);
            Writer.Key(KKey);
            // Each round stores its own number, so the read proves the right file was opened.
            Writer.ExecuteScript(QStringLiteral("create table T (X integer); insert into T values (%1);").arg(Round));
        }
        TSqlConnection Reader;
        Reader.Open(Name, false);
        Reader.Key(KKey);
        TSqlStatement Query(Reader, QStringLiteral("select X from T"));
        ASSERT_TRUE(Query.Step());
        EXPECT_EQ(Query.Int(QStringLiteral("X")), Round);
        TCipherLibrary::LoadAhead();
    }
    // Waits for the global pool's tasks to finish before the fixture is torn down.
    QThreadPool::globalInstance()->waitForDone();
}

TEST_F(SqlWrapper, OpenWithoutCreateRefusesAMissingFile)
{
    TSqlConnection Db;
    // Without create, a missing file throws, the connection stays closed and no file is left
    // behind.
    EXPECT_THROW(Db.Open(FFolder.File(QStringLiteral("missing.db")), false), ESqlError);
    EXPECT_FALSE(Db.IsOpen());
    EXPECT_FALSE(QFile::exists(FFolder.File(QStringLiteral("missing.db"))));
}

TEST_F(SqlWrapper, KeptStatementsComeBackResetUnboundAndNestedUsesGetTheirOwn)
{
    FDb.Execute(QStringLiteral("insert into Items (ID, Name) values (?, ?)"), {1, QStringLiteral("a")});
    FDb.Execute(QStringLiteral("insert into Items (ID, Name) values (?, ?)"), {2, QStringLiteral("b")});
    const QString Select = QStringLiteral("select Name from Items where ID >= ? order by ID");
    {
        TSqlStatement Outer(FDb, Select);
        Outer.Bind(1, 1);
        ASSERT_TRUE(Outer.Step());
        // The same text while the first is between rows: a statement of its own.
        TSqlStatement Inner(FDb, Select);
        Inner.Bind(1, 2);
        // Inner gets its own statement, and stepping it does not reset Outer, which moves on to
        // row b.
        ASSERT_TRUE(Inner.Step());
        EXPECT_EQ(Inner.Text(QStringLiteral("Name")), QStringLiteral("b"));
        ASSERT_TRUE(Outer.Step());
        EXPECT_EQ(Outer.Text(QStringLiteral("Name")), QStringLiteral("b"));
    }
    // Given back: the next use starts from the first row with no value bound.
    TSqlStatement Again(FDb, Select);
    EXPECT_FALSE(Again.Step()); // NULL bound: no row
    // A column added later is seen once the kept statements are dropped.
    {
        TSqlStatement Before(FDb, QStringLiteral("select * from Items"));
        ASSERT_TRUE(Before.Step());
        EXPECT_FALSE(Before.HasColumn(QStringLiteral("Extra")));
    }
    // The column is added after select * was prepared and kept. Clearing the cache makes the next
    // select * be prepared afresh, so it includes Extra, with 7 for the existing rows.
    FDb.ExecuteScript(QStringLiteral("alter table Items add column [Extra] integer default 7"));
    FDb.ClearStatementCache();
    TSqlStatement All(FDb, QStringLiteral("select * from Items"));
    ASSERT_TRUE(All.Step());
    EXPECT_EQ(All.Int(QStringLiteral("Extra")), 7);
    // A text of two statements is run as a script, every time.
    for (int Round = 0; Round < 2; ++Round)
        FDb.Execute(QStringLiteral("update Items set Number = ?; update Items set Real = ?"), {Round, 1.5});
    // Both rounds updated the two rows in place; no row was added.
    EXPECT_EQ(RowCount(), 2);
}

TEST_F(SqlWrapper, EqualShortTextsShareOneCopyAndReleaseMemoryKeepsTheConnectionWorking)
{
    const QString Long(100, QLatin1Char('x'));
    FDb.Execute(QStringLiteral("insert into Items (ID, Name, Data) values (1, '宋体', ?), (2, '宋体', ?)"),
                {Long, Long});
    QList<QString> Names;
    QList<QString> Longs;
    {
        TSqlStatement Rows(FDb, QStringLiteral("select Name, Data from Items order by ID"));
        while (Rows.Step()) {
            Names.append(Rows.Text(QStringLiteral("Name")));
            Longs.append(Rows.Text(QStringLiteral("Data")));
        }
    }
    ASSERT_EQ(Names.size(), 2);
    EXPECT_EQ(Names[1], QStringLiteral("宋体"));
    // The two equal short names share one copy of their data.
    EXPECT_TRUE(Names[0].isSharedWith(Names[1]));
    // Long texts are not pooled.
    EXPECT_EQ(Longs[1], Long);
    EXPECT_FALSE(Longs[0].isSharedWith(Longs[1]));

    // After the caches are given back, reads, writes and kept values go on.
    FDb.ReleaseMemory();
    FDb.Execute(QStringLiteral("insert into Items (ID, Name) values (3, '宋体')"));
    EXPECT_EQ(RowCount(), 3);
    EXPECT_EQ(Names[0], QStringLiteral("宋体"));
}

TEST_F(SqlWrapper, AFileKeyedWithADerivedKeyOpensWithItsPassphrase)
{
    const TSqlConnection::TDerivedKey Derived = TSqlConnection::TDerivedKey::ForNewFile(KKey);
    // A new file's derived key is 32 bytes with a 16-byte salt, and a second call draws a
    // different salt.
    ASSERT_EQ(Derived.Key.size(), 32);
    ASSERT_EQ(Derived.Salt.size(), 16);
    EXPECT_NE(TSqlConnection::TDerivedKey::ForNewFile(KKey).Salt, Derived.Salt);
    const QString Name = FFolder.File(QStringLiteral("derived.db"));
    {
        TSqlConnection Writer;
        Writer.Open(Name, true);
        Writer.Key(Derived);
        Writer.ExecuteScript(QStringLiteral("create table T (X integer); insert into T values (42);"));
    }
    // The salt is the file's first 16 bytes.
    {
        QFile File(Name);
        ASSERT_TRUE(File.open(QIODevice::ReadOnly));
        EXPECT_EQ(File.read(16), Derived.Salt);
    }
    // Opens the file without creating it, applies the given key and returns X, or -1 when there is
    // no row.
    const auto ReadX = [&](const std::function<void(TSqlConnection&)>& AKey) {
        TSqlConnection Reader;
        Reader.Open(Name, false);
        AKey(Reader);
        TSqlStatement Row(Reader, QStringLiteral("select X from T"));
        return Row.Step() ? Row.Int(QStringLiteral("X")) : -1;
    };
    // The passphrase alone opens the file, as does the derived key itself; another passphrase
    // fails at the first statement.
    EXPECT_EQ(ReadX([](TSqlConnection& ADb) { ADb.Key(KKey); }), 42);
    EXPECT_EQ(ReadX([&](TSqlConnection& ADb) { ADb.Key(Derived); }), 42);
    EXPECT_THROW(ReadX([](TSqlConnection& ADb) { ADb.Key(QStringLiteral("other")); }), ESqlError);
    // An empty passphrase is refused rather than given a derived key.
    EXPECT_THROW(TSqlConnection::TDerivedKey::ForNewFile(QString()), ESqlError);
}

TEST_F(SqlWrapper, ColumnsReadByLiteralAndByBuiltNamesAgree)
{
    FDb.Execute(QStringLiteral("insert into Items (ID, Name, Number) values (1, 'a', 10), (2, 'b', 20)"));
    const QString Select = QStringLiteral("select * from Items order by ID");
    // Twice: the second use takes the kept statement with the indexes found.
    for (int Round = 0; Round < 2; ++Round) {
        TSqlStatement Rows(FDb, Select);
        int Row = 0;
        while (Rows.Step()) {
            ++Row;
            // Built at run time, this name does not share the literal's storage, yet it must find
            // the same column.
            const QString Built = QStringLiteral("Num") + QStringLiteral("ber");
            EXPECT_EQ(Rows.Int(QStringLiteral("Number")), Row * 10);
            EXPECT_EQ(Rows.Int(Built), Row * 10);
            EXPECT_EQ(Rows.Int(QStringLiteral("NUMBER")), Row * 10); // ignoring case
            // A literal that is the start of another names its own column.
            EXPECT_EQ(Rows.Text(QStringLiteral("Name")), Row == 1 ? QStringLiteral("a") : QStringLiteral("b"));
            // Nam is only the start of Name and matches no column.
            EXPECT_EQ(Rows.ColumnIndex(QStringLiteral("Nam")), -1);
            EXPECT_FALSE(Rows.HasColumn(QStringLiteral("Missing")));
            EXPECT_THROW(Rows.Int(QStringLiteral("Missing")), ESqlError);
        }
        EXPECT_EQ(Row, 2);
    }
    // The same text built at run time is a statement of its own, read alike.
    {
        // Joined at run time, this text is prepared as its own statement and still reads the
        // columns.
        TSqlStatement Built(FDb, QStringLiteral("select * from Items ") + QStringLiteral("order by ID"));
        ASSERT_TRUE(Built.Step());
        EXPECT_EQ(Built.Int(QStringLiteral("Number")), 10);
    }
    // Another statement's columns are its own, for the same literal.
    TSqlStatement Other(FDb, QStringLiteral("select Number, ID from Items where ID = 2"));
    ASSERT_TRUE(Other.Step());
    // Here Number is column 0, whereas in select * from Items it is column 3, after ID, Name and
    // Data. Each statement finds its own index for the same name.
    EXPECT_EQ(Other.ColumnIndex(QStringLiteral("Number")), 0);
    EXPECT_EQ(Other.Int(QStringLiteral("Number")), 20);
}

// A statement text built at run time and kept names its statement by its
// address like a literal: equal texts made apart are one kept text, which
// outlives the strings it was made from, and runs as the text it says.
TEST_F(SqlWrapper, KeptTextsNameTheirStatementForTheRun)
{
    const auto Build = [](const char* ATable) {
        // Builds an insert for the given table at run time, so each call yields a new string.
        return QStringLiteral("insert into %1 (ID,Name) values(?,?)").arg(QString::fromLatin1(ATable));
    };
    const QString First = KeptStatementText(Build("Items"));
    const QString Again = KeptStatementText(Build("Items"));
    const QString Other = KeptStatementText(Build("Itemz"));
    EXPECT_TRUE(IsStringLiteral(First));
    // Equal texts built apart come back as one kept text at one address, while a different text
    // gets another.
    EXPECT_EQ(First.constData(), Again.constData());
    EXPECT_NE(First.constData(), Other.constData());
    // The kept text reads the same as the string it came from.
    EXPECT_EQ(Other, Build("Itemz"));

    FDb.Execute(First, {1, QStringLiteral("a")});
    FDb.Execute(Again, {2, QStringLiteral("b")});
    // Both equal texts run against Items, while the Itemz text fails to prepare, leaving 2 rows.
    EXPECT_THROW(FDb.Execute(Other, {3, QStringLiteral("c")}), ESqlError); // no table Itemz
    EXPECT_EQ(RowCount(), 2);
}
