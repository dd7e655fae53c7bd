// The Qt widget of each dialog control: made from the template item, kept
// showing the control's state in the in-memory model, and feeding what the
// user does back to the model and the dialog procedure as Windows would
// (WM_COMMAND, WM_NOTIFY, WM_HSCROLL).
#pragma once

#include <QString>
#include <string>

#include "platform/win32/Dialogs.h"

class QWidget;

namespace platform::qt {

QString Utf8(const std::string& cp932);

// Null (with a note on stderr) for a class that has no widget. window is the
// control in the model, null for a label that is never addressed; the units
// turn pixels into the model's dialog units (for the pointer's position).
QWidget* CreateControlWidget(HWND dialog, HWND window, const DialogControlTemplate& item, QWidget* parent,
                             double unitX, double unitY);
// Shows the model's state: text, image, check, lines, range and position,
// visibility and whether it is enabled.
void RefreshControlWidget(HWND window, const DialogControlTemplate& item, QWidget* widget);
// The text the widget displays.
QString ShownWidgetText(QWidget* widget);

} // namespace platform::qt
