#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTranslator>

#include "core/AppEnvironment.h"
#include "core/Settings.h"
#include "history/SensitiveText.h"
#include "panel/ClipboardItemLayout.h"
#include "panel/FaviconLoader.h"
#include "panel/HistoryListView.h"
#include "panel/ImagePreviewCache.h"
#include "panel/OvelinView.h"
#include "panel/PanelGeometry.h"
#include "panel/ResizeHandlesOverlay.h"
#include "panel/SearchBar.h"
#include "support/PrintedLines.h"
#include "support/TestMain.h"

#include "PanelTestSupport.h"

using namespace ovelin::test;
using namespace Qt::StringLiterals;

namespace {

constexpr double baseDate = 800000000.0;

// The list as the user sees it after filtering, by text/file name, for readable comparisons.
QStringList describe(const QList<ClipboardItem>& items)
{
    QStringList out;
    for (const ClipboardItem& item : items) {
        const ClipboardItemType& type = item.type();
        const ClipboardItemKind kind = type.kind();
        out << (kind == ClipboardItemKind::Text        ? type.text()
                : kind == ClipboardItemKind::File      ? HistorySearch::fileName(type.fileURL())
                : kind == ClipboardItemKind::FileGroup ? u"group:"_s + type.fileURLs().first().fileName()
                                                       : u"image"_s);
    }
    return out;
}

} // namespace

class TestOvelinView : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ClipboardHistory> m_history;
    std::unique_ptr<OvelinView> m_view;
    RecordedActions m_recorded;

    // Items added oldest first, so the history shows them in reverse order.
    void fill(const QList<ClipboardItem>& oldestFirst)
    {
        for (const ClipboardItem& item : oldestFirst)
            m_history->addItem(item);
    }
    void fillTexts(const QStringList& oldestFirst)
    {
        double date = baseDate;
        for (const QString& text : oldestFirst)
            m_history->addItem(textItem(text, date += 10));
    }
    // Shows the panel active, over these texts (oldest first) when given.
    void showActive(const QStringList& oldestFirst = {})
    {
        fillTexts(oldestFirst);
        m_view->resize(400, 600);
        m_view->show();
        m_view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        m_view->listView()->animationFinishedForTests();
    }
    QLineEdit* field() const { return m_view->searchBar()->lineEdit(); }
    int selectedRow() const
    {
        const auto id = m_view->selectedItemID();
        return id ? m_view->listView()->historyModel()->rowOf(*id) : -1;
    }
    ClipboardItemLayout::Geometry rowGeometry(int row) const
    {
        HistoryListView* list = m_view->listView();
        return list->rowLayout().geometry(list->historyModel()->itemAt(row),
                                          list->visualRect(list->historyModel()->index(row)), row,
                                          list->historyModel()->rowCount());
    }
    void click(const QPointF& point) const
    {
        QTest::mouseClick(m_view->listView()->viewport(), Qt::LeftButton, {}, point.toPoint());
    }
    // Opens the row's menu and, when it has the action, triggers it; the menu is closed either way.
    bool triggerRowMenu(int row, const QString& name, bool trigger = true) const
    {
        click(rowGeometry(row).menuButton.center());
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QAction* action = menu ? menu->findChild<QAction*>(name) : nullptr;
        if (action && trigger)
            action->trigger();
        if (QApplication::activePopupWidget())
            QApplication::activePopupWidget()->close();
        return action;
    }

private Q_SLOTS:
    void initTestCase()
    {
        FaviconLoader::shared().setNetworkEnabled(false);
        QVERIFY(m_dir.isValid());
        auto* english = new QTranslator(this);
        QVERIFY(english->load(u":/i18n/ovelin_en.qm"_s));
        QCoreApplication::installTranslator(english);
    }

    void init()
    {
        QFile::remove(m_dir.filePath(u"clipboard_history.json"_s));
        Settings::shared().remove(SettingsKey::appearanceStyle);
        Settings::shared().remove(SettingsKey::shortcutKey);
        AppEnvironment::shared().reload();
        m_history = makeHistory(m_dir);
        m_view = std::make_unique<OvelinView>(*m_history);
        m_recorded = {};
        m_view->setItemActions(m_recorded.actions());
    }

    void cleanup()
    {
        m_view.reset();
        m_history.reset();
    }

    void filteredItems_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("expected");
        const QStringList all{u"Projects"_s,     u"image"_s,         u"group:notes.txt"_s, u"Report.pdf"_s,
                              u"café au lait"_s, u"ÉCOLE normale"_s, u"monthly report"_s};
        QTest::newRow("empty shows everything") << QString() << all;
        QTest::newRow("whitespace only shows images too") << u"  \n\t "_s << all;
        QTest::newRow("trimmed, case folded")
            << u"  REPORT\n"_s << QStringList{u"Report.pdf"_s, u"monthly report"_s};
        QTest::newRow("group through any file") << u"budget"_s << QStringList{u"group:notes.txt"_s};
        QTest::newRow("full paths are not searched") << u"folder"_s << QStringList{};
        QTest::newRow("folder copied with a trailing slash") << u"PROJ"_s << QStringList{u"Projects"_s};
        QTest::newRow("accents are not folded") << u"cafe"_s << QStringList{};
        QTest::newRow("unicode lowercasing") << u"école"_s << QStringList{u"ÉCOLE normale"_s};
        QTest::newRow("no word splitting") << u"monthly  report"_s << QStringList{};
    }
    void filteredItems()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, expected);
        fill({textItem(u"monthly report"_s, baseDate + 1), textItem(u"ÉCOLE normale"_s, baseDate + 2),
              textItem(u"café au lait"_s, baseDate + 3), fileItem(u"/tmp/folder/Report.pdf"_s, baseDate + 4),
              groupItem({u"/tmp/folder/notes.txt"_s, u"/tmp/folder/Budget 2024.xlsx"_s}, baseDate + 5),
              imageItem(QByteArray("not really an image"), baseDate + 6),
              fileItem(u"/tmp/folder/Projects/"_s, baseDate + 7)});
        m_view->setSearchText(search);
        QCOMPARE(describe(m_view->filteredItems()), expected);
        QCOMPARE(m_view->listView()->historyModel()->rowCount(), expected.size());
    }

    void downWithNothingSelectedSelectsFirstThenSecond()
    {
        // A view built over a loaded history has no selection until something asks for one.
        fillTexts({u"c"_s, u"b"_s, u"a"_s});
        m_history->storage().waitForPendingSaves();
        auto loaded = makeHistory(m_dir);
        OvelinView view(*loaded);
        QVERIFY(!view.selectedItemID());
        view.moveSelection(+1);
        QCOMPARE(view.selectedItemID(), loaded->history().at(1).id());

        OvelinView other(*loaded);
        other.moveSelection(-1);
        QCOMPARE(other.selectedItemID(), loaded->history().at(0).id());
    }

    void selectionFollowsItsItemAndFallsBackToTheFirstRow()
    {
        showActive({u"c"_s, u"b"_s, u"a"_s});
        QTest::keyClick(field(), Qt::Key_Down);
        const auto selected = m_view->selectedItemID();
        QCOMPARE(m_history->history().at(1).id(), *selected);
        // A new capture keeps the selected item, one row lower.
        PrintedLines printed;
        m_history->addItem(textItem(u"new"_s, baseDate + 1000));
        QCOMPARE(m_view->selectedItemID(), selected);
        QCOMPARE(selectedRow(), 2);
        m_history->deleteItem(*selected);
        QCOMPARE(selectedRow(), 0);
        // Each change of the history or of the search rebuilds the list, with a line.
        m_view->setSearchText(u"x"_s);
        QCOMPARE(printed.count(u"🧩 OvelinView foi renderizada"_s), 3);
    }

    // Keys typed into the search field, one key sequence per word, over the rows
    // "a7 first", "a7 second", "a7 third"; what the panel did is a paste (RecordedActions), "hide"
    // or nothing.
    void keyMonitor_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("done");
        QTest::addColumn<int>("selectedRow");
        QTest::addColumn<QString>("fieldText");
        QTest::newRow("Shift-Return pastes plain text")
            << u"Shift+Return"_s << u"key plain:a7 first"_s << 0 << QString();
        // "t" shows "a7 first" and "a7 third".
        QTest::newRow("Alt-2 pastes the second filtered row")
            << u"T Alt+2"_s << u"key a7 third"_s << 1 << u"t"_s;
        QTest::newRow("Alt-9 past the last row") << u"Alt+9"_s << QString() << 0 << QString();
        QTest::newRow("keypad Enter") << u"Num+Enter"_s << u"key a7 first"_s << 0 << QString();
        QTest::newRow("Control- or Super-Return")
            << u"Ctrl+Return Meta+Return"_s << QString() << 0 << QString();
        QTest::newRow("Escape") << u"Esc"_s << u"hide"_s << 0 << QString();
        QTest::newRow("Control-Escape") << u"Ctrl+Esc"_s << QString() << 0 << QString();
        QTest::newRow("Down") << u"Down"_s << QString() << 1 << QString();
        QTest::newRow("Shift-Down") << u"Shift+Down"_s << QString() << 1 << QString();
        QTest::newRow("Alt- or Control-Down") << u"Alt+Down Ctrl+Down"_s << QString() << 0 << QString();
        QTest::newRow("Up on the first row stays") << u"Up"_s << QString() << 0 << QString();
        QTest::newRow("Down stops at the last row")
            << u"Down Down Down Down"_s << QString() << 2 << QString();
        QTest::newRow("letter reaches the field") << u"A"_s << QString() << 0 << u"a"_s;
        // The selected row is still shown, yet a changed search selects the first shown row.
        QTest::newRow("changed search selects the first row")
            << u"Down Down A 7 Return"_s << u"key a7 first"_s << 0 << u"a7"_s;
        QTest::newRow("Return without a match does nothing") << u"Z Return"_s << QString() << -1 << u"z"_s;
    }
    void keyMonitor()
    {
        QFETCH(QString, keys);
        QFETCH(QString, done);
        QFETCH(int, selectedRow);
        QFETCH(QString, fieldText);
        showActive({u"a7 third"_s, u"a7 second"_s, u"a7 first"_s});
        PrintedLines printed;
        for (const QString& key : keys.split(u' '))
            QTest::keySequence(field(), QKeySequence(key));
        const bool hidden = done == u"hide";
        QCOMPARE(m_recorded.done, done.isEmpty() || hidden ? QStringList() : QStringList{done});
        QCOMPARE(this->selectedRow(), selectedRow);
        QCOMPARE(!m_view->isVisible(), hidden);
        QCOMPARE(printed.count(u"🔴 Janela oculta"_s), hidden ? 1 : 0);
        QCOMPARE(field()->text(), fieldText);
    }

    void clickPastesRowWithoutChangingSelectionAndOtherWindowsKeepTheirKeys()
    {
        showActive({u"c"_s, u"b"_s, u"a"_s});
        click(rowGeometry(2).content.center());
        QTest::mouseClick(m_view->listView()->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          rowGeometry(1).content.center().toPoint());
        QCOMPARE(m_recorded.done, (QStringList{u"click c"_s, u"click plain:b"_s}));
        QCOMPARE(selectedRow(), 0);

        // Keys typed into another window are that window's.
        QLineEdit other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QTest::keyClick(&other, Qt::Key_Return);
        QTest::keyClick(&other, Qt::Key_Down);
        QCOMPARE(m_recorded.done.size(), 2);
        QCOMPARE(selectedRow(), 0);
    }

    void secretRowIsMaskedFoundByItsKindAndRevealedFromItsMenu()
    {
        const QString copied = u"export TOKEN=ghp_16C7e42F292c6912E7710c838347Ae178B4a"_s;
        ClipboardItem secret = textItem(copied, ClipboardItem::now()); // forgotten five minutes later
        secret.setSensitive(SensitiveText::find(copied));
        fill({textItem(u"plain"_s, baseDate + 10), secret});
        showActive();
        HistoryListView* list = m_view->listView();
        const auto shown = [list] {
            return list->rowLayout().textLines(list->historyModel()->itemAt(0), 300);
        };
        const QString masked = u"GitHub token \u2022\u2022\u2022\u20228B4a"_s;
        QCOMPARE(shown(), QStringList{masked});
        QCOMPARE(list->historyModel()->index(0).data(Qt::AccessibleTextRole).toString(), masked);

        // Found by its kind, never by what it hides.
        m_view->setSearchText(u"8b4a"_s);
        QCOMPARE(describe(m_view->filteredItems()), QStringList{});
        m_view->setSearchText(u"github"_s);
        QCOMPARE(describe(m_view->filteredItems()), QStringList{copied});
        m_view->setSearchText(QString());

        // No pin (it would promise to keep it); revealed until the panel hides.
        QVERIFY(!triggerRowMenu(0, u"pin_to_top"_s));
        QVERIFY(triggerRowMenu(0, u"reveal_secret"_s));
        QVERIFY(shown().join(QString()).contains(u"B4a"_s));
        QVERIFY(triggerRowMenu(0, u"hide_secret"_s, false));

        // It pastes as copied.
        click(rowGeometry(0).content.center());
        QCOMPARE(m_recorded.done, QStringList{u"click "_s + copied});
        m_view->hide();
        QCOMPARE(shown(), QStringList{masked});
    }

    void holdingAltShowsTheQuickKeyDigits()
    {
        showActive({u"b"_s, u"a"_s});
        HistoryListView* list = m_view->listView();
        QTest::keyPress(field(), Qt::Key_Alt, Qt::AltModifier);
        QVERIFY(list->quickKeysShown());
        QTest::keyRelease(field(), Qt::Key_Alt, Qt::AltModifier);
        QVERIFY(!list->quickKeysShown());
        // Another key pressed with Alt is a different shortcut: the digits go.
        QTest::keyPress(field(), Qt::Key_Alt, Qt::AltModifier);
        QTest::keyPress(field(), Qt::Key_Tab, Qt::AltModifier);
        QVERIFY(!list->quickKeysShown());
        QTest::keyRelease(field(), Qt::Key_Alt, Qt::AltModifier);
        // The digits are drawn on a badge over the top-left corner of the rows that have a quick key.
        QTRY_VERIFY(m_view->animateItemsOnAppear());
        list->animationFinishedForTests();
        const QPoint badge = (rowGeometry(1).frame.topLeft() + QPointF(7, 13)).toPoint();
        const QColor highlight = list->palette().color(QPalette::Highlight);
        list->setQuickKeysShown(true);
        QCOMPARE(list->viewport()->grab().toImage().pixelColor(badge), highlight);
        list->setQuickKeysShown(false);
        QVERIFY(list->viewport()->grab().toImage().pixelColor(badge) != highlight);
    }

    void emptyStatesAndTheClearButtonKeepTheFocusInTheSearchField()
    {
        Settings::shared().setValue(SettingsKey::shortcutKey, u"⌃⌘V"_s);
        showActive();
        HistoryListView* list = m_view->listView();
        // The stored shortcut, written with names; a change of it is followed.
        QCOMPARE(list->emptyText(), u"Copy something, it will be here. Open this panel with Ctrl+Super+V"_s);
        Settings::shared().setValue(SettingsKey::shortcutKey, QString());
        QCOMPARE(list->emptyText(), u"Copy something, it will be here."_s);
        QVERIFY(field()->hasFocus());
        QWidget* clear = m_view->searchBar()->clearButton();
        QVERIFY(!clear->isVisible());

        fillTexts({u"a"_s});
        QCOMPARE(list->historyModel()->rowCount(), 1);
        QCOMPARE(list->emptyText(), QString());
        QTest::keyClicks(field(), u"zz"_s);
        QCOMPARE(list->emptyText(), u"No item matches your search."_s);
        QVERIFY(field()->hasFocus());
        QCOMPARE(field()->text(), u"zz"_s);
        // The clear button empties the field and gives it the focus back.
        QVERIFY(clear->isVisible());
        clear->setFocus();
        QTest::mouseClick(clear, Qt::LeftButton);
        QCOMPARE(field()->text(), QString());
        QVERIFY(field()->hasFocus());
        QTRY_VERIFY_WITH_TIMEOUT(!clear->isVisible(), 10000);
    }

    void rowMenuCopiesAgainAndPinsWithoutPasting()
    {
        showActive({u"b"_s, u"a"_s});
        const QUuid older = m_history->history().at(1).id();
        QVERIFY(triggerRowMenu(1, u"copy_again"_s));
        QCOMPARE(m_recorded.done, QStringList{u"copy b"_s});
        QVERIFY(m_view->isVisible());

        QVERIFY(triggerRowMenu(1, u"pin_to_top"_s));
        QVERIFY(m_history->history().first().isPinned());
        QCOMPARE(m_history->history().first().id(), older);
        // The pin mark unpins.
        QTRY_VERIFY(!m_history->pinnedScrollTargetID());
        const QRectF pinMark = rowGeometry(0).pinMark;
        QVERIFY(!pinMark.isEmpty());
        click(pinMark.center());
        QVERIFY(!m_history->history().first().isPinned());
        QCOMPARE(m_recorded.done, QStringList{u"copy b"_s}); // and no paste
    }

    void pinChangeScrollsToTargetAndClearsIt()
    {
        QStringList texts;
        for (int i = 0; i < 40; ++i)
            texts << u"item %1"_s.arg(i);
        showActive(texts);
        PrintedLines printed;
        const QUuid toPin = m_history->history().at(30).id();
        m_history->togglePin(toPin);
        const QUuid target = *m_history->pinnedScrollTargetID();
        QCOMPARE(m_view->listView()->verticalScrollBar()->value(), 0);
        QTRY_VERIFY(!m_history->pinnedScrollTargetID());
        QCOMPARE(
            printed.count(u"📌 Scroll para item fixado: "_s + target.toString(QUuid::WithoutBraces).toUpper()),
            1);
        HistoryListView* list = m_view->listView();
        const int row = list->historyModel()->rowOf(target);
        QTRY_COMPARE(list->visualRect(list->historyModel()->index(row)).top(), 0);
    }

    void rowsAppearThenImageRowsDrawTheirPreview()
    {
        fill({imageItem(pngBytes(640, 400), baseDate), imageItem(QByteArray("garbage"), baseDate + 1)});
        m_view->resize(400, 600);
        m_view->show();
        // The rows appear hidden, then come in.
        HistoryListView* list = m_view->listView();
        QVERIFY(!m_view->animateItemsOnAppear());
        QCOMPARE(list->appearProgress(0), 0.0);
        QTRY_VERIFY_WITH_TIMEOUT(m_view->animateItemsOnAppear(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(list->appearProgress(1), 1.0, 10000);
        (void)list->grab(); // the first paint asks for the previews
        list->imagePreviews()->waitForIdle();
        const QImage shot = list->grab().toImage();
        // 640 x 400 scaled into a 60-point-high frame: 96 points wide, from the frame's left edge.
        const QRectF decoded = rowGeometry(1).image;
        QCOMPARE(shot.pixelColor((decoded.topLeft() + QPointF(48, 30)).toPoint()), QColor(Qt::red));
        QVERIFY(shot.pixelColor((decoded.topLeft() + QPointF(140, 30)).toPoint()) != QColor(Qt::red));
        // Bytes that do not decode leave the area empty.
        const QRectF undecodable = rowGeometry(0).image;
        QVERIFY(shot.pixelColor((undecodable.topLeft() + QPointF(48, 30)).toPoint()) != QColor(Qt::red));
    }

    void resizeStripOnlyInModernStyle()
    {
        showActive();
        m_view->setResizeWindowHandler([](double, bool) { QFAIL("no resize in the classic style"); });
        QVERIFY(!m_view->resizeStrip()->isVisible());
        m_view->onDragChanged(100);
        m_view->onDragEnded(100);
        QCOMPARE(m_view->height(), 600);

        AppEnvironment::shared().setAppearanceStyle(AppearanceStyle::Modern);
        QVERIFY(m_view->resizeStrip()->isVisible());
        QList<std::pair<double, bool>> requests;
        m_view->setResizeWindowHandler([&](double h, bool persist) { requests.append({h, persist}); });
        m_view->onDragChanged(-50);
        QCOMPARE(m_view->height(), 550);
        m_view->onDragChanged(-1000);
        QCOMPARE(m_view->height(), PanelGeometry::minimumHeight);
        m_view->onDragEnded(-1000);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().first, 600.0 - 1000.0);
        QVERIFY(requests.first().second);
    }
};

OVELIN_TEST_MAIN(TestOvelinView)
#include "tst_ovelinview.moc"
