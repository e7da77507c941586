#pragma once
// Input as the user gives it, for window tests: the events reach the real
// controls, so a control that is missing or wired to nothing fails the test.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <functional>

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

// Runs `act` while the application's event loop runs, as in the running
// program; true when it asked the application to quit (the program ends).
// Message boxes must be answered in advance: nobody is there to click them.
inline bool EndsProgram(const std::function<void()>& act) {
    struct QuitWatch : QObject {
        bool asked = false;
        bool eventFilter(QObject* watched, QEvent* e) override {
            if (watched == QCoreApplication::instance() && e->type() == QEvent::Quit) asked = true;
            return false;
        }
    } watch;
    QCoreApplication::instance()->installEventFilter(&watch);
    QTimer::singleShot(0, &watch, [&act] {
        act();
        QCoreApplication::exit(); // the loop ends in any case
    });
    QCoreApplication::exec();
    return watch.asked;
}

// Clicks `button` as EndsProgram runs it.
inline bool ClickEndsProgram(QAbstractButton* button) {
    return EndsProgram([button] { button->click(); });
}

} // namespace homeplan::test
