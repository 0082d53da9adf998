#include <algorithm>

#include <QAbstractItemModelTester>
#include <QCryptographicHash>
#include <QDir>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QImage>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTranslator>

#include "core/AppEnvironment.h"
#include "core/Settings.h"
#include "history/SensitiveText.h"
#include "panel/ClipboardItemLayout.h"
#include "panel/ClipboardItemView.h"
#include "panel/FaviconLoader.h"
#include "panel/FileIconView.h"
#include "panel/HistoryListModel.h"
#include "panel/HistoryListView.h"
#include "panel/RelativeDateFormatter.h"
#include "panel/RowActionMenu.h"
#include "support/PrintedLines.h"
#include "support/TestMain.h"

#include "PanelTestSupport.h"

using namespace ovelin::test;
using namespace Qt::StringLiterals;

namespace {

// Sends every request to the icon server instead of the site it names.
class LocalNetwork : public QNetworkAccessManager
{
public:
    explicit LocalNetwork(quint16 port) : m_port(port) {}

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override
    {
        QNetworkRequest local(request);
        QUrl url = request.url();
        url.setScheme(u"http"_s);
        url.setHost(u"127.0.0.1"_s);
        url.setPort(m_port);
        local.setUrl(url);
        return QNetworkAccessManager::createRequest(op, local, data);
    }

private:
    quint16 m_port;
};

// Counts the paint events of a widget.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

// The history list's model and what its rows show: texts, file icons and thumbnails, favicons,
// dates, menus and file groups.
class TestItemRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        auto* translator = new QTranslator(this);
        QVERIFY(translator->load(u":/i18n/ovelin_en.qm"_s));
        QCoreApplication::installTranslator(translator);
    }
    // The cases after relativeDate see the language the test started with: none chosen.
    void cleanup()
    {
        Settings::shared().remove(QString(SettingsKey::selectedLanguage));
        AppEnvironment::shared().reload();
    }

    // Every change the list makes, under the model tester's eye: new items, a secret revealed and
    // masked again, rows and ids kept in step.
    void changesKeepTheModelConsistent()
    {
        HistoryListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QString copied = u"export TOKEN=ghp_16C7e42F292c6912E7710c838347Ae178B4a"_s;
        ClipboardItem secret = textItem(copied, 2);
        secret.setSensitive(SensitiveText::find(copied));
        ClipboardItem pinned = textItem(u"p"_s, 3);
        pinned.setPinned(true);
        model.setItems({pinned, secret, textItem(u"b"_s, 1)});
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.rowOf(secret.id()), 1);
        QCOMPARE(model.mostRecentRow(), 1);

        const QModelIndex row = model.index(1);
        QVERIFY(!row.data().toString().contains(u"ghp_"_s));
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.setRevealed(secret.id(), true);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().toModelIndex(), row);
        QCOMPARE(row.data().toString(), copied);
        QVERIFY(model.hideRevealed());
        QVERIFY(!model.hideRevealed());

        // Only pinned items shown: none is the most recent one.
        model.setItems({pinned});
        QCOMPARE(model.mostRecentRow(), -1);
        QCOMPARE(model.rowOf(secret.id()), -1);
    }

    void displayText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("runs of spaces and line breaks") << u"a  b\n\nc"_s << u"a b c"_s;
        QTest::newRow("single line break stays") << u"one\ntwo"_s << u"one\ntwo"_s;
        QTest::newRow("unicode spaces count") << u"x\u00a0\u2003y"_s << u"x y"_s;
        QTest::newRow("leading run kept as one space") << u"   x"_s << u" x"_s;
    }
    void displayText()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(ClipboardItemLayout::displayText(text), expected);
    }

    void longTextShowsThreeLinesEndingWithEllipsis_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("ellipsis");
        QTest::newRow("many short lines") << u"1\n2\n3\n4\n5"_s << 3 << true;
        QTest::newRow("exactly three lines") << u"1\n2\n3"_s << 3 << false;
        QTest::newRow("one long paragraph") << QString(u"word "_s).repeated(400) << 3 << true;
        QTest::newRow("one short line") << u"short"_s << 1 << false;
        QTest::newRow("huge single word") << QString(100000, u'x') << 3 << true;
    }
    void longTextShowsThreeLinesEndingWithEllipsis()
    {
        QFETCH(QString, text);
        QFETCH(int, lines);
        QFETCH(bool, ellipsis);
        const ClipboardItemLayout layout;
        const QStringList shown = layout.textLines(textItem(text, 0), 300);
        QCOMPARE(shown.size(), lines);
        QCOMPARE(shown.last().endsWith(QChar(0x2026)), ellipsis);
        const QFontMetricsF metrics(layout.font());
        for (const QString& line : shown)
            QVERIFY2(metrics.horizontalAdvance(line) <= 300.5, qPrintable(line));
    }

    void fileIcon_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<int>("display");
        using D = FileIconView::Display;
        const int tile = int(D::ExtensionSymbol);
        QTest::newRow("pdf without thumbnail") << u"/x/report.PDF"_s << true << tile;
        QTest::newRow("no extension") << u"/x/README"_s << false << tile;
        QTest::newRow("heic whose thumbnail failed") << u"/x/photo.HEIC"_s << true << int(D::PhotoFallback);
        QTest::newRow("image still loading") << u"/x/photo.jpeg"_s << false << int(D::Spinner);
    }
    void fileIcon()
    {
        QFETCH(QString, path);
        QFETCH(bool, failed);
        QFETCH(int, display);
        FileThumbnailer::State state;
        state.failedToLoadThumbnail = failed;
        QCOMPARE(int(FileIconView::displayFor(QUrl::fromLocalFile(path), state)), display);
        state.thumbnail = QImage(4, 4, QImage::Format_RGB32);
        QCOMPARE(FileIconView::displayFor(QUrl::fromLocalFile(path), state),
                 FileIconView::Display::Thumbnail);
    }

    void thumbnails()
    {
        QTemporaryDir dir;
        for (const auto& [name, bytes] : {std::pair{"big.png", pngBytes(1000, 500)},
                                          {"broken.jpg", QByteArray("\xff\xd8\xff garbage")},
                                          {"notes.txt", QByteArray("hello")},
                                          {"slides.odp", QByteArray("zip")}})
            QVERIFY(writeFile(dir.filePath(QString::fromLatin1(name)), bytes));
        const auto url = [&dir](const char* name) {
            return QUrl::fromLocalFile(dir.filePath(QString::fromLatin1(name)));
        };
        // A thumbnail another program left in the shared cache for slides.odp.
        const QString cacheDir =
            QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + u"/thumbnails/normal"_s;
        QVERIFY(QDir().mkpath(cacheDir));
        const QString cached = url("slides.odp").toLocalFile();
        const QByteArray uri = url("slides.odp").toEncoded();
        QImage thumb(128, 96, QImage::Format_RGB32);
        thumb.fill(Qt::blue);
        thumb.setText(u"Thumb::URI"_s, QString::fromUtf8(uri));
        thumb.setText(u"Thumb::MTime"_s,
                      QString::number(QFileInfo(cached).lastModified().toSecsSinceEpoch()));
        QVERIFY(thumb.save(
            cacheDir + u'/' +
            QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) + u".png"_s));

        PrintedLines printed;
        FileThumbnailer thumbnailer;
        QSignalSpy changed(&thumbnailer, &FileThumbnailer::thumbnailChanged);
        for (const char* name : {"big.png", "broken.jpg", "notes.txt", "slides.odp", "gone.png"})
            QVERIFY(thumbnailer.state(url(name)).pending);
        thumbnailer.waitForIdle();
        QCOMPARE(changed.size(), 5);

        const QImage big = thumbnailer.state(url("big.png")).thumbnail;
        const int limit = qRound(64 * FileThumbnailer::backingScale());
        QCOMPARE(big.size(), QSize(limit, limit / 2));
        QVERIFY(!thumbnailer.state(url("slides.odp")).thumbnail.isNull());
        QVERIFY(thumbnailer.state(url("broken.jpg")).failedToLoadThumbnail);
        QVERIFY(thumbnailer.state(url("notes.txt")).failedToLoadThumbnail);

        // Failures that came with an error are printed; a plain file without thumbnail is not.
        QCOMPARE(printed.count(u"⚠️ Falha ao gerar thumbnail para imagem broken.jpg: "_s), 1);
        QCOMPARE(printed.count(u"⚠️ Falha ao gerar thumbnail para imagem gone.png: "_s), 1);
        QCOMPARE(printed.count(u"⚠️ Falha ao gerar thumbnail para imagem notes.txt"_s), 0);

        // A failed preview does not retry until it is shown again.
        QVERIFY(!thumbnailer.state(url("broken.jpg")).pending);
        thumbnailer.forgetFailures();
        QVERIFY(thumbnailer.state(url("broken.jpg")).pending);
        thumbnailer.waitForIdle();

        // A file that left the history is forgotten: shown again, it is asked for anew.
        thumbnailer.retainOnly({url("big.png")});
        QVERIFY(!thumbnailer.state(url("big.png")).pending);
        QVERIFY(thumbnailer.state(url("slides.odp")).pending);
        thumbnailer.waitForIdle();

        // A stale cache entry (the file changed since) is not used.
        QFile f(cached);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(
            f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        f.close();
        QVERIFY(FileThumbnailer::makeThumbnail(cached, 128).image.isNull());
    }

    void linkRowRepaintsWithItsFaviconOnceItArrives()
    {
        // The site behind every copied link: a blue icon, or a 404 while `missing`.
        const QByteArray icon = pngBytes(16, 16, Qt::blue);
        bool missing = false;
        int requests = 0;
        QHttpServer server;
        server.route(u"/favicon.ico"_s, [&] {
            ++requests;
            return missing ? QHttpServerResponse(QHttpServerResponder::StatusCode::NotFound)
                           : QHttpServerResponse(QByteArrayLiteral("image/png"), icon);
        });
        const quint16 port = server.listen(QHostAddress::LocalHost);
        QVERIFY(port != 0);
        LocalNetwork network(port);
        FaviconLoader& loader = FaviconLoader::shared();
        loader.setNetworkAccessManager(&network);
        loader.setNetworkEnabled(true);
        auto restore = qScopeGuard([&loader] {
            loader.setNetworkAccessManager(nullptr);
            loader.setRetryInterval(std::chrono::hours(24));
        });
        HistoryListView list;
        list.resize(400, 300);
        list.historyModel()->setItems({textItem(u"https://ovelin.example/page"_s, 0)});
        PaintCounter counter;
        list.viewport()->installEventFilter(&counter);
        int paintsWhenLoaded = -1;
        connect(&loader, &FaviconLoader::faviconLoaded, &list, [&] { paintsWhenLoaded = counter.paints; });
        list.show();
        auto hasIcon = [&list] {
            const QImage shown = list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const auto* pixels = reinterpret_cast<const QRgb*>(shown.constBits());
            return std::find(pixels, pixels + shown.width() * shown.height(), qRgb(0, 0, 255)) !=
                   pixels + shown.width() * shown.height();
        };
        QTRY_VERIFY_WITH_TIMEOUT(paintsWhenLoaded >= 0, 10000);
        // The arrival alone repaints the row, with no other reason to draw it again.
        QTRY_VERIFY_WITH_TIMEOUT(counter.paints > paintsWhenLoaded, 10000);
        QVERIFY(hasIcon());

        // A failed icon is asked for again once the retry interval passed.
        loader.setRetryInterval(std::chrono::milliseconds(0));
        missing = true;
        const QUrl other(u"https://missing.example/favicon.ico"_s);
        QVERIFY(loader.favicon(other).isNull());
        QTRY_COMPARE_WITH_TIMEOUT(requests, 2, 10000);
        missing = false;
        QTRY_VERIFY_WITH_TIMEOUT(!loader.favicon(other).isNull(), 10000);
    }

    void relativeDate_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("expected");
        const QString en = u"en"_s, pt = u"pt"_s;
        QTest::newRow("en seconds") << en << qint64(5) << u"5 sec. ago"_s;
        QTest::newRow("en minutes") << en << qint64(125) << u"2 min. ago"_s;
        QTest::newRow("en hours") << en << qint64(3 * 3600 + 5) << u"3 hr. ago"_s;
        QTest::newRow("en one day") << en << qint64(86400) << u"1 day ago"_s;
        QTest::newRow("en days") << en << qint64(3 * 86400) << u"3 days ago"_s;
        QTest::newRow("en weeks") << en << qint64(15 * 86400) << u"2 wk. ago"_s;
        QTest::newRow("en years") << en << qint64(800 * 86400) << u"2 yr. ago"_s;
        QTest::newRow("en future") << en << qint64(-120) << u"in 2 min."_s;
        QTest::newRow("pt one day") << pt << qint64(86400) << u"há 1 dia"_s;
        QTest::newRow("pt days") << pt << qint64(3 * 86400) << u"há 3 dias"_s;
        QTest::newRow("pt one month") << pt << qint64(35 * 86400) << u"há 1 mês"_s;
        QTest::newRow("pt months") << pt << qint64(65 * 86400) << u"há 2 meses"_s;
        QTest::newRow("pt one year") << pt << qint64(400 * 86400) << u"há 1 ano"_s;
        QTest::newRow("pt future") << pt << qint64(-120) << u"em 2 min."_s;
    }
    void relativeDate()
    {
        QFETCH(QString, language);
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, expected);
        // The language setting wins over the system language.
        AppEnvironment::shared().setLanguage(language);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QCOMPARE(RelativeDateFormatter::forCurrentLanguage().localizedString(now.addSecs(-secondsAgo), now),
                 expected);
    }

    void actionMenu_data()
    {
        QTest::addColumn<bool>("pinned");
        QTest::addColumn<bool>("mostRecent");
        QTest::addColumn<QStringList>("entries");
        const QString copy = u"copy_again"_s, pin = u"pin_to_top"_s, unpin = u"unpin"_s, del = u"delete"_s,
                      divider = u"-"_s;
        QTest::newRow("unpinned") << false << false << QStringList{copy, pin, divider, del};
        QTest::newRow("most recent unpinned") << false << true << QStringList{copy, pin, divider};
        QTest::newRow("pinned") << true << false << QStringList{copy, unpin, divider, del};
    }
    void actionMenu()
    {
        QFETCH(bool, pinned);
        QFETCH(bool, mostRecent);
        QFETCH(QStringList, entries);
        ClipboardItem item = textItem(u"x"_s, 0);
        item.setPinned(pinned);
        const RowActionMenu menu(item, mostRecent, false);
        QStringList shown;
        for (QAction* action : menu.actions())
            shown << (action->isSeparator() ? u"-"_s : action->objectName());
        QCOMPARE(shown, entries);
    }

    void fileGroupTiles_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("tiles");
        QTest::addColumn<QStringList>("remaining");
        QTest::newRow("six") << 6 << 6 << QStringList{};
        QTest::newRow("nine") << 9 << 6 << QStringList{u"f7.txt"_s, u"f8.txt"_s, u"f9.txt"_s};
        QTest::newRow("two") << 2 << 2 << QStringList{};
    }
    void fileGroupTiles()
    {
        QFETCH(int, files);
        QFETCH(int, tiles);
        QFETCH(QStringList, remaining);
        QStringList paths;
        for (int i = 1; i <= files; ++i)
            paths << u"/nowhere/f%1.txt"_s.arg(i);
        const ClipboardItem item = groupItem(paths, 0);
        const ClipboardItemLayout layout;
        const QRect rect(0, 0, 386, 100);
        const auto g = layout.geometry(item, rect, 0, 1);
        QCOMPARE(g.tiles.size(), tiles);
        QCOMPARE(g.moreCaption.isEmpty(), remaining.isEmpty());
        QCOMPARE(ClipboardItemLayout::remainingFileNames(item), remaining);
        if (!remaining.isEmpty())
            QCOMPARE(layout.toolTipAt(item, rect, 0, 1, g.moreCaption.center()), remaining.join(u'\n'));
        QCOMPARE(layout.toolTipAt(item, rect, 0, 1, g.tiles.first().center()), u"f1.txt"_s);
    }
};

OVELIN_TEST_MAIN(TestItemRows)
#include "tst_itemrows.moc"
