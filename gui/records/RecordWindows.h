#pragma once
// The two record windows, made on first use over the main window and gone
// with it.
class MeetingWindow;
class SupportRecordWindow;
class QWidget;

MeetingWindow* MeetingWindowOf(QWidget* mainWindow);
SupportRecordWindow* SupportRecordWindowOf(QWidget* mainWindow);
