/*
 * Builds the Qt widget for a dialog control from its window class and carries state both ways
 * between the two. What the user does arrives as Qt signals or through an event filter, is written
 * into the model's control, and is then posted to the dialog as a notification. In the other
 * direction a refresh reads the model and sets the widget, with signals blocked so that it is not
 * taken for user input. A new widget is bare until its first refresh. A null window means there is
 * no control in the model, and the template alone supplies the state.
 */
#include "platform/qt/ControlWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabBar>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <vector>

#include "platform/os/TextEncoding.h"
#include "platform/win32/CommonControls.h"
#include "platform/win32/Icons.h"
#include "platform/win32/Strings.h"

namespace platform::qt {
namespace {

// The buffer has one byte more than the reported length for the closing null, and the second
// resize cuts it to the count really copied: "abc" takes 4 bytes and ends as 3.
std::string WindowText(HWND window)
{
    std::string text(static_cast<size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::string Cp932(const QString& text) { return Utf8ToCp932(text.toStdString()); }

// Small pictures are enlarged pixel for pixel to the size they are shown at.
QPixmap PictureOf(HICON icon, const QSize& size)
{
    IconResource picture{};
    if (!GetIconPicture(icon, &picture))
        return {};
    // QImage wraps these pixels without copying them, so they must stay valid until the pixmap is
    // made. Rows are packed at four bytes a pixel: a picture 32 wide has rows of 128 bytes.
    QImage image(reinterpret_cast<const uchar*>(picture.pixels), picture.width, picture.height, picture.width * 4,
                 QImage::Format_ARGB32);
    return QPixmap::fromImage(image.scaled(size, Qt::KeepAspectRatio, Qt::FastTransformation));
}

// The kind is a number in the low bits, not a set of flags, so it is masked and compared whole:
// BS_AUTOCHECKBOX is 3, which contains the bits of both BS_DEFPUSHBUTTON (1) and BS_CHECKBOX (2).
DWORD ButtonKind(DWORD style) { return style & BS_TYPEMASK; }
bool IsCheckBox(DWORD style) { return ButtonKind(style) == BS_CHECKBOX || ButtonKind(style) == BS_AUTOCHECKBOX; }
bool IsRadio(DWORD style) { return ButtonKind(style) == BS_RADIOBUTTON || ButtonKind(style) == BS_AUTORADIOBUTTON; }

// A label's "&" marks the key of the control after it; Qt's labels would
// show it, so it goes ("&&" is a plain "&").
QString WithoutMnemonic(const QString& text)
{
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Steps over the "&" and copies whatever follows, so "&Name" gives "Name" and the second
        // "&" of a pair is not read as a marker itself. An "&" at the very end has nothing to mark
        // and stays.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        plain += text[i];
    }
    return plain;
}

// The control's id goes in the low word and the code in the high word: id 1001 with EN_CHANGE
// (0x0300) makes 0x030003E9. It is posted, not sent, so callers must store the new state in the
// control first, for the procedure to find it there.
void PostCommand(HWND dialog, HWND control, WORD code)
{
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code),
                 reinterpret_cast<LPARAM>(control));
}

// A tab control: its row of tabs over the panel its pages lie on. The pages
// are child dialogs of their own, placed over the panel by the dialog host.
class TabControlWidget final : public QFrame {
public:
    explicit TabControlWidget(QWidget* parent) : QFrame(parent), m_bar(new QTabBar(this))
    {
        m_panel = new QFrame(this);
        m_panel->setFrameShape(QFrame::StyledPanel);
        m_bar->setDrawBase(false);
        m_bar->setExpanding(false);
    }
    QTabBar* Bar() const { return m_bar; }

protected:
    // There is no layout, so both children are placed by hand at each resize.
    void resizeEvent(QResizeEvent*) override
    {
        const int barHeight = m_bar->sizeHint().height();
        m_bar->setGeometry(0, 0, width(), barHeight);
        // The panel starts one pixel up, over the bar's last row, so that the two join. With a
        // height of 200 and a bar of 30 it lies at 29 and is 171 high, still ending at 200.
        m_panel->setGeometry(0, barHeight - 1, width(), height() - barHeight + 1);
    }

private:
    // Both are children of this frame, which deletes them.
    QTabBar* m_bar;
    QFrame* m_panel;
};

// Events the model hears about besides the widgets' own signals: the
// pointer over a control (in the control's own units) and the focus leaving
// an edit.
class ControlEvents final : public QObject {
public:
    ControlEvents(HWND dialog, HWND control, double unitX, double unitY, QObject* parent)
        : QObject(parent), m_dialog(dialog), m_control(control), m_unitX(unitX), m_unitY(unitY)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseMove: {
            const QPointF at = static_cast<QMouseEvent*>(event)->position();
            const bool buttonDown = (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton) != 0;
            // Pixels become dialog units, with the fraction dropped: at 1.5 pixels a unit, x = 31
            // gives 20.
            PostPointer(static_cast<int>(at.x() / m_unitX), static_cast<int>(at.y() / m_unitY), buttonDown);
            break;
        }
        // (-1, -1) lies outside the control and tells the model that the pointer has gone.
        case QEvent::Leave: PostPointer(-1, -1, false); break;
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                PostMessageA(m_control, WM_LBUTTONDOWN, 1, 0);
            break;
        case QEvent::FocusOut:
            // The filter sits on controls of all classes, but EN_KILLFOCUS is an edit's code, so
            // the class is checked first.
            if (qobject_cast<QLineEdit*>(watched) != nullptr || qobject_cast<QPlainTextEdit*>(watched) != nullptr)
                PostCommand(m_dialog, m_control, EN_KILLFOCUS);
            break;
        default: break;
        }
        // The filter only listens: returning false lets the widget handle the event as usual.
        return false;
    }

private:
    void PostPointer(int x, int y, bool buttonDown)
    {
        // Each coordinate is cut to 16 bits, so -1 travels as 0xFFFF and must be read back as a
        // signed word. (20, 5) packs to 0x00050014.
        const LPARAM point = static_cast<LPARAM>(MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y)));
        PostMessageA(m_control, WM_MOUSEMOVE, buttonDown ? 1 : 0, point);
    }

    HWND m_dialog;
    HWND m_control;
    // Pixels per dialog unit. They are divisors, so neither may be zero.
    double m_unitX;
    double m_unitY;
};

QWidget* CreateButton(HWND dialog, HWND window, const DialogControlTemplate& item, QWidget* parent)
{
    // A group box is not a QAbstractButton and reports no clicks here, so it leaves before the
    // connection below.
    if (ButtonKind(item.style) == BS_GROUPBOX)
        return new QGroupBox(parent);
    QAbstractButton* button = nullptr;
    if (IsCheckBox(item.style))
        button = new QCheckBox(parent);
    else if (IsRadio(item.style))
        button = new QRadioButton(parent);
    else {
        auto* push = new QPushButton(parent);
        push->setDefault((item.style & BS_DEFPUSHBUTTON) != 0);
        button = push;
    }
    // Copied because the click comes long after this call, when the template item may be gone.
    // Taken from the template, it also serves a button with no window.
    const WORD id = item.id;
    QObject::connect(button, &QAbstractButton::clicked, [dialog, id, window] {
        // Done before the posting, so that whatever it changes in the control is in place when the
        // procedure handles BN_CLICKED.
        if (window != nullptr)
            PressAutoButton(window);
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(window));
    });
    return button;
}

QWidget* CreateEdit(HWND dialog, HWND window, const DialogControlTemplate& item, QWidget* parent)
{
    if ((item.style & ES_MULTILINE) != 0) {
        auto* edit = new QPlainTextEdit(parent);
        edit->setReadOnly((item.style & ES_READONLY) != 0);
        // textChanged also fires when the program sets the text. The signal blocker in
        // RefreshControlWidget is what keeps such a change from coming back as typing.
        if (window != nullptr && !edit->isReadOnly())
            QObject::connect(edit, &QPlainTextEdit::textChanged, [dialog, window, edit] {
                // Qt separates lines with "\n" and a Windows edit with "\r\n", so "a\nb" is stored
                // as "a\r\nb"; the refresh turns it back. The text is stored before the two
                // notifications, which the procedure may answer by reading it.
                SetWindowTextA(window, Cp932(edit->toPlainText().replace(QStringLiteral("\n"), QStringLiteral("\r\n")))
                                           .c_str());
                PostCommand(dialog, window, EN_UPDATE);
                PostCommand(dialog, window, EN_CHANGE);
            });
        return edit;
    }
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly((item.style & ES_READONLY) != 0);
    if ((item.style & ES_PASSWORD) != 0)
        edit->setEchoMode(QLineEdit::Password);
    // The pattern also matches an empty text, so the user can clear the field. The edit owns the
    // validator.
    if ((item.style & ES_NUMBER) != 0)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    // Unlike textChanged, textEdited fires only for the user's edits, not for setText.
    if (window != nullptr)
        QObject::connect(edit, &QLineEdit::textEdited, [dialog, window](const QString& text) {
            SetWindowTextA(window, Cp932(text).c_str());
            PostCommand(dialog, window, EN_UPDATE);
            PostCommand(dialog, window, EN_CHANGE);
        });
    return edit;
}

QWidget* CreateCombo(HWND dialog, HWND window, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    // activated fires only for a choice by the user, also when the same line is chosen again. The
    // selection is sent to the control at once and the notification posted after it, so a handler
    // that asks for the selection gets the new one.
    if (window != nullptr)
        QObject::connect(combo, &QComboBox::activated, [dialog, window](int index) {
            SendMessageA(window, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
            PostCommand(dialog, window, CBN_SELCHANGE);
        });
    return combo;
}

// The control gets its position first, because a handler may ask for it with TBM_GETPOS. The
// message itself holds only the low 16 bits: 70000 would arrive as 4464. As in Windows, the parent
// gets WM_HSCROLL, with the track bar as its LPARAM.
void PostScroll(HWND window, WORD code, int position)
{
    SendMessageA(window, TBM_SETPOS, TRUE, position);
    PostMessageA(GetParent(window), WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(position)),
                 reinterpret_cast<LPARAM>(window));
}

QWidget* CreateTrackBar(HWND window, QWidget* parent)
{
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setTickPosition(QSlider::TicksBelow);
    if (window == nullptr)
        return slider;
    QObject::connect(slider, &QSlider::sliderMoved, [window](int value) { PostScroll(window, TB_THUMBTRACK, value); });
    QObject::connect(slider, &QSlider::sliderReleased,
                     [window, slider] { PostScroll(window, TB_THUMBPOSITION, slider->value()); });
    // Keys and clicks beside the thumb; a drag reports itself above.
    QObject::connect(slider, &QSlider::valueChanged, [window, slider](int value) {
        // A slider tracks by default, so valueChanged fires at each step of a drag too. Without
        // this test those steps would also go out as TB_ENDTRACK.
        if (!slider->isSliderDown())
            PostScroll(window, TB_ENDTRACK, value);
    });
    return slider;
}

QWidget* CreateTabControl(HWND dialog, HWND window, QWidget* parent)
{
    auto* tabs = new TabControlWidget(parent);
    if (window == nullptr)
        return tabs;
    const int id = GetDlgCtrlID(window);
    // Later, not inside the bar's own signal: the procedure destroys and
    // creates pages.
    QObject::connect(tabs->Bar(), &QTabBar::currentChanged, [dialog, id](int index) {
        // The timer holds plain values and not the tab widget, which may be gone by the time it
        // runs.
        QTimer::singleShot(0, [dialog, id, index] { SelectDlgTab(dialog, id, index); });
    });
    return tabs;
}

QWidget* CreateListView(QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    // The tree serves as a flat table, so it needs no room for expanders.
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    return list;
}

void RefreshButton(HWND window, const DialogControlTemplate& item, QWidget* widget, const QString& text)
{
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setTitle(text);
        return;
    }
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (button == nullptr)
        return;
    if ((item.style & BS_ICON) != 0 && window != nullptr) {
        const auto icon = reinterpret_cast<HICON>(SendMessageA(window, BM_GETIMAGE, IMAGE_ICON, 0));
        // Three quarters of the button, so the widget must have its final size before the refresh.
        // A button of 80 by 40 gives 60 by 30, in which a square icon keeps its shape and becomes
        // 30 by 30.
        const QSize size = widget->size() * 3 / 4;
        button->setIcon(QIcon(PictureOf(icon, size)));
        button->setIconSize(size);
        return;
    }
    button->setText(text);
    // Only BST_CHECKED shows as checked; an indeterminate state shows as unchecked.
    if (window != nullptr && button->isCheckable())
        button->setChecked(SendMessageA(window, BM_GETCHECK, 0, 0) == BST_CHECKED);
}

void RefreshCombo(HWND window, QComboBox* combo)
{
    const int count = static_cast<int>(SendMessageA(window, CB_GETCOUNT, 0, 0));
    combo->clear();
    for (int i = 0; i < count; ++i) {
        // One byte more than the line's length, for the closing null that CB_GETLBTEXT writes; the
        // resize drops it again.
        std::string line(static_cast<size_t>(SendMessageA(window, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0)) + 1,
                         '\0');
        line.resize(static_cast<size_t>(
            SendMessageA(window, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line.data()))));
        combo->addItem(Utf8(line));
    }
    // Set after the lines, since Qt selects the first line added to an empty combo box. With no
    // selection the control answers -1, which clears Qt's selection as well.
    combo->setCurrentIndex(static_cast<int>(SendMessageA(window, CB_GETCURSEL, 0, 0)));
}

void RefreshTabs(HWND window, QTabBar* bar)
{
    const int count = static_cast<int>(SendMessageA(window, TCM_GETITEMCOUNT, 0, 0));
    // Tabs are reused where possible: surplus ones go from the end, the rest are renamed and
    // missing ones are added. With 3 tabs shown and 5 in the model, 0 to 2 are renamed and 3 and 4
    // added.
    while (bar->count() > count)
        bar->removeTab(bar->count() - 1);
    for (int i = 0; i < count; ++i) {
        char text[256] = "";
        TCITEMA tab{};
        tab.mask = TCIF_TEXT;
        tab.pszText = text;
        // The buffer holds the closing null too, so a label shows at most 255 bytes.
        tab.cchTextMax = sizeof text;
        SendMessageA(window, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&tab));
        if (i < bar->count())
            bar->setTabText(i, Utf8(text));
        else
            bar->addTab(Utf8(text));
    }
    bar->setCurrentIndex(static_cast<int>(SendMessageA(window, TCM_GETCURSEL, 0, 0)));
}

void RefreshListView(HWND window, QTreeWidget* list)
{
    QStringList titles;
    // The columns are not counted beforehand: they are asked for from 0 up until the control
    // refuses one. The number of titles found then sets how many cells each row gets.
    for (int column = 0;; ++column) {
        char text[256] = "";
        LVCOLUMNA header{};
        header.mask = LVCF_TEXT;
        header.pszText = text;
        header.cchTextMax = sizeof text;
        if (!SendMessageA(window, LVM_GETCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&header)))
            break;
        titles << Utf8(text);
    }
    list->setHeaderLabels(titles);
    // The rows are rebuilt at every refresh, so a selection made in the Qt list does not outlive
    // it.
    list->clear();
    const int rows = static_cast<int>(SendMessageA(window, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row) {
        QStringList texts;
        for (int column = 0; column < titles.size(); ++column)
            texts << Utf8(ListViewText(window, row, column));
        list->addTopLevelItem(new QTreeWidgetItem(texts));
    }
}

} // namespace

QString Utf8(const std::string& cp932) { return QString::fromStdString(Cp932ToUtf8(cp932)); }

// Class names are compared without regard to case. The parent owns the widget returned, and
// callers must be ready for null.
QWidget* CreateControlWidget(HWND dialog, HWND window, const DialogControlTemplate& item, QWidget* parent,
                             double unitX, double unitY)
{
    QWidget* widget = nullptr;
    if (lstrcmpiA(item.className, "STATIC") == 0) {
        auto* label = new QLabel(parent);
        label->setWordWrap((item.style & SS_ICON) == 0);
        widget = label;
    } else if (lstrcmpiA(item.className, "EDIT") == 0) {
        widget = CreateEdit(dialog, window, item, parent);
    } else if (lstrcmpiA(item.className, "BUTTON") == 0) {
        widget = CreateButton(dialog, window, item, parent);
    } else if (lstrcmpiA(item.className, "COMBOBOX") == 0) {
        widget = CreateCombo(dialog, window, parent);
    } else if (lstrcmpiA(item.className, PROGRESS_CLASSA) == 0) {
        widget = new QProgressBar(parent);
    } else if (lstrcmpiA(item.className, TRACKBAR_CLASSA) == 0) {
        widget = CreateTrackBar(window, parent);
    } else if (lstrcmpiA(item.className, WC_TABCONTROLA) == 0) {
        widget = CreateTabControl(dialog, window, parent);
    } else if (lstrcmpiA(item.className, WC_LISTVIEWA) == 0) {
        widget = CreateListView(parent);
    } else if (lstrcmpiA(item.className, HTMLVIEW_CLASSA) == 0) {
        auto* view = new QTextBrowser(parent);
        view->setOpenExternalLinks(true);
        widget = view;
    } else {
        std::fprintf(stderr, "dialog control class %s is not shown\n", item.className);
        return nullptr;
    }
    if (window != nullptr) {
        // Without mouse tracking Qt reports moves only while a button is held, and the filter
        // would miss a pointer that merely passes over the control.
        widget->setMouseTracking(true);
        // The widget is the filter's parent, so the two go together.
        widget->installEventFilter(new ControlEvents(dialog, window, unitX, unitY, widget));
    }
    return widget;
}

void RefreshControlWidget(HWND window, const DialogControlTemplate& item, QWidget* widget)
{
    // Without this the setters below would look like user actions: a slider's setValue would come
    // back through valueChanged as a TB_ENDTRACK. It covers only this widget's own signals, not
    // those of its children.
    const QSignalBlocker blocker(widget);
    const std::string cp932 = window != nullptr ? WindowText(window) : item.text;
    const QString text = Utf8(cp932);
    if (window == nullptr)
        widget->setVisible(!item.hidden);
    if (window != nullptr) {
        // Its own state: the dialog around it may not be up yet.
        widget->setVisible((GetWindowLongPtrA(window, GWL_STYLE) & WS_VISIBLE) != 0);
        widget->setEnabled(IsWindowEnabled(window) != FALSE);
    }
    if (auto* view = qobject_cast<QTextBrowser*>(widget)) {
        view->setHtml(text);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        if ((item.style & SS_ICON) != 0 && window != nullptr)
            label->setPixmap(
                PictureOf(reinterpret_cast<HICON>(SendMessageA(window, STM_GETIMAGE, IMAGE_ICON, 0)), widget->size()));
        else
            label->setText(WithoutMnemonic(text));
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
        edit->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        // setPlainText leaves the cursor at the start; moving it to the end brings the last lines
        // into view.
        edit->moveCursor(QTextCursor::End);
    } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        // The limit comes before the text, because Qt cuts a text to the limit in force when it is
        // set.
        if (window != nullptr)
            line->setMaxLength(static_cast<int>(SendMessageA(window, EM_GETLIMITTEXT, 0, 0)));
        // A text set by the program shows from its start, as a Windows edit
        // does (Qt leaves the cursor at the end, so a long one shows its tail).
        if (line->text() != text) {
            // Only a different text is set. A refresh that follows the user's own typing finds the
            // same text and leaves the cursor where it was.
            line->setText(text);
            line->setCursorPosition(0);
        }
    } else if (auto* bar = qobject_cast<QProgressBar*>(widget)) {
        if (window != nullptr) {
            // TRUE asks for the low limit and FALSE for the high one. The range must come first,
            // as QProgressBar ignores a value outside it.
            bar->setRange(static_cast<int>(SendMessageA(window, PBM_GETRANGE, TRUE, 0)),
                          static_cast<int>(SendMessageA(window, PBM_GETRANGE, FALSE, 0)));
            bar->setValue(static_cast<int>(SendMessageA(window, PBM_GETPOS, 0, 0)));
        }
    } else if (auto* slider = qobject_cast<QSlider*>(widget)) {
        if (window != nullptr) {
            // The range comes before the value, which Qt clamps: with a range still at 0 to 99, a
            // position of 150 would end at 99.
            slider->setRange(static_cast<int>(SendMessageA(window, TBM_GETRANGEMIN, 0, 0)),
                             static_cast<int>(SendMessageA(window, TBM_GETRANGEMAX, 0, 0)));
            slider->setTickInterval(static_cast<int>(SendMessageA(window, TBM_GETTICFREQ, 0, 0)));
            // During a drag the thumb follows the user; setting it from the model could pull it
            // back.
            if (!slider->isSliderDown())
                slider->setValue(static_cast<int>(SendMessageA(window, TBM_GETPOS, 0, 0)));
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        if (window != nullptr)
            RefreshCombo(window, combo);
    } else if (auto* tabs = dynamic_cast<TabControlWidget*>(widget)) {
        if (window != nullptr) {
            // The bar is an object of its own, which the blocker above does not cover. Unblocked,
            // adding or selecting a tab would lead to SelectDlgTab.
            const QSignalBlocker barBlocker(tabs->Bar());
            RefreshTabs(window, tabs->Bar());
        }
    } else if (auto* list = qobject_cast<QTreeWidget*>(widget)) {
        if (window != nullptr)
            RefreshListView(window, list);
    } else {
        // Buttons and group boxes end here, and RefreshButton tells them apart.
        RefreshButton(window, item, widget, text);
    }
}

// Reads the widget and not the model, so a label comes back without its "&" markers. Combo boxes
// and tabs give only the current entry; sliders and progress bars give an empty string.
QString ShownWidgetText(QWidget* widget)
{
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* edit = qobject_cast<QPlainTextEdit*>(widget))
        return edit->toPlainText();
    if (auto* view = qobject_cast<QTextBrowser*>(widget))
        return view->toPlainText();
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return line->text();
    if (auto* group = qobject_cast<QGroupBox*>(widget))
        return group->title();
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->currentText();
    if (auto* tabs = dynamic_cast<TabControlWidget*>(widget))
        return tabs->Bar()->tabText(tabs->Bar()->currentIndex());
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    // Cells are joined by tabs and rows by newlines, without the header: two rows of two cells
    // read "a\tb\nc\td".
    if (auto* list = qobject_cast<QTreeWidget*>(widget)) {
        QStringList rows;
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < list->columnCount(); ++column)
                cells << list->topLevelItem(row)->text(column);
            rows << cells.join('\t');
        }
        return rows.join('\n');
    }
    return {};
}

} // namespace platform::qt
