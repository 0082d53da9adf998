#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "PrintedLines.h"
#include "TestMain.h"
#include "history/CaptureGate.h"
#include "history/ClipboardHistory.h"
#include "history/ClipboardMonitor.h"
#include "history/ClipboardStorage.h"
#include "platform/fake/FakeClipboardService.h"

#include "HistoryFixtures.h"

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(ClipboardSnapshot)

// GCC 12 warns about members left to their defaults by designated initializers (GCC 13 no longer does).
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

ClipboardSnapshot textSnapshot(const QString& text)
{
    ClipboardSnapshot snapshot;
    snapshot.text = text;
    return snapshot;
}

} // namespace

class TestClipboardMonitor : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    FakeClipboardService m_clipboard;
    std::unique_ptr<ClipboardHistory> m_history;

    // A monitor of the fake clipboard, behind `gate` when one is given, started.
    std::unique_ptr<ClipboardMonitor> started(CaptureGate* gate = nullptr)
    {
        auto monitor = std::make_unique<ClipboardMonitor>(m_history.get(), m_clipboard);
        if (gate)
            monitor->setGate(gate);
        monitor->startMonitoring();
        return monitor;
    }
    QStringList texts() const { return fixtures::texts(*m_history); }

private Q_SLOTS:
    void init()
    {
        m_clipboard = FakeClipboardService();
        m_history = std::make_unique<ClipboardHistory>(ClipboardStorage::atPath(m_dir.filePath(u"h.json"_s)));
        m_history->clearHistory();
    }
    void cleanup()
    {
        if (m_history)
            m_history->storage().waitForPendingSaves();
        m_history.reset();
    }

    // Lines that are no URLs and concealed content are tst_clipboardconformance's rows, through
    // every backend's snapshot.
    void candidateFollowsPrecedence_data()
    {
        QTest::addColumn<ClipboardSnapshot>("snapshot");
        QTest::addColumn<QString>("expected");
        using S = ClipboardSnapshot;
        QTest::newRow("three file URLs in order, duplicates kept")
            << S{.uriList = {u"file:///tmp/c"_s, u"file:///tmp/a"_s, u"file:///tmp/c"_s}}
            << u"group:file:///tmp/c file:///tmp/a file:///tmp/c"_s;
        QTest::newRow("file URL wins over image and text")
            << S{.uriList = {u"file:///tmp/p.png"_s}, .text = u"p.png"_s, .image = "PNG"}
            << u"file:file:///tmp/p.png"_s;
        QTest::newRow("web links in the uri list are not files")
            << S{.uriList = {u"https://example.com/"_s}, .text = u"https://example.com/"_s}
            << u"text:https://example.com/|rtf=-|html=-"_s;
        QTest::newRow("text wins over image")
            << S{.text = u"caption"_s, .image = "IMG"} << u"text:caption|rtf=-|html=-"_s;
        QTest::newRow("blank text alone yields nothing") << S{.text = u" \n "_s} << u"none"_s;
    }
    void candidateFollowsPrecedence()
    {
        QFETCH(ClipboardSnapshot, snapshot);
        QFETCH(QString, expected);
        QCOMPARE(fixtures::describe(ClipboardMonitor::candidateFrom(snapshot)), expected);
    }

    void firstOfferRunsAfterTheStart()
    {
        m_clipboard.setSnapshot(textSnapshot(u"already there"_s));
        ovelin::test::PrintedLines lines;
        ClipboardMonitor monitor(m_history.get(), m_clipboard);
        monitor.setFirstOfferDelay(std::chrono::milliseconds(50));
        QSignalSpy changed(m_history.get(), &ClipboardHistory::historyChanged);
        monitor.startMonitoring();
        monitor.startMonitoring(); // a second start changes nothing
        QCOMPARE(lines.count(u"📋 Monitoramento da área de transferência iniciado!"_s), 1);
        QVERIFY(m_history->history().isEmpty());
        QVERIFY(changed.wait(10000));
        QCOMPARE(texts(), QStringList{u"already there"_s});
        // Ticks without a change read nothing.
        monitor.checkPasteboard();
        monitor.checkPasteboard();
        QCOMPARE(m_clipboard.readCount(), 1);
    }

    // A reader that takes longer than the first interval to deliver what the clipboard holds.
    void contentsReadAfterTheFirstIntervalAreStillOffered()
    {
        struct SlowStart : FakeClipboardService
        {
            SnapshotHandler handler;
            void watch(SnapshotHandler h) override { handler = std::move(h); }
        } clipboard;
        ClipboardMonitor monitor(m_history.get(), clipboard);
        constexpr int firstOfferMs = 20;
        monitor.setFirstOfferDelay(std::chrono::milliseconds(firstOfferMs));
        QElapsedTimer clock;
        clock.start();
        monitor.startMonitoring();
        QTRY_VERIFY_WITH_TIMEOUT(clock.elapsed() > 2 * firstOfferMs, 10000);
        QVERIFY(clipboard.handler);
        clipboard.handler(textSnapshot(u"held before"_s), false);
        QTRY_COMPARE_WITH_TIMEOUT(texts(), QStringList{u"held before"_s}, 10000);
    }

    void entryRemovedWhileOnTheClipboardComesBack_data()
    {
        QTest::addColumn<bool>("clear");
        QTest::newRow("deleted") << false;
        QTest::newRow("history cleared") << true;
    }
    void entryRemovedWhileOnTheClipboardComesBack()
    {
        QFETCH(bool, clear);
        const auto monitor = started();
        m_clipboard.setSnapshot(textSnapshot(u"older"_s));
        m_clipboard.setSnapshot(textSnapshot(u"held"_s));
        const QUuid removed = m_history->history().first().id();
        const int reads = m_clipboard.readCount();
        if (clear)
            m_history->clearHistory();
        else
            m_history->deleteItem(removed);
        // Offered again once the change has been handled, from the copy already read.
        const QStringList expected = clear ? QStringList{u"held"_s} : QStringList{u"held"_s, u"older"_s};
        QTRY_COMPARE_WITH_TIMEOUT(texts(), expected, 10000);
        QVERIFY(m_history->history().first().id() != removed);
        QCOMPARE(m_clipboard.readCount(), reads);
    }

    void additionTheHistoryDropsIsNotOfferedAgainWithoutEnd()
    {
        m_history->setLimit(0);
        const auto monitor = started();
        ovelin::test::PrintedLines lines;
        const QString inserted = u"⬆️ Inserindo item no topo do histórico"_s;
        m_clipboard.setSnapshot(textSnapshot(u"dropped"_s));
        QTRY_COMPARE_WITH_TIMEOUT(lines.count(inserted), 1, 10000);
        // The sentinel: a timer of no delay, due after any offer the addition scheduled.
        bool sentinel = false;
        QTimer::singleShot(0, this, [&sentinel] { sentinel = true; });
        QTRY_VERIFY_WITH_TIMEOUT(sentinel, 10000);
        QCOMPARE(lines.count(inserted), 1);
    }

    void monitorThatIsGoneNoLongerListens()
    {
        started();
        QVERIFY(!m_clipboard.isWatched());
    }

    void gateDecidesByApplicationAndSize_data()
    {
        QTest::addColumn<QVariant>("owner"); // invalid: the platform does not name the owner
        QTest::addColumn<QString>("front");
        QTest::addColumn<int>("megabytes");
        QTest::addColumn<bool>("captured");
        QTest::newRow("owner decides over the front") << QVariant(u"gedit"_s) << u"KeePassXC"_s << 0 << true;
        QTest::newRow("unnamed owner, ignored front") << QVariant() << u"KEEPASSXC"_s << 0 << false;
        QTest::newRow("at the cap") << QVariant(u"gedit"_s) << u"gedit"_s << 2 << true;
        QTest::newRow("over the cap") << QVariant(u"gedit"_s) << u"gedit"_s << 3 << false;
    }
    void gateDecidesByApplicationAndSize()
    {
        QFETCH(QVariant, owner);
        QFETCH(QString, front);
        QFETCH(int, megabytes);
        QFETCH(bool, captured);
        CaptureGate gate;
        gate.setIgnoredApplications({u"KeePassXC"_s, u" "_s});
        gate.setMaxItemSizeMB(2);
        const auto monitor = started(&gate);
        monitor->setFrontmostApplication([front] { return std::optional<QString>(front); });

        // A text of exactly `megabytes` MiB, with its HTML form counted in.
        const qint64 size = qint64(megabytes) << 20;
        ClipboardSnapshot snapshot = textSnapshot(size ? QString((size - 4) / 2, u'é') : u"x"_s);
        if (size)
            snapshot.html = "<b/>";
        if (owner.isValid())
            snapshot.ownerApplication = owner.toString();
        m_clipboard.setSnapshot(snapshot);
        monitor->checkPasteboard(); // refused copies are not offered later either
        // A long text is offered once searched for secrets, off the GUI thread. (The line that
        // tells of a copy over the cap is tst_clipboardconformance's.)
        QTRY_COMPARE_WITH_TIMEOUT(m_history->history().size(), captured ? 1 : 0, 10000);
    }

    void secretsAreMarkedOfferedOnceAndNeverPrinted_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QStringList>("disabled");
        QTest::addColumn<int>("captured");
        QTest::addColumn<bool>("sensitive");
        QTest::newRow("kept in memory, masked") << 5 << QStringList() << 1 << true;
        QTest::newRow("not captured at all") << 0 << QStringList() << 0 << false;
        QTest::newRow("kind turned off: ordinary text") << 5 << QStringList{u"github_token"_s} << 1 << false;
    }
    void secretsAreMarkedOfferedOnceAndNeverPrinted()
    {
        QFETCH(int, minutes);
        QFETCH(QStringList, disabled);
        QFETCH(int, captured);
        QFETCH(bool, sensitive);
        CaptureGate gate;
        gate.setSensitiveItemMinutes(minutes);
        gate.setDisabledSensitiveKinds(disabled);
        const auto monitor = started(&gate);
        ovelin::test::PrintedLines lines;

        const QString token = u"ghp_16C7e42F292c6912E7710c838347Ae178B4a"_s;
        m_clipboard.setSnapshot(textSnapshot(u"export GITHUB_TOKEN="_s + token));
        QCOMPARE(m_history->history().size(), captured);
        // Once forgotten, a secret still on the clipboard does not come back at the next tick;
        // an ordinary text does.
        if (captured) {
            const ClipboardItem item = m_history->history().first();
            QCOMPARE(item.isSensitive(), sensitive);
            QCOMPARE(item.type().text(), u"export GITHUB_TOKEN="_s + token); // pastes as copied
            m_history->deleteItem(item.id());
        }
        monitor->checkPasteboard();
        QCOMPARE(m_history->history().size(), sensitive || !captured ? 0 : 1);
        for (const QString& line : lines.lines())
            QVERIFY2(!line.contains(u"B4a"_s), qPrintable(line));
    }

    void longTextIsSearchedOffTheGuiThreadAndOfferedOnceKnown()
    {
        CaptureGate gate;
        const auto monitor = started(&gate);
        const QString log =
            QString(ClipboardMonitor::screenInPlaceChars, u'x') + u"\nAKIAIOSFODNN7EXAMPLE\n"_s;

        // Not offered, by the change nor by a tick, before the search has said what it is.
        m_clipboard.setSnapshot(textSnapshot(log));
        monitor->checkPasteboard();
        QVERIFY(m_history->history().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(m_history->history().size(), 1, 10000);
        QVERIFY(m_history->history().first().isSensitive());
        QCOMPARE(m_history->history().first().sensitive()->lastFour, u"MPLE"_s);

        // A search overtaken by a newer copy is dropped; the newer copy is offered as usual.
        m_clipboard.setSnapshot(textSnapshot(log + u"more"_s));
        m_clipboard.setSnapshot(textSnapshot(u"short"_s));
        QCOMPARE(texts().first(), u"short"_s);
        m_clipboard.setSnapshot(textSnapshot(log + u"sentinel"_s));
        QTRY_COMPARE_WITH_TIMEOUT(texts(), (QStringList{log + u"sentinel"_s, u"short"_s, log}), 10000);
    }

    void pauseCapturesNothingAndEndsByItself()
    {
        QDateTime now = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
        CaptureGate gate;
        gate.setClock([&now] { return now; });
        QSignalSpy paused(&gate, &CaptureGate::pausedChanged);
        const auto monitor = started(&gate);

        gate.pause(15);
        m_clipboard.setSnapshot(textSnapshot(u"during"_s));
        now = now.addSecs(15 * 60 - 1);
        monitor->checkPasteboard();
        QVERIFY(m_history->history().isEmpty());
        now = now.addSecs(1);
        monitor->checkPasteboard(); // resumes, but what was copied during the pause stays out
        QVERIFY(m_history->history().isEmpty());
        QCOMPARE(paused.size(), 2);
        QCOMPARE(paused.at(1).at(0).toBool(), false);
        m_clipboard.setSnapshot(textSnapshot(u"after"_s));

        // Until resumed: no clock ends it.
        gate.pause();
        now = now.addDays(30);
        m_clipboard.setSnapshot(textSnapshot(u"held"_s));
        QVERIFY(gate.isPaused());
        gate.resume();
        m_clipboard.setSnapshot(textSnapshot(u"resumed"_s));
        QCOMPARE(texts(), (QStringList{u"resumed"_s, u"after"_s}));

        // A timed pause ends by itself, with no copy or offer to end it, and an entry deleted
        // while it lasted comes back then.
        gate.pause(1);
        QSignalSpy ended(&gate, &CaptureGate::pausedChanged);
        m_history->deleteItem(m_history->history().first().id());
        now = now.addSecs(60);
        gate.setClock([&now] { return now; });
        QVERIFY(ended.wait(10000));
        QCOMPARE(ended.first().at(0).toBool(), false);
        QTRY_COMPARE_WITH_TIMEOUT(texts(), (QStringList{u"resumed"_s, u"after"_s}), 10000);
    }

    void releasedHistoryMakesTicksDoNothing()
    {
        m_clipboard.setSnapshot(textSnapshot(u"x"_s));
        ClipboardMonitor monitor(m_history.get(), m_clipboard);
        m_history->storage().waitForPendingSaves();
        m_history.reset();
        ovelin::test::PrintedLines lines;
        monitor.checkPasteboard();
        QCOMPARE(m_clipboard.readCount(), 0);
        QVERIFY(!monitor.lastCopiedItem());
        QVERIFY(lines.lines().isEmpty());
    }
};

OVELIN_TEST_GUILESS_MAIN(TestClipboardMonitor)
#include "tst_clipboardmonitor.moc"
