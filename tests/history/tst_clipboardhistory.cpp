#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "PrintedLines.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "history/ClipboardHistory.h"
#include "history/ClipboardStorage.h"
#include "history/SensitiveText.h"

#include "HistoryFixtures.h"

using namespace Qt::StringLiterals;

namespace {

ClipboardItem text(const QString& value, double date = ClipboardItem::now())
{
    return ClipboardItem(QUuid::createUuid(), ClipboardItemType::text(value), date, false, {}, {});
}

const QString secretToken = u"ghp_16C7e42F292c6912E7710c838347Ae178B4a"_s;

ClipboardItem secret(const QString& value, double date)
{
    ClipboardItem item = text(value, date);
    item.setSensitive(SensitiveText::find(value));
    return item;
}

using fixtures::texts;

} // namespace

class TestClipboardHistory : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<ClipboardHistory> m_history;
    double m_clock = 1000;

    ClipboardHistory& history() { return *m_history; }
    // Each capture a little later than the one before, as the one-second tick makes them.
    ClipboardItem next(const QString& value) { return text(value, m_clock += 1); }
    void add(const QStringList& values)
    {
        for (const QString& value : values)
            history().addItem(next(value));
    }

private Q_SLOTS:
    void init()
    {
        m_history = std::make_unique<ClipboardHistory>(ClipboardStorage::atPath(m_dir.filePath(u"h.json"_s)));
        m_history->clearHistory();
    }
    void cleanup()
    {
        m_history->storage().waitForPendingSaves();
        m_history.reset();
    }

    // With a pinned item at the head, an unchanged clipboard used to replace the newest entry
    // with a fresh copy on every tick, rewriting the file and printing three lines each second.
    void repeatedCopyChangesNothing_data()
    {
        QTest::addColumn<bool>("pinnedHead");
        QTest::newRow("newest at the head") << false;
        QTest::newRow("under a pinned head") << true;
    }
    void repeatedCopyChangesNothing()
    {
        QFETCH(bool, pinnedHead);
        add({u"keep"_s, u"a"_s});
        if (pinnedHead)
            history().togglePin(history().history().at(1).id());
        const QUuid newest = history().history().at(pinnedHead ? 1 : 0).id();
        ovelin::test::PrintedLines printed;
        QSignalSpy changes(&history(), &ClipboardHistory::historyChanged);
        QSignalSpy inserted(&history(), &ClipboardHistory::lastInsertedIDChanged);
        for (int tick = 0; tick < 3; ++tick)
            history().addItem(next(u"a"_s));
        QCOMPARE(history().history().at(pinnedHead ? 1 : 0).id(), newest);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(inserted.count(), 0);
        QVERIFY(printed.lines().isEmpty());
    }

    void pinnedContentGetsAnUnpinnedCopy()
    {
        add({u"a"_s});
        history().togglePin(history().history().first().id());
        history().addItem(next(u"a"_s));
        QCOMPARE(texts(history()), (QStringList{u"a*"_s, u"a"_s}));
        // The pinned one is never taken for the older duplicate.
        add({u"b"_s, u"a"_s});
        QCOMPARE(texts(history()), (QStringList{u"a*"_s, u"a"_s, u"b"_s}));
    }

    // Duplicates are found by content (tst_clipboarditem: groups in another order, canonically
    // equivalent text); rich text alone makes no difference.
    void richTextOnlyDifferenceIsARepeat()
    {
        const auto withRtf = [this](const char* rtf) {
            ClipboardItem item = next(u"a"_s);
            item.setRichTextRTF(QByteArray(rtf));
            return item;
        };
        history().addItem(withRtf("old"));
        history().addItem(withRtf("new"));
        QCOMPARE(*history().history().first().richTextRTF(), QByteArray("old"));
        add({u"b"_s});
        history().addItem(withRtf("new"));
        QCOMPARE(*history().history().first().richTextRTF(), QByteArray("new"));
        QCOMPARE(history().history().size(), 2);
    }

    void limitTrimsUnpinnedOnlyAtTheNextInsertion_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("unpinnedKept");
        QTest::newRow("fifty") << 50 << 50;
        QTest::newRow("zero") << 0 << 0;
        QTest::newRow("negative counts as zero") << -5 << 0;
    }
    void limitTrimsUnpinnedOnlyAtTheNextInsertion()
    {
        QFETCH(int, limit);
        QFETCH(int, unpinnedKept);
        history().setLimit(60);
        for (int i = 0; i < 60; ++i)
            history().addItem(next(QString::number(i)));
        history().togglePin(history().history().last().id());
        history().togglePin(history().history().last().id());
        history().setLimit(limit);
        QCOMPARE(history().history().size(), 60);
        add({u"new"_s});
        QCOMPARE(texts(history()).mid(0, 3),
                 (QStringList{u"1*"_s, u"0*"_s, u"new"_s}).mid(0, 2 + unpinnedKept));
        QCOMPARE(history().history().size(), 2 + unpinnedKept);
        // The id of an insertion trimmed away at once still names the newest insertion.
        QVERIFY(history().lastInsertedID().has_value());
    }

    void togglePinPointsAtTheRowThatTookItsPlaceAndClearingRemovesPinnedToo()
    {
        add({u"d"_s, u"c"_s, u"b"_s, u"a"_s});
        const QUuid third = history().history().at(2).id();
        const QUuid fourth = history().history().at(3).id();
        ovelin::test::PrintedLines printed;
        history().togglePin(fourth);
        QCOMPARE(texts(history()), (QStringList{u"d*"_s, u"a"_s, u"b"_s, u"c"_s}));
        QCOMPARE(history().pinnedScrollTargetID(), std::optional<QUuid>(third));
        QVERIFY(printed.lines().isEmpty());
        history().togglePin(fourth);
        QCOMPARE(texts(history()), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}));
        // Pinned items sort by date too.
        for (const ClipboardItem& item : QList<ClipboardItem>(history().history()))
            history().togglePin(item.id());
        QCOMPARE(texts(history()), (QStringList{u"a*"_s, u"b*"_s, u"c*"_s, u"d*"_s}));

        // Clearing removes the pinned items too, in the file as well.
        history().clearHistory();
        QVERIFY(history().history().isEmpty());
        QVERIFY(!history().lastInsertedID());
        QVERIFY(!history().pinnedScrollTargetID());
        history().storage().waitForPendingSaves();
        ClipboardHistory reloaded(ClipboardStorage::atPath(m_dir.filePath(u"h.json"_s)));
        QVERIFY(reloaded.history().isEmpty());
    }

    // Keys and tokens copied used to be written in clear to the history file.
    void sensitiveItemsAreNeverWritten()
    {
        const QString path = m_dir.filePath(u"h.json"_s);
        const double now = ClipboardItem::now();
        history().addItem(text(u"before"_s, now - 3));
        history().addItem(secret(u"token "_s + secretToken, now - 2));
        QVERIFY(history().history().first().isSensitive());
        history().addItem(text(u"after"_s, now - 1));
        history().togglePin(history().history().at(2).id()); // a later save of another change
        QCOMPARE(texts(history()), (QStringList{u"before*"_s, u"after"_s, u"token "_s + secretToken}));
        history().storage().waitForPendingSaves();
        const QByteArray file = ovelin::test::readFile(path);
        QVERIFY(file.contains("after"));
        QVERIFY(!file.contains("B4a"));
        // Quitting keeps only what the file holds.
        m_history.reset();
        ClipboardHistory reloaded(ClipboardStorage::atPath(path));
        QCOMPARE(texts(reloaded), (QStringList{u"before*"_s, u"after"_s}));
        m_history = std::make_unique<ClipboardHistory>(ClipboardStorage::atPath(path));
    }

    void sensitiveItemsAreForgottenAfterTheirLifetime()
    {
        history().setSensitiveLifetime(std::chrono::milliseconds(300));
        history().addItem(text(u"plain"_s));
        history().addItem(secret(secretToken, ClipboardItem::now()));
        QCOMPARE(history().history().size(), 2);
        QSignalSpy changes(&history(), &ClipboardHistory::historyChanged);
        QTRY_COMPARE_WITH_TIMEOUT(texts(history()), QStringList{u"plain"_s}, 10000);
        QCOMPARE(changes.count(), 1);
        QVERIFY(!history().lastInsertedID());

        // A shorter lifetime applies to what is already there; none at all forgets at once.
        history().setSensitiveLifetime(std::chrono::minutes(5));
        history().addItem(secret(secretToken, ClipboardItem::now() - 120));
        QCOMPARE(history().history().size(), 2);
        history().setSensitiveLifetime(std::chrono::minutes(1));
        QCOMPARE(texts(history()), QStringList{u"plain"_s});
        history().addItem(secret(secretToken, ClipboardItem::now()));
        history().setSensitiveLifetime(std::chrono::minutes(0));
        QCOMPARE(texts(history()), QStringList{u"plain"_s});
    }

    void loadingSortsButNeitherTrimsNorSaves()
    {
        const QString path = m_dir.filePath(u"unsorted.json"_s);
        QVERIFY(ovelin::test::writeFile(path, fixtures::unsortedHistory));
        const QDateTime before = QFileInfo(path).lastModified();
        ClipboardHistory loaded(ClipboardStorage::atPath(path));
        loaded.setLimit(1);
        QCOMPARE(texts(loaded), (QStringList{u"pin*"_s, u"new"_s, u"old"_s}));
        loaded.storage().waitForPendingSaves();
        QCOMPARE(QFileInfo(path).lastModified(), before);
    }
};

OVELIN_TEST_GUILESS_MAIN(TestClipboardHistory)
#include "tst_clipboardhistory.moc"
