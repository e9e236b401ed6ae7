// A ledger on a server: which texts name one, the passwords it never takes, the schema it makes
// once, and what a program that may only read it can do.
#include "store/changeset.h"
#include "store/connection.h"
#include "store/entryimport.h"
#include "store/ledgerlocation.h"
#include "store/recordset.h"
#include "store/reportstaging.h"
#include "store/statements.h"
#include "store/storeerror.h"
#include "support/ledgerfixture.h"
#include "support/ledgerkinds.h"
#include "support/postgresserver.h"
#include "support/printers.h"

#include <QDir>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

using Role = PostgresServer::Role;

QString failureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const StoreError& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

qint64 countOf(Connection& connection, const QString& table)
{
    Recordset rs;
    rs.open(u"select count(*) as n from "_s + table, connection);
    return rs.field(u"n").toLongLong();
}

const QString passwordRefusal =
    u"A connection string may not hold a password: put it in ~/.pgpass or a service file."_s;

} // namespace

TEST(ServerLedger, AConnectionStringHoldingAPasswordIsRefusedBeforeAnythingIsSent)
{
    const QString database = newServerDatabase();
    const QString keywords = testServer().connectionString(Role::Writer, database);
    const QString uri = testServer().uri(Role::Writer, database);
    const QStringList refused = {
        keywords + u" password=s3cr3t"_s,
        keywords + u" password = 's3 cr3t'"_s,
        u"password=s3cr3t "_s + keywords,
        keywords + u" PASSWORD=s3cr3t"_s,
        uri + u"&password=s3cr3t"_s,
        u"postgresql://quorvane_writer:s3cr3t@/"_s + database,
        u"postgres://quorvane_writer:s3cr3t@localhost:1/ledger"_s,
        u"postgresql://quorvane_writer:s3cr3t@[broken"_s,
    };
    for (const QString& text : refused) {
        Connection connection;
        EXPECT_EQ(failureOf([&] { connection.open(text); }), passwordRefusal) << text.toStdString();
        EXPECT_EQ(connection.state(), 0);
    }
    // The server trusts the test's own socket: each was refused here, not by the server.
    for (const QString& text : {keywords, uri, keywords + u" password="_s}) {
        Connection connection;
        EXPECT_EQ(failureOf([&] { connection.open(text); }), QString()) << text.toStdString();
        EXPECT_EQ(countOf(connection, u"tblData"_s), 0);
    }
}

TEST(ServerLedger, TheTextNamesTheEngine)
{
    const QString keywords = testServer().connectionString(Role::Writer, newServerDatabase());
    const struct
    {
        QString text;
        QString failure;
    } cases[] = {
        // The file's own text keeps its password part, which names no password of a server.
        {u"data source=/nowhere/x.mdb;JET OLEDB:Database Password="_s, u"Could not find file '/nowhere/x.mdb'."_s},
        {u"provider=x;data source=/nowhere/x.mdb"_s, u"Could not find file '/nowhere/x.mdb'."_s},
        {u"/nowhere/x.mdb"_s, u"The connection string names no data source."_s},
        {keywords, QString()},
        {u"dbname=ledger nosuchoption=1"_s,
         u"The connection string cannot be read: invalid connection option \"nosuchoption\""_s},
    };
    for (const auto& [text, failure] : cases) {
        Connection connection;
        EXPECT_EQ(failureOf([&] { connection.open(text); }), QDir::toNativeSeparators(failure)) << text.toStdString();
    }
}

TEST(ServerLedger, TheSchemaIsMadeOnceAndKeepsRestoredIds)
{
    const QString database = newServerDatabase();
    const QString writer = testServer().connectionString(Role::Writer, database);
    {
        Connection first;
        first.open(writer);
        first.execute(insertEntry(sampleEntry(u"first"_s, u"1"_s)));
        // A restored row keeps its id; new rows still get ids of their own.
        first.execute(u"insert into tblData (id, reason) values (41, 'restored')"_s);
        first.execute(insertEntry(sampleEntry(u"second"_s, u"2"_s)));
    }
    Connection again;
    again.open(writer);
    EXPECT_EQ(countOf(again, u"tblData"_s), 3);
    Recordset rs;
    rs.open(u"select id, reason from tblData order by id"_s, again);
    QStringList rows;
    for (; !rs.eof(); rs.moveNext())
        rows << rs.field(u"id").toString() + u':' + rs.field(u"reason").toString();
    EXPECT_EQ(rows, (QStringList{u"1:first"_s, u"2:second"_s, u"41:restored"_s}));
    for (const QString& table : {u"tblRepeat"_s, u"tblRepeatPosted"_s})
        EXPECT_EQ(countOf(again, table), 0) << table.toStdString();
}

TEST(ServerLedger, EachProgramStagesItsOwnReport)
{
    const QString writer = testServer().connectionString(Role::Writer, newServerDatabase());
    Connection one, other;
    one.open(writer);
    other.open(writer);
    ReportStaging(one).addPaid(QDate(2024, 1, 2), 3, u"a"_s, u"b"_s);
    one.execute(insertReportPaid(QDate(2024, 1, 3), u"4"_s, u"c"_s, u"d"_s));
    EXPECT_EQ(countOf(one, u"tblReport"_s), 2);
    EXPECT_EQ(countOf(other, u"tblReport"_s), 0);
    Recordset rs;
    rs.open(selectReport(), one);
    EXPECT_EQ(rs.field(u"Date").toDate(), QDate(2024, 1, 2));
    EXPECT_EQ(rs.field(u"ValueOut").toDouble(), 3.0);
}

TEST(ServerLedger, AProgramThatMayOnlyReadReadsButWritesNothing)
{
    const QString database = newServerDatabase();
    Connection reader;
    // Nothing to read before the writer made the ledger, and no right to make it.
    EXPECT_EQ(failureOf([&] { reader.open(testServer().connectionString(Role::Reader, database)); }),
              u"This server ledger is not set up yet: its owner starts Quorvane on it once."_s);
    Connection writer;
    writer.open(testServer().connectionString(Role::Writer, database));
    writer.execute(insertEntry(sampleEntry(u"shared"_s, u"1"_s)));

    const struct
    {
        Role role;
        Connection::Access access;
        QString user;
    } cases[] = {
        {Role::Reader, Connection::Access::ReadWrite, u"quorvane_reader"_s},
        {Role::Writer, Connection::Access::ReadOnly, u"quorvane_writer"_s},
    };
    for (const auto& [role, access, user] : cases) {
        // Said in words that name the ledger as its location does, never in the server's own.
        const QString location = LedgerLocation::fromText(testServer().connectionString(role, database)).describe();
        EXPECT_EQ(location, u"database %1 at %2:54315 as %3"_s.arg(database, testServer().folder(), user));
        const QString refusal = u"You may read this ledger on %1 but not change it."_s.arg(location);
        Connection connection;
        connection.open(testServer().connectionString(role, database), access);
        EXPECT_EQ(countOf(connection, u"tblData"_s), 1);
        const auto write = [&] { connection.execute(insertEntry(sampleEntry(u"x"_s, u"1"_s))); };
        EXPECT_EQ(failureOf(write), refusal);
        EXPECT_EQ(failureOf([&] { inOneBatch(connection, write); }), refusal);
        // Its own report rows it may still write.
        EXPECT_EQ(failureOf([&] { connection.execute(insertReportPaid(QDate(2024, 1, 3), u"4"_s, u"c"_s, u"d"_s)); }),
                  QString());
    }
}

TEST(ServerLedger, AddedEntriesGetTheirIdsInOneBatchAllOrNone)
{
    Connection ledger;
    ledger.open(testServer().connectionString(Role::Writer, newServerDatabase()));
    const auto entry = [](const QString& reason) {
        return NewEntry{QDate(2024, 2, 29), 0.1, Direction::PaidOut, reason, u"From ' me"_s, u"To"_s, {}, {}};
    };
    EXPECT_EQ(addEntries(ledger, {entry(u"A"_s), entry(u"B"_s)}), (QList<qint64>{1, 2}));
    ledger.execute(u"alter table tblData add constraint refused check (length(reason) < 4)"_s);
    ChangeRecorder recorder(ledger);
    EXPECT_EQ(failureOf([&] {
                  addEntries(ledger, {entry(u"C"_s), entry(u"boom"_s)});
              }),
              u"new row for relation \"tbldata\" violates check constraint \"refused\""_s);
    EXPECT_EQ(countOf(ledger, u"tblData"_s), 2);
    EXPECT_TRUE(recorder.changes().isEmpty()) << "nothing left to undo";
    // The batch ended with the failure: the ledger takes writes again, and the ids the failed batch
    // took are not given again.
    EXPECT_EQ(addEntries(ledger, {entry(u"D"_s)}), (QList<qint64>{5}));
}

TEST(ServerLedger, ABatchWaitsForAnotherProgramsBatchToEnd)
{
    const QString ledger = testServer().connectionString(Role::Writer, newServerDatabase());
    Connection first, second;
    first.open(ledger);
    second.open(ledger);
    first.beginBatch();
    first.execute(insertEntry(sampleEntry(u"first"_s, u"1"_s)));
    std::atomic<bool> begun = false;
    qint64 seen = -1;
    QString failure;
    std::thread other([&] {
        failure = failureOf([&] {
            inOneBatch(second, [&] {
                begun = true;
                seen = countOf(second, u"tblData"_s);
            });
        });
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(begun) << "a second batch began while the first was open";
    first.commitBatch();
    other.join();
    EXPECT_EQ(failure, QString());
    // It began once the first had ended, so it reads what the first wrote.
    EXPECT_EQ(seen, 1);
}

TEST(ServerLedger, AnUndoWaitsForAnotherProgramsBatchAndChecksItsRowsAfterIt)
{
    const struct
    {
        QString otherBatch;
        bool stale;
        double amountAfter;
    } cases[] = {
        {u"insert into tblData (reason, amount) values ('theirs', 9)"_s, false, 1},
        {u"update tblData set amount = 3 where reason = 'mine'"_s, true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.otherBatch.toStdString());
        const QString ledger = testServer().connectionString(Role::Writer, newServerDatabase());
        Connection mine, other;
        mine.open(ledger);
        other.open(ledger);
        mine.execute(insertEntry(sampleEntry(u"mine"_s, u"1"_s)));
        ChangeRecorder recorder(mine);
        mine.execute(u"update tblData set amount = 2 where id = 1"_s);
        const QByteArray edited = recorder.changes();

        other.beginBatch();
        other.execute(c.otherBatch);
        std::atomic<bool> done = false;
        bool stale = false;
        std::thread undo([&] {
            try {
                applyChanges(mine, reversed(edited));
            } catch (const StaleChange&) {
                stale = true;
            }
            done = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_FALSE(done) << "the undo ran while another program's batch was open";
        other.commitBatch();
        undo.join();
        EXPECT_EQ(stale, c.stale) << "the undo reads the row as the other batch left it";
        Recordset rs;
        rs.open(u"select amount from tblData where id = 1"_s, mine);
        EXPECT_EQ(rs.field(u"amount").toDouble(), c.amountAfter);
    }
}

TEST(ServerLedger, ALedgerWithoutUndoGetsItFromTheFirstWhoMayAddIt)
{
    const QString database = newServerDatabase();
    const QString writer = testServer().connectionString(Role::Writer, database);
    const auto triggers = [&] {
        Connection connection;
        connection.open(writer, Connection::Access::ReadOnly);
        return countOf(connection, u"pg_trigger where tgname = 'quorvane_record'"_s);
    };
    {
        // As a build before undo on a server made it.
        Connection old;
        old.open(writer);
        old.execute(insertEntry(sampleEntry(u"kept"_s, u"1"_s)));
        old.execute(u"drop trigger quorvane_record on tblData"_s);
        old.execute(u"drop trigger quorvane_record on tblRepeatPosted"_s);
        old.execute(u"drop function quorvane_record()"_s);
    }
    ASSERT_EQ(triggers(), 0);
    const struct
    {
        Role role;
        Connection::Access access;
    } without[] = {{Role::Reader, Connection::Access::ReadWrite}, {Role::Writer, Connection::Access::ReadOnly}};
    for (const auto& [role, access] : without) {
        Connection connection;
        connection.open(testServer().connectionString(role, database), access);
        EXPECT_NE(failureOf([&] { ChangeRecorder recorder(connection); }), QString());
        EXPECT_EQ(countOf(connection, u"tblData"_s), 1);
    }
    EXPECT_EQ(triggers(), 0) << "no one who may not add it did";

    Connection owner;
    owner.open(writer);
    EXPECT_EQ(triggers(), 2);
    ChangeRecorder recorder(owner);
    owner.execute(deleteEntry(u"1"_s));
    applyChanges(owner, reversed(recorder.changes()));
    EXPECT_EQ(countOf(owner, u"tblData"_s), 1);
}

TEST(ServerLedger, ChangesThatAreNotTheServersAreRefusedAndChangeNothing)
{
    Connection ledger;
    ledger.open(testServer().connectionString(Role::Writer, newServerDatabase()));
    ledger.execute(insertEntry(sampleEntry(u"kept"_s, u"1"_s)));
    ChangeRecorder recorder(ledger);
    ledger.execute(deleteEntry(u"1"_s));
    const QByteArray deleted = reversed(recorder.changes());
    const QByteArray foreign[] = {QByteArray("T\x01\x09tblData"), QByteArray("anything"),
                                  deleted.left(deleted.size() - 3), deleted + "more"};
    for (const QByteArray& changes : foreign) {
        EXPECT_EQ(failureOf([&] { applyChanges(ledger, changes); }), u"The recorded changes cannot be read."_s);
        EXPECT_EQ(countOf(ledger, u"tblData"_s), 0);
    }
}

TEST(ServerLedger, ADatabaseKeepingItsTextsInAnotherEncodingIsRefused)
{
    testServer().createDatabase(u"latin_ledger"_s, u"LATIN1"_s);
    Connection ledger;
    EXPECT_EQ(failureOf([&] { ledger.open(testServer().connectionString(Role::Writer, u"latin_ledger"_s)); }),
              u"The server ledger's database must keep its texts in UTF-8."_s);
    EXPECT_EQ(ledger.state(), 0);
}
