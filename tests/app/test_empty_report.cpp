// A report is never written of a form without results: Export Report and
// Print… say why in an "Error" box and open no file or print dialog.

#include "window_testkit.hpp"

#include <QAction>
#include <QTest>

#include <memory>

using namespace testkit;

class EmptyReportTest : public QObject {
    Q_OBJECT

    std::unique_ptr<BoxWatcher> boxes;
    std::unique_ptr<AppWindow> window;

  private slots:
    void init() { openWindow(boxes, window); }
    void cleanup() { closeWatched(boxes, window); }

    void refusedWithTheReason_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("Export Report") << "actionExportReport";
        QTest::newRow("Print") << "actionPrint";
    }
    void refusedWithTheReason() {
        QFETCH(QString, action);
        // Inputs typed, nothing computed: the form has no result.
        typeAll(window.get(), {"lineEdit_streamWidth=10", "lineEdit_streamDepth=1"});
        const auto seen = boxes->capture([&] { window->findChild<QAction*>(action)->trigger(); });
        QVERIFY2(seen.size() == 1, qPrintable(describe(seen)));
        QCOMPARE(seen[0].className, QString("QMessageBox"));
        QCOMPARE(seen[0].title, QString("Error"));
        QVERIFY2(seen[0].text.startsWith("There are no results to report"),
                 qPrintable(seen[0].text));
        QVERIFY(seen[0].text.contains("Compute Load"));
    }
};

QTEST_MAIN(EmptyReportTest)
#include "test_empty_report.moc"
