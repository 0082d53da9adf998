#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "history/SensitiveText.h"
#include "panel/HistoryListModel.h"
#include "support/TestMain.h"

#include "PanelTestSupport.h"

using namespace ovelin::test;
using namespace Qt::StringLiterals;

class TestHistoryListModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
        model.setItems({});
        QCOMPARE(model.rowCount(), 0);
    }
};

OVELIN_TEST_MAIN(TestHistoryListModel)
#include "tst_historylistmodel.moc"
