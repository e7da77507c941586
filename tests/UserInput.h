#pragma once
// Input as the user gives it, for window tests: the events reach the real
// controls, so a control that is missing or wired to nothing fails the test.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QTest>
#include <QTimer>

namespace homeplan::test {

// A double-click on the entry `index` of a list or table, as the window
// system delivers it: a press and release, then the double press. With the
// Control key the press of an entry already selected deselects it first.
inline void DoubleClickEntry(QAbstractItemView* view, const QModelIndex& index,
                             Qt::KeyboardModifiers keys = {}) {
    const QPoint at = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, keys, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, keys, at);
}

// Clicks `button` while the application's event loop runs, as in the
// running program; true when the click asked the application to quit (the
// program ends). Message boxes must be answered in advance: nobody is there
// to click them.
inline bool ClickEndsProgram(QAbstractButton* button) {
    struct QuitWatch : QObject {
        bool asked = false;
        bool eventFilter(QObject* watched, QEvent* e) override {
            if (watched == QCoreApplication::instance() && e->type() == QEvent::Quit) asked = true;
            return false;
        }
    } watch;
    QCoreApplication::instance()->installEventFilter(&watch);
    QTimer::singleShot(0, &watch, [button] {
        button->click();
        QCoreApplication::exit(); // the loop ends in any case
    });
    QCoreApplication::exec();
    return watch.asked;
}

} // namespace homeplan::test
