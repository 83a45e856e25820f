// A leak planted in a Qt Test slot on purpose. Built only under AddressSanitizer, where CTest expects
// LeakSanitizer to report it: the proof that the leak suppressions name Qt's own leaks only and still
// catch ours when Qt's frames are on the stack.

#include <QObject>
#include <QTest>

class TPlantedLeakTest : public QObject {
    Q_OBJECT
private slots:
    void leakFromSlot() {
        auto* Leaked = new int[100];
        Leaked[0] = 1;
        QCOMPARE(Leaked[0], 1);
    }
};

QTEST_GUILESS_MAIN(TPlantedLeakTest)
#include "tst_PlantedLeak.moc"
