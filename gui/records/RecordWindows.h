#pragma once
// The record windows, made on first use over the main window and gone
// with it.
#include <QStringList>

class MeetingWindow;
class SupportRecordWindow;
class TicketWindow;
class QWidget;

MeetingWindow* MeetingWindowOf(QWidget* mainWindow);
SupportRecordWindow* SupportRecordWindowOf(QWidget* mainWindow);
TicketWindow* TicketWindowOf(QWidget* mainWindow);

// What the record windows made so far would lose at exit (none is made to
// be asked).
QStringList UnsavedRecordChanges(const QWidget* mainWindow);
