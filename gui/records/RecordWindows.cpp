/*
 * Hands out the record windows of a main window and collects what they would lose. The three
 * accessors go through ChildWindow, which finds a window made earlier among the main window's
 * direct children or makes one with the main window as its parent. UnsavedRecordChanges looks in
 * the same place.
 */
#include "gui/records/RecordWindows.h"

#include "gui/records/MeetingWindow.h"
#include "gui/records/SupportRecordWindow.h"
#include "gui/records/TicketWindow.h"

#include <QWidget>

namespace {
// The child of that type, made when there is none yet.
template <class W> W* ChildWindow(QWidget* mainWindow) {
    // The empty name matches a child under whatever object name, so the type alone decides.
    if (W* w = mainWindow->findChild<W*>(QString(), Qt::FindDirectChildrenOnly)) return w;
    auto* w = new W(mainWindow);
    w->setWindowFlag(Qt::Window);
    return w;
}
} // namespace

MeetingWindow* MeetingWindowOf(QWidget* mainWindow) {
    return ChildWindow<MeetingWindow>(mainWindow);
}
SupportRecordWindow* SupportRecordWindowOf(QWidget* mainWindow) {
    return ChildWindow<SupportRecordWindow>(mainWindow);
}

TicketWindow* TicketWindowOf(QWidget* mainWindow) {
    return ChildWindow<TicketWindow>(mainWindow);
}

QStringList UnsavedRecordChanges(const QWidget* mainWindow) {
    // The texts come in a fixed order: meeting, support record, ticket. An empty list means
    // nothing would be lost.
    QStringList lost;
    auto* meeting = mainWindow->findChild<MeetingWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (meeting && meeting->modified())
        lost << QString::fromUtf8("サービス担当者会議の要点の保存していない記録");
    auto* support =
        mainWindow->findChild<SupportRecordWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (support && support->modified()) lost << QString::fromUtf8("支援経過の保存していない記録");
    auto* ticket = mainWindow->findChild<TicketWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (ticket && ticket->modified()) lost << QString::fromUtf8("保存していないサービス利用票");
    return lost;
}
